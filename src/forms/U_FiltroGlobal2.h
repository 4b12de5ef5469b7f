#pragma once
// The filter builder the list screens open from their Filtro command: the user composes
// criteria (connector, field, operator, values) and the dialog turns them into the outer
// WHERE clause of the list's query, between its marker comments, tries the new statement
// and reopens the list with it.
//
//     auto* f = ui::createForm<TF_FiltroGlobal2>(lista);
//     CopiaCriterios(f->Q_Criterio, lembrados);   // criteria to start from
//     f->Filtro(lista->MainTable);                // modal; rewrites and reopens on OK
//     if (f->OK) CopiaCriterios(lembrados, f->Q_Criterio);
//     f->free();
//
// Operators: IGUAL =, DIFERENTE <>, MAIOR >, MAIOR IGUAL >=, MENOR <, MENOR IGUAL <=,
// INICIADO / FINALIZADO / CONTENDO LIKE (value%, %value, %value%), ENTRE BETWEEN (both
// values), DENTRO IN (the first value's comma-separated items), NULO IS NULL (no value).
// The first criterion's connector is ignored; on the others "OU" is OR and anything else AND.
//
// What reaches the statement: the field only as a quoted identifier of a field the list query
// itself has (any other name is refused); values by the field's type: a text field's value
// as a literal with its quotes doubled; a date field's as a validated dd/mm/yyyy date
// rewritten into TO_DATE('dd/mm/yyyy','DD-MM-YYYY'); any other field's (numbers, and columns
// whose type the engine cannot tell) as a strictly parsed number written back as digits.
// A criterion that cannot be written that way, or a statement that fails to open, shows
// "Erro no Critério de Seleção!" and leaves the list as it was. An invalid date shows the
// date-format message and ends the command silently (db::Abort). Nothing the user typed is
// ever sent as statement text of its own.
//
// The statement's part before the WHERE marker must not have an outer WHERE of its own; the
// part from the ORDER BY marker on (the order a title click chose) is kept. Parameters are
// given back by position.

#include "ui/core/Form.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "db/Variant.h"

#include <QStringList>

#include <string>
#include <vector>

namespace ui {
class Bevel;
class DataComboBox;
class DataCtrlGrid;
class DataEdit;
class DataNavigator;
class Label;
class Panel;
class SpeedButton;
class ToolBar;
} // namespace ui

class TF_FiltroGlobal2 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* owner = nullptr, std::string name = "F_FiltroGlobal2",
                              std::vector<std::string> classChain = {});
    ~TF_FiltroGlobal2() override;

    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::Panel* Panel2;
    ui::Label* Label1;
    ui::Label* Label2;
    ui::Label* Label3;
    ui::Label* Label4;
    ui::DataNavigator* DBNavigator1;
    ui::DataCtrlGrid* DBCtrlGrid1;
    ui::DataComboBox* DBComboBox3;
    ui::DataComboBox* DBComboBox1;
    ui::DataComboBox* DBComboBox2;
    ui::DataEdit* DBEdit1;
    ui::DataEdit* DBEdit2;

    db::Query Q_Criterio{"Q_Criterio"};
    db::UpdateSql Upd_Criterio{"Upd_Criterio"};
    db::DataSource DS_Criterio{"DS_Criterio"};
    db::Query QryTeste{"QryTeste"};

    // The last Filtro call changed the list.
    bool OK = false;

    // Runs the whole dialog on the list's query (see the header comment).
    void Filtro(db::Query& MTable);

    virtual void B_OK1Click(ui::Component& sender);
    virtual void B_Cancela1Click(ui::Component& sender);
    virtual void Q_CriterioAfterInsert(db::Query& dataSet);
    virtual void DBComboBox2Change(ui::Component& sender);
    virtual void DBEdit1Click(ui::Component& sender);
    virtual void DBEdit2Click(ui::Component& sender);

    static const QStringList& operadores();

private:
    // The condition lines of every criterion, or false when one cannot be written safely.
    // Throws db::Abort after the date message.
    bool montaCondicoes(db::Query& MTable, std::vector<std::string>& linhas);
    bool testa(const db::SqlLines& trabalho, const std::string& condicaoFalsa);

    std::vector<db::Variant> ParametersValues;
    std::string CampoDefault;
};
