// The SQLite connection's statement: binds, steps, reads its rows with their Oracle types, and
// keeps an open result consistent while the same connection writes.

#include "SqliteStatement_p.h"

#include "db/Ascii.h"
#include "db/DatabaseError.h"

#include <sqlite3.h>

#include <cstring>

namespace db::sqlite {

namespace {

// The engine's message; a statement the connection's authorizer refused (the ERP database
// gates writes by the session's role) is Oracle's ORA-01031.
std::string engineMessage(sqlite3* db, int rc)
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    if ((code & 0xff) == SQLITE_AUTH)
        return "ORA-01031: insufficient privileges";
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

FieldType typeFromDeclaration(const char* decl)
{
    if (!decl)
        return FieldType::Unknown;
    const std::string d = toUpperAscii(decl);
    if (d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos)
        return FieldType::DateTime;
    if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
        d.find("TEXT") != std::string::npos)
        return FieldType::Text;
    if (d.find("BLOB") != std::string::npos || d.find("RAW") != std::string::npos)
        return FieldType::Blob;
    if (d.find("INT") != std::string::npos)
        return FieldType::Integer;
    if (d.find("NUMBER") != std::string::npos || d.find("NUMERIC") != std::string::npos ||
        d.find("DECIMAL") != std::string::npos) {
        // NUMBER(p) and NUMBER(p,0) hold integers; NUMBER and NUMBER(p,s>0) do not.
        const auto open = d.find('(');
        if (open == std::string::npos)
            return FieldType::Float;
        const auto comma = d.find(',', open);
        if (comma == std::string::npos)
            return FieldType::Integer;
        const auto close = d.find(')', comma);
        const std::string scale = d.substr(comma + 1, close - comma - 1);
        return std::all_of(scale.begin(), scale.end(), [](char c) { return c == '0' || c == ' '; })
                   ? FieldType::Integer
                   : FieldType::Float;
    }
    if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
        d.find("DOUB") != std::string::npos)
        return FieldType::Float;
    return FieldType::Unknown;
}

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const Variant& value)
{
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Variant::Type::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case Variant::Type::Integer:
        rc = sqlite3_bind_int64(stmt, index, value.toInteger());
        break;
    case Variant::Type::Float:
    case Variant::Type::DateTime:
        rc = sqlite3_bind_double(stmt, index, value.toFloat());
        break;
    case Variant::Type::Text: {
        const std::string text = value.toText();
        rc = text.empty() ? sqlite3_bind_null(stmt, index)
                          : sqlite3_bind_text(stmt, index, text.data(),
                                              static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::Blob: {
        const auto& blob = value.toBlob();
        rc = sqlite3_bind_blob(stmt, index, blob.data(), static_cast<int>(blob.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        raise(db, rc);
}

} // namespace

[[noreturn]] void raise(sqlite3* db, int rc, const char* sql)
{
    std::string message = engineMessage(db, rc);
    int code = db ? sqlite3_extended_errcode(db) : rc;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        message = "The database is busy: another session holds a lock (" + message + ")";
    throw DatabaseError(std::move(message), code, sql);
}

class SqliteStatement : public Statement
{
public:
    using Piece = StatementPiece;

    SqliteStatement(sqlite3* db, std::shared_ptr<OpenResults> open, const std::string& sql,
                    Translation::Kind kind, std::vector<Piece> pieces,
                    std::vector<std::string> names, std::vector<SqlType> inferred)
        : Statement(sql, std::move(names)), m_db(db), m_open(std::move(open)), m_kind(kind),
          m_pieces(std::move(pieces)), m_inferred(std::move(inferred))
    {
        if (m_kind != Translation::Kind::Block && !m_pieces.empty())
            m_single = m_pieces.front().stmt;
        m_writes = std::any_of(m_pieces.begin(), m_pieces.end(),
                               [](const Piece& p) { return !sqlite3_stmt_readonly(p.stmt); });
        m_open->add(this);
    }

    ~SqliteStatement() override
    {
        m_open->remove(this);
        for (auto& p : m_pieces)
            sqlite3_finalize(p.stmt);
    }

    // An open result shows the rows as they were when it was opened, like Oracle's consistent
    // read. SQLite gives no such promise to a statement still stepping while the same
    // connection writes (rows may be skipped or seen twice), so before a write the rest of the
    // result is read into memory, the current row included (its reader may not be done with it).
    void readToEnd()
    {
        if (m_kind == Translation::Kind::Block || !m_started || m_done || m_buffering)
            return;
        m_buffered.push_back(currentRow());
        int rc;
        while ((rc = sqlite3_step(m_single)) == SQLITE_ROW)
            m_buffered.push_back(currentRow());
        sqlite3_reset(m_single);
        if (rc != SQLITE_DONE) {
            m_buffered.clear();
            m_done = true;
            raise(m_db, rc);
        }
        m_buffering = true;
        m_bufferPos = 0;
    }

    void bindSecret(int index, const std::string& text)
    {
        sqlite3_bind_text(m_pieces.front().stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }

private:
    void doBind(std::string_view name, const Variant& value) override
    {
        const std::string key = toUpperAscii(name);
        for (auto& piece : m_pieces)
            for (const auto& [paramName, index] : piece.params)
                if (paramName == key)
                    bindValue(m_db, piece.stmt, index, value);
    }

    void doClearBindings() override
    {
        for (auto& piece : m_pieces)
            sqlite3_clear_bindings(piece.stmt);
    }

    bool doStep() override
    {
        if (m_buffering)
            return nextBuffered();
        if (m_kind == Translation::Kind::Block) {
            if (!m_done && m_writes)
                m_open->finishAll(this);
            return runBlock();
        }
        if (!m_single || m_done)
            return false;
        if (!m_started) {
            m_started = true;
            if (m_writes)
                m_open->finishAll(this);
        }
        const int rc = sqlite3_step(m_single);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_stmt_readonly(m_single) ? 0 : sqlite3_changes64(m_db);
            sqlite3_reset(m_single);
            return false;
        }
        sqlite3_reset(m_single);
        raise(m_db, rc);
    }

    // Oracle runs an anonymous block as one unit: a failing statement undoes the block's
    // earlier writes, not the caller's transaction.
    bool runBlock()
    {
        if (m_done)
            return false;
        m_done = true;
        exec("SAVEPOINT sol_block");
        m_changes = 0;
        for (auto& piece : m_pieces) {
            int rc;
            while ((rc = sqlite3_step(piece.stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                std::string message = engineMessage(m_db, rc);
                const int code = sqlite3_extended_errcode(m_db);
                sqlite3_reset(piece.stmt);
                exec("ROLLBACK TO sol_block");
                exec("RELEASE sol_block");
                throw DatabaseError(std::move(message), code);
            }
            if (!sqlite3_stmt_readonly(piece.stmt))
                m_changes += sqlite3_changes64(m_db);
            sqlite3_reset(piece.stmt);
        }
        exec("RELEASE sol_block");
        return false;
    }

    void exec(const char* text)
    {
        const int rc = sqlite3_exec(m_db, text, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(m_db, rc);
    }

    bool nextBuffered()
    {
        if (m_bufferPos + 1 < m_buffered.size()) {
            ++m_bufferPos;
            return true;
        }
        m_buffered.clear();
        m_buffering = false;
        m_done = true;
        return false;
    }

    struct BufferedRow
    {
        std::vector<Variant> values;
        std::vector<std::string> texts;
    };

    BufferedRow currentRow() const
    {
        const int n = sqlite3_column_count(m_single);
        BufferedRow row;
        row.values.reserve(static_cast<std::size_t>(n));
        row.texts.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            row.values.push_back(liveValue(i));
            row.texts.emplace_back(liveText(i));
        }
        return row;
    }

    void doReset() override
    {
        for (auto& piece : m_pieces)
            sqlite3_reset(piece.stmt);
        m_done = false;
        m_started = false;
        m_buffering = false;
        m_buffered.clear();
    }

    int doColumnCount() const override { return m_single ? sqlite3_column_count(m_single) : 0; }

    ColumnInfo doColumn(int index) const override
    {
        ColumnInfo info;
        const char* name = sqlite3_column_name(m_single, index);
        info.name = name ? name : "";
        info.type = columnType(index);
        return info;
    }

    // The declared type; for an expression, the translator's: SQLite declares no type for
    // it, and a computed date would otherwise read as a number.
    FieldType columnType(int index) const
    {
        const FieldType declared = typeFromDeclaration(sqlite3_column_decltype(m_single, index));
        const auto i = static_cast<std::size_t>(index);
        if (declared == FieldType::Unknown && i < m_inferred.size() &&
            m_inferred[i] == SqlType::Date)
            return FieldType::DateTime;
        return declared;
    }

    Variant doValue(int index) const override
    {
        if (m_buffering)
            return m_buffered[m_bufferPos].values[static_cast<std::size_t>(index)];
        return liveValue(index);
    }

    Variant liveValue(int index) const
    {
        switch (sqlite3_column_type(m_single, index)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER: {
            const auto v = static_cast<long long>(sqlite3_column_int64(m_single, index));
            if (columnIsDate(index))
                return Variant::fromDateTime(static_cast<double>(v));
            return Variant(v);
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(m_single, index);
            return columnIsDate(index) ? Variant::fromDateTime(v) : Variant(v);
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(m_single, index));
            const int n = sqlite3_column_bytes(m_single, index);
            return Variant(db::Blob(p, p + n));
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_single, index));
            return Variant(
                std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_single, index))));
        }
        }
    }

    bool columnIsDate(int index) const
    {
        if (m_dateColumns.empty()) {
            const int n = sqlite3_column_count(m_single);
            m_dateColumns.assign(static_cast<std::size_t>(n) + 1, 0);
            for (int i = 0; i < n; ++i)
                m_dateColumns[static_cast<std::size_t>(i)] = columnType(i) == FieldType::DateTime;
        }
        return m_dateColumns[static_cast<std::size_t>(index)] != 0;
    }

    std::string_view doText(int index) const override
    {
        if (m_buffering)
            return m_buffered[m_bufferPos].texts[static_cast<std::size_t>(index)];
        return liveText(index);
    }

    std::string_view liveText(int index) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_single, index));
        if (!p)
            return {};
        return {p, static_cast<std::size_t>(sqlite3_column_bytes(m_single, index))};
    }

    long long doRowsAffected() const override { return m_changes; }

    sqlite3* m_db;
    std::shared_ptr<OpenResults> m_open;
    Translation::Kind m_kind;
    std::vector<Piece> m_pieces;
    sqlite3_stmt* m_single = nullptr;
    bool m_writes = false;
    bool m_started = false; // stepped, and on a row unless done
    bool m_done = false;
    // The rest of the result, read before a write on this connection; m_bufferPos is the
    // current row.
    bool m_buffering = false;
    std::vector<BufferedRow> m_buffered;
    std::size_t m_bufferPos = 0;
    long long m_changes = 0;
    mutable std::vector<char> m_dateColumns;
    std::vector<SqlType> m_inferred;
};

void OpenResults::finishAll(const SqliteStatement* writer)
{
    for (SqliteStatement* statement : std::vector<SqliteStatement*>(m_statements))
        if (statement != writer)
            statement->readToEnd();
}

std::unique_ptr<Statement> makeStatement(sqlite3* db, std::shared_ptr<OpenResults> open,
                                         const std::string& sql, const Translation& translation,
                                         std::vector<StatementPiece> pieces,
                                         std::vector<std::string> names)
{
    auto statement =
        std::make_unique<SqliteStatement>(db, std::move(open), sql, translation.kind,
                                          std::move(pieces), std::move(names), translation.columns);
    if (translation.kind == Translation::Kind::SetRole) {
        statement->bindSecret(1, translation.role);
        statement->bindSecret(2, translation.password);
    }
    return statement;
}

} // namespace db::sqlite
