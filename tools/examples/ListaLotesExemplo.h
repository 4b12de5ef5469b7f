#pragma once
// An example list screen, derived from TF_EntryGrid5 the way the system's list screens are:
// the purchase request batches (korta_mat.SOLICITACAO_LOTE) in a data grid that a title click
// orders. The form tests drive it and tools/screens draws it.

#include "forms/C_EntryGrid5.h"

#include "db/Query.h"
#include "ui/grid/DataGrid.h"

#include <string>
#include <vector>

namespace exemplos {

// The statement with both markers; the order part is what a title click replaces.
inline const std::vector<std::string> kLotesComMarcadores = {
    "SELECT /*prg# 9100*/ ID_SOLICITACAO_LOTE, DESCRICAO, DATA_SOLICITACAO, CODIGO_EMPRESA,",
    "       DATA_FECHAMENTO",
    "  FROM korta_mat.SOLICITACAO_LOTE",
    "/* Clausula WHERE */",
    "/* Clausula ORDER BY */",
    "ORDER BY ID_SOLICITACAO_LOTE",
};

class TF_ListaLotesExemplo : public TF_EntryGrid5
{
public:
    explicit TF_ListaLotesExemplo(QWidget* owner)
        : TF_EntryGrid5(owner, "F_ListaLotes", {"TF_ListaLotes"})
    {
        setCaption(QStringLiteral("Lotes de solicitação"));
        DBGrid1 = new ui::DataGrid(this, "DBGrid1");
        DBGrid1->setAlign(ui::Align::Client);
        DBGrid1->setDataSource(&DS_MainTable);
        DBGrid1->onTitleClick = [this](ui::DataGrid& g, ui::GridColumn& c) { CliqueTitulo(g, c); };
        usaSql(kLotesComMarcadores);
        arrangeChildren();
    }

    void usaSql(const std::vector<std::string>& linhas)
    {
        MainTable.sql().clear();
        for (const std::string& l : linhas)
            MainTable.sql().add(l);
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
};

} // namespace exemplos
