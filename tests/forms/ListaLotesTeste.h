#pragma once
// The example batch list as the form tests drive it, its rows, and the title-click cases shared
// by the forms that order their grid by title clicks.

#include "ListaLotesExemplo.h"
#include "forms/U_ClausulasSql.h"

#include "ErpDatabase.h"
#include "SqlNumber.h"
#include "db/Query.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/DataGrid.h"

#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

namespace listateste {

inline const std::vector<std::string>& kComMarcadores = exemplos::kLotesComMarcadores;

// The example list with a Novo that appends a row, and counters for the commands a derived
// screen implements.
class TF_ListaLotes : public exemplos::TF_ListaLotesExemplo
{
public:
    explicit TF_ListaLotes(QWidget* owner) : TF_ListaLotesExemplo(owner)
    {
        UPD_MainTable.insertSql().add(
            "INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA,"
            " DATA_SOLICITACAO, DESCRICAO) VALUES (:ID_SOLICITACAO_LOTE, :CODIGO_EMPRESA,"
            " :DATA_SOLICITACAO, :DESCRICAO)");
        B_Novo->onClick = [this](ui::Component&) {
            MainTable.append();
            MainTable.fieldByName("ID_SOLICITACAO_LOTE").setAsInteger(900);
            MainTable.fieldByName("CODIGO_EMPRESA").setAsInteger(1);
            MainTable.fieldByName("DATA_SOLICITACAO").setAsText("01/03/2024");
            MainTable.fieldByName("DESCRICAO").setAsText("NOVO");
            MainTable.post();
        };
    }
    void B_AlteraClick(ui::Component& s) override
    {
        TF_EntryGrid5::B_AlteraClick(s);
        ++alteracoes;
    }
    void B_ExcluiClick(ui::Component& s) override
    {
        TF_EntryGrid5::B_ExcluiClick(s);
        ++exclusoes;
    }

    int alteracoes = 0;
    int exclusoes = 0;
};

// A batch row: date as dd/mm/yyyy.
inline void givenLote(const testsupport::ErpDatabase& erp, int id, const std::string& descricao,
                      int dia, int mes, int ano, int empresa = 1)
{
    std::string texto;
    for (char c : descricao)
        texto += c == '\'' ? std::string("''") : std::string(1, c);
    erp.exec("INSERT OR IGNORE INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (" +
             std::to_string(empresa) + ", 'Empresa " + std::to_string(empresa) + "')");
    erp.exec("INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA,"
             " DATA_SOLICITACAO, DESCRICAO) VALUES (" +
             std::to_string(id) + ", " + std::to_string(empresa) + ", " +
             testsupport::sqlNumber(db::encodeDate(ano, mes, dia)) + ", '" + texto + "')");
}

// How title clicks rewrite a list's statement, for every form that orders its grid by them:
// the statement before, and after a click on DESCRICAO (a click on DATA_SOLICITACAO then
// changes only the last line). `head` selects ID_SOLICITACAO_LOTE, DESCRICAO and
// DATA_SOLICITACAO in that order; `from` names SOLICITACAO_LOTE. The two forms differ in one
// rule: without an ORDER BY marker the consultation form appends a WHERE marker line
// (`whereSemOrderBy`), the list form only when the text has no WHERE at all.
struct CasoTitulo
{
    const char* nome;
    std::vector<std::string> sql;
    std::vector<std::string> primeiro;
};

inline std::vector<CasoTitulo> casosCliqueTitulo(const std::string& head, const std::string& from,
                                                 bool whereSemOrderBy)
{
    const std::string where(MarcadorWhere), order(MarcadorOrderBy);
    std::vector<std::string> soWhere = {head, from, where};
    if (whereSemOrderBy)
        soWhere.push_back(where);
    soWhere.insert(soWhere.end(), {order, "ORDER BY \"DESCRICAO\""});
    return {
        {"statement without markers gets both at its end",
         {head, from},
         {head, from, where, order, "ORDER BY \"DESCRICAO\""}},
        {"a WHERE marker without an ORDER BY marker", {head, from, where}, soWhere},
        {"both markers: only the order lines change",
         {head, from, where, order, "ORDER BY 1"},
         {head, from, where, order, "ORDER BY \"DESCRICAO\""}},
        {"statement with markers keeps its WHERE marker",
         {head, from, where, "WHERE ID_SOLICITACAO_LOTE > 0", order, "ORDER BY 1"},
         {head, from, where, "WHERE ID_SOLICITACAO_LOTE > 0", order, "ORDER BY \"DESCRICAO\""}},
    };
}

inline void showActive(ui::Form& form)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

} // namespace listateste
