#pragma once
// The insert, modify and delete statements a Query uses to write its changed rows.
//
//     db::UpdateSql upd("UPD_MainTable");
//     upd.modifySql().add("UPDATE KORTA_MAT.SOLICITACAO_LOTE SET DESCRICAO = :DESCRICAO");
//     upd.modifySql().add(" WHERE ID_SOLICITACAO_LOTE = :OLD_ID_SOLICITACAO_LOTE");
//     mainTable.setUpdateObject(&upd);
//
// When a row is written, each parameter of the chosen statement is bound by name: ":X" takes
// the row's new value of field X, ":OLD_X" the value the row had when read (NULL for an
// inserted row); any other name takes the value set by hand on params() (NULL if never set).
// A statement that is empty or holds only comments and blanks is skipped: the row still
// counts as written (so a cached set can be edited without ever touching the database).
//
// Neither side owns the other; destroying an UpdateSql detaches it from the queries using it.

#include "Params.h"
#include "SqlLines.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {

class Query;

enum class UpdateKind { Modify, Insert, Delete };

class UpdateSql
{
public:
    explicit UpdateSql(std::string name = {});
    ~UpdateSql();
    UpdateSql(const UpdateSql&) = delete;
    UpdateSql& operator=(const UpdateSql&) = delete;

    const std::string& name() const { return m_name; }

    SqlLines& insertSql() { return m_insert; }
    SqlLines& modifySql() { return m_modify; }
    SqlLines& deleteSql() { return m_delete; }
    const SqlLines& insertSql() const { return m_insert; }
    const SqlLines& modifySql() const { return m_modify; }
    const SqlLines& deleteSql() const { return m_delete; }
    SqlLines& sql(UpdateKind kind);
    const SqlLines& sql(UpdateKind kind) const;

    // The parameters of all three statements (each name once).
    Params& params() { return m_params; }
    Param& paramByName(std::string_view name) { return m_params.byName(name); }

    // True when the statement of `kind` has something besides comments and blanks.
    bool hasStatement(UpdateKind kind) const;
    static bool isBlankSql(std::string_view sql);

private:
    friend class Query;
    void reparse();
    void attach(Query* query);
    void detach(Query* query);

    std::string m_name;
    SqlLines m_insert{[this] { reparse(); }};
    SqlLines m_modify{[this] { reparse(); }};
    SqlLines m_delete{[this] { reparse(); }};
    Params m_params;
    std::vector<Query*> m_queries;
};

} // namespace db
