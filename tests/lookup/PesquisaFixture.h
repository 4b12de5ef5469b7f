#pragma once
// A fresh ERP database with a few warehouses, the application object, scripted dialogs, and
// the keyboard and mouse of a user in front of a lookup dialog.

#include "ScreenTest.h"
#include "db/Query.h"
#include "ui/core/Application.h"
#include "ui/grid/DataTableView.h"
#include "ui/core/Form.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/dialogs/ScriptedDialogs.h"

#include <QHeaderView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lookuptest {

inline std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// The warehouses every lookup test starts from.
struct Almoxarifado
{
    int codigo;
    std::string nome;
    int ativo;
};

inline const std::vector<Almoxarifado>& almoxarifados()
{
    static const std::vector<Almoxarifado> todos = {
        {1, "Almoxarifado Central", 1}, {2, "Almoxarifado Norte", 1},
        {3, "Galpao D'Oeste", 1},       {4, "Patio Sul", 0},
        {5, "Sucata %' OR 1=1 --", 0},
    };
    return todos;
}

// Company 1 and the warehouses above.
inline void givenAlmoxarifados(const testsupport::ErpDatabase& erp)
{
    erp.exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Alfa')");
    for (const Almoxarifado& a : almoxarifados())
        erp.exec("INSERT INTO korta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, "
                 "ativo) VALUES (" +
                 std::to_string(a.codigo) + ", " + quoted(a.nome) + ", 1, " +
                 std::to_string(a.ativo) + ")");
}

// --- the user at the keyboard and the mouse

// Inside a modal step: the dialog is shown; wait until it takes the keyboard and its grid has
// read the rows it shows (a view fetches them on its next turns).
inline void waitActive(ui::Form& form)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::qWait(20);
}
inline void key(ui::Form& form, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(form.windowHandle(), k, mods);
}
inline void type(ui::Form& form, const char* text)
{
    for (const char* c = text; *c; ++c)
        QTest::keyClick(form.windowHandle(), *c);
}
inline void clickTitle(ui::DataTableView& grid, int section)
{
    QHeaderView* header = grid.horizontalHeader();
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}
inline void doubleClickRow(ui::DataTableView& grid, int row, int column)
{
    const QRect r = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, r.center());
}

constexpr const char* kSqlAlmoxarifados =
    "SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\" FROM KORTA_MAT.ALMOXARIFADO";

class PesquisaTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        collectErrors();
        givenAlmoxarifados(erp);
    }

    // The rows of an open query, one column, first to last (leaves it on the last row).
    static std::vector<std::string> column(db::Query& q, const char* field)
    {
        std::vector<std::string> values;
        for (q.first(); !q.eof(); q.next())
            values.push_back(q.fieldByName(field).asText());
        return values;
    }
    static int linesStartingWith(const db::Query& q, const std::string& head)
    {
        int n = 0;
        for (const std::string& line : q.sql())
            if (line.rfind(head, 0) == 0)
                ++n;
        return n;
    }
    static int linesWith(const db::Query& q, const std::string& needle)
    {
        int n = 0;
        for (const std::string& line : q.sql())
            if (line.find(needle) != std::string::npos)
                ++n;
        return n;
    }

};

} // namespace lookuptest
