#pragma once
// The in-memory material table as a list screen holds it: open in a query (MainTable, every row
// fetched) that a table view shows through a data source. The caller adds the view's columns
// and display formats.

#include "MaterialTable.h"

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "ui/grid/Grid.h"
#include "ui/grid/TableView.h"

#include <sqlite3.h>

class MaterialList
{
public:
    explicit MaterialList(int rows) : m_handle(openTable(rows))
    {
        base.adoptHandle(m_handle, "SQLITE");
        query.setDatabaseName("Data_Base");
        query.setSql("SELECT * FROM MATERIAL ORDER BY CODIGO");
        query.open();
        query.fetchAll();
        source.setDataSet(&query);
        view = new ui::TableView(&grid, "cxGrid1DBTableView1");
        grid.setActiveView(view);
        view->setDataSource(&source);
    }
    MaterialList(const MaterialList&) = delete;
    MaterialList& operator=(const MaterialList&) = delete;

    ~MaterialList()
    {
        source.setDataSet(nullptr);
        query.close();
        base.detachHandle();
        sqlite3_close(m_handle);
    }

private:
    static sqlite3* openTable(int rows)
    {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        createMaterialTable(handle, rows);
        db::sqlite::registerSqliteDriver();
        return handle;
    }

    sqlite3* m_handle;

public:
    db::Database base{"Data_Base", "SQLITE"};
    db::Query query{"MainTable"};
    db::DataSource source;
    ui::Grid grid{nullptr, "cxGrid1"};
    ui::TableView* view = nullptr; // owned by the grid
};
