#pragma once
// A list screen as the system's screens derive one from TF_EntryGrid5: purchase request
// batches (korta_mat.SOLICITACAO_LOTE) in a data grid ordered by title clicks, a Novo that
// appends a row, and counters for the commands a derived screen implements.

#include "forms/C_EntryGrid5.h"
#include "forms/U_ClausulasSql.h"

#include "ErpDatabase.h"
#include "db/Query.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/DataGrid.h"

#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

namespace listateste {

// The statement with both markers; the order part is what a title click replaces.
inline const std::vector<std::string> kComMarcadores = {
    "SELECT /*prg# 9100*/ ID_SOLICITACAO_LOTE, DESCRICAO, DATA_SOLICITACAO, CODIGO_EMPRESA,",
    "       DATA_FECHAMENTO",
    "  FROM korta_mat.SOLICITACAO_LOTE",
    "/* Clausula WHERE */",
    "/* Clausula ORDER BY */",
    "ORDER BY ID_SOLICITACAO_LOTE",
};

class TF_ListaLotes : public TF_EntryGrid5
{
public:
    explicit TF_ListaLotes(QWidget* owner) : TF_EntryGrid5(owner, "F_ListaLotes", {"TF_ListaLotes"})
    {
        setCaption(QStringLiteral("Lotes de solicitação"));
        DBGrid1 = new ui::DataGrid(this, "DBGrid1");
        DBGrid1->setAlign(ui::Align::Client);
        DBGrid1->setDataSource(&DS_MainTable);
        DBGrid1->onTitleClick = [this](ui::DataGrid& g, ui::GridColumn& c) { CliqueTitulo(g, c); };
        usaSql(kComMarcadores);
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
        arrangeChildren();
    }
    void usaSql(const std::vector<std::string>& linhas)
    {
        MainTable.sql().clear();
        for (const std::string& l : linhas)
            MainTable.sql().add(l);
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
    // The IDs of the rows, in the order the list shows them.
    std::vector<long long> ids()
    {
        std::vector<long long> out;
        for (MainTable.first(); !MainTable.eof(); MainTable.next())
            out.push_back(MainTable.fieldByName("ID_SOLICITACAO_LOTE").asInteger());
        MainTable.first();
        return out;
    }

    ui::DataGrid* DBGrid1;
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
             std::to_string(db::encodeDate(ano, mes, dia)) + ", '" + texto + "')");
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
