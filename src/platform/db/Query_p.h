#pragma once
// What a Query keeps besides its state: the rows (RowStore_p.h), the cached updates
// (UpdateCache_p.h), the current row and its edit buffer, the fields and the data sources.

#include "DataSource.h"
#include "Query.h"
#include "RowStore_p.h"
#include "UpdateCache_p.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace db {

struct Query::Private
{
    explicit Private(const std::vector<Field*>& fields) : rows(fields), updates(rows) {}

    detail::RowStore rows;
    detail::UpdateCache updates;

    int cursor = -1;

    // Edit/insert buffer of the current row.
    std::vector<Variant> buffer;
    std::vector<char> fieldModified;
    bool inNewRecord = false;
    int cursorBeforeInsert = -1;
    bool appending = false; // the row in Insert state was appended

    // Every Field ever created, by lower-case name; m_fields points into it.
    std::map<std::string, std::unique_ptr<Field>> knownFields;
    std::vector<Field*> declared;

    std::vector<DataSource*> dataSources;
    DataState stateAtDisable = DataState::Inactive;
};

namespace detail {
// Runs a handler the screen may replace or remove while it runs.
void callEvent(const Query::Event& event, Query& query);
} // namespace detail

} // namespace db
