// The ERP database on the server is the embedded one: the same tables with Oracle's types in
// the server's spelling, the same keys, constraints, indexes, views and sequences, and the same
// rows, compared value by value.

#include "Dates.h"
#include "Pg.h"
#include "ServerDemo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace servertest {
namespace {

using erpdb::server::Connection;

// Both databases are reduced to lists of text rows, with columns joined by a bar, and the lists
// are compared schema by schema. The fixture opens the SQLite files read-only, registers the date
// function and connects to the server before each test. The tests take the table and view names
// from the SQLite side and look up their lower-case forms on the server. Where the engines
// describe a thing differently, as with types, dates and constraint names, one side is rewritten
// in the other's form before comparing. Minimum counts keep a test from passing on empty lists.
struct SchemaPair
{
    std::string sqlite, pg;
};
// SQLite calls the first file it opens main, which is why that name is paired with erpdb. A schema
// added here must also be added to the list in the query that looks for extra tables.
const SchemaPair kPairs[] = {{"main", "erpdb"},          {"korta", "korta"},
                             {"korta_fis", "korta_fis"}, {"korta_mat", "korta_mat"},
                             {"korta_rh", "korta_rh"},   {"korta_man", "korta_man"},
                             {"korta_ger", "korta_ger"}};

// test_date(day count): the date as the server writes it, to the second.
void testDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A null date stays null, so it later appears as the null marker and not as a date.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto d = erpdb::dates::decompose(sqlite3_value_double(argv[0]));
    char out[32];
    // The pattern must match the to_char format used on the server side of the row comparison,
    // including the leading zeros.
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                  d.minute, d.second);
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the buffer lives on
    // this function's stack.
    sqlite3_result_text(ctx, out, -1, SQLITE_TRANSIENT);
}

// Server names are created in lower case, so SQLite names pass through here before they are looked
// up or compared.
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Rows of a statement on the embedded database, columns joined with '|'.
std::vector<std::string> sqliteRows(sqlite3* db, const std::string& sql)
{
    // If the prepare fails, the test is marked as failed and st stays null, so the loop is skipped
    // and an empty list comes back. Callers go on with that list.
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << "\n"
        << sql;
    std::vector<std::string> rows;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* t = sqlite3_column_text(st, c);
            // A null is written as \N so that it differs from an empty text: the values 7, null
            // and '' give 7|\N| as the row.
            row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "\\N");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// Must build rows exactly as sqliteRows does, with the same separator and null marker, because the
// two lists are compared directly. A failing query throws PgError out of the test.
std::vector<std::string> pgRows(Connection& pg, const std::string& sql)
{
    erpdb::server::Result r = pg.query(sql);
    std::vector<std::string> rows;
    for (int i = 0; i < r.rows(); ++i) {
        std::string row;
        for (int c = 0; c < r.columns(); ++c)
            row += (c ? "|" : "") + (r.isNull(i, c) ? std::string("\\N") : r.text(i, c));
        rows.push_back(row);
    }
    return rows;
}

// Oracle's declared type as the server spells it.
std::string serverType(const std::string& declared)
{
    // The type is split at the parenthesis into a base name and its arguments. Without a
    // parenthesis, find returns npos and the base is the whole name.
    const std::string u = upper(declared);
    const auto open = u.find('(');
    const std::string base = u.substr(0, open);
    std::string args = open == std::string::npos ? "" : u.substr(open);
    // Spaces go because the server prints none between the arguments: NUMBER(10, 2) must become
    // numeric(10,2).
    args.erase(std::remove(args.begin(), args.end(), ' '), args.end());
    if (base == "VARCHAR2")
        return "character varying" + args;
    if (base == "CHAR")
        return "character" + args;
    // The server always prints a scale when there is a precision, so NUMBER(5) loses its closing
    // parenthesis and gains ",0)", giving numeric(5,0). NUMBER(10,2) keeps its arguments, and a
    // bare NUMBER is a bare numeric.
    if (base == "NUMBER")
        return args.empty() ? "numeric"
                            : "numeric" + (args.find(',') == std::string::npos
                                               ? args.substr(0, args.size() - 1) + ",0)"
                                               : args);
    if (base == "DATE")
        return "oracle.date";
    if (base == "BLOB")
        return "bytea";
    if (base == "INTEGER")
        return "bigint";
    // The question mark cannot match a server type, so a declared type without a rule fails the
    // comparison and shows its name.
    return "?" + declared;
}

struct Column
{
    std::string name, type;
};

// Gives each test its own pair of connections. The SQLite one sees all the schema files at once,
// so one statement can name any table as schema.table.
class SchemaMatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto& demo = ServerDemo::instance();
        ASSERT_EQ(sqlite3_open_v2((demo.dir() + "/main.db").c_str(), &m_db, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        // The main file is already open. The others are attached under their schema names, the
        // same names the queries use as prefixes.
        for (const auto& p : kPairs)
            if (p.sqlite != "main")
                sqlite3_exec(
                    m_db,
                    ("ATTACH 'file:" + demo.dir() + "/" + p.sqlite + ".db?mode=ro' AS " + p.sqlite)
                        .c_str(),
                    nullptr, nullptr, nullptr);
        // A function belongs to the connection it is registered on, so test_date works in queries
        // through m_db only.
        sqlite3_create_function(m_db, "test_date", 1, SQLITE_UTF8, nullptr, testDate, nullptr,
                                nullptr);
        m_pg = std::make_unique<Connection>(demo.admin());
        // Type and table names in the catalogue's queries print with their schema.
        m_pg->execute("SET search_path = pg_catalog");
    }
    // Closing needs all statements finalized, which sqliteRows does before it returns. The server
    // connection is released with the fixture.
    void TearDown() override { sqlite3_close(m_db); }

    // Leaves out SQLite's internal tables, whose names start with sqlite. Names keep the case they
    // were created with.
    std::vector<std::string> tables(const std::string& schema)
    {
        return sqliteRows(m_db, "SELECT name FROM " + schema +
                                    ".sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                                    "'sqlite%' ORDER BY name");
    }

    // Returns the columns in declared order, with names and types in SQLite's own spelling. Name
    // and type are joined in the query and split again at the first bar.
    std::vector<Column> columns(const std::string& schema, const std::string& table)
    {
        std::vector<Column> out;
        for (const auto& row :
             sqliteRows(m_db, "SELECT name || '|' || type FROM pragma_table_info('" + table +
                                  "', '" + schema + "') ORDER BY cid")) {
            const auto bar = row.find('|');
            out.push_back({row.substr(0, bar), row.substr(bar + 1)});
        }
        return out;
    }

    sqlite3* m_db = nullptr;
    std::unique_ptr<Connection> m_pg;
};

TEST_F(SchemaMatch, TablesColumnsTypesAndNullsAreTheSame)
{
    int tablesSeen = 0;
    for (const auto& p : kPairs) {
        for (const auto& table : tables(p.sqlite)) {
            ++tablesSeen;
            const std::string where = p.sqlite + "." + table;
            // Key columns count as not null even when not declared so: SQLite reports them as
            // nullable, while PostgreSQL marks every primary key column as not null.
            const auto embedded = sqliteRows(
                m_db, "SELECT lower(name), type, \"notnull\" OR pk > 0 FROM pragma_table_info('" +
                          table + "', '" + p.sqlite + "') ORDER BY cid");
            std::vector<std::string> expected;
            for (const auto& row : embedded) {
                // The type lies between the first and the last bar. A row id|NUMBER(10)|1 becomes
                // id|numeric(10,0)|t, with t and f as the server prints booleans.
                const auto a = row.find('|'), b = row.rfind('|');
                expected.push_back(row.substr(0, a) + "|" +
                                   serverType(row.substr(a + 1, b - a - 1)) + "|" +
                                   (row.substr(b + 1) == "1" ? "t" : "f"));
            }
            // System columns have numbers below 1, and dropped columns stay in the catalogue, so
            // both are filtered out. A table missing on the server makes the regclass cast fail,
            // which ends the test with an error.
            const auto server = pgRows(
                *m_pg, "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull"
                       "  FROM pg_attribute a WHERE a.attrelid = '" +
                           p.pg + "." + lower(table) +
                           "'::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");
            EXPECT_EQ(server, expected) << where;
        }
    }
    EXPECT_GE(tablesSeen, 40);
    // No table on the server that the embedded database lacks (the server's own bookkeeping
    // is in erpdb: the lent roles and the gathered inconsistencies).
    const auto extra = pgRows(
        *m_pg,
        "SELECT table_schema || '.' || table_name FROM information_schema.tables"
        " WHERE table_type = 'BASE TABLE' AND table_schema IN ('erpdb', 'korta', 'korta_fis',"
        " 'korta_mat', 'korta_rh', 'korta_man', 'korta_ger')"
        " AND table_name NOT IN ('sessao_papel', 'inconsistencia_pendente')");
    // The loop has already found each embedded table on the server, so equal counts mean that the
    // server has no others.
    EXPECT_EQ(static_cast<int>(extra.size()), tablesSeen);
}

TEST_F(SchemaMatch, KeysUniqueConstraintsForeignKeysAndIndexesAreTheSame)
{
    for (const auto& p : kPairs) {
        for (const auto& table : tables(p.sqlite)) {
            const std::string where = p.sqlite + "." + table;
            const std::string rel = "'" + p.pg + "." + lower(table) + "'::regclass";
            // Primary key columns, in order.
            const auto pk = sqliteRows(m_db, "SELECT lower(name) FROM pragma_table_info('" + table +
                                                 "', '" + p.sqlite + "') WHERE pk > 0 ORDER BY pk");
            // The key's columns are numbered as they are unnested, because their order in the key
            // can differ from their order in the table.
            EXPECT_EQ(
                pgRows(*m_pg, "SELECT a.attname FROM pg_index i CROSS JOIN LATERAL "
                              "unnest(i.indkey) WITH ORDINALITY k(attnum, n) JOIN pg_attribute "
                              "a ON a.attrelid = i.indrelid AND a.attnum = k.attnum WHERE "
                              "i.indisprimary AND i.indrelid = " +
                                  rel + " ORDER BY k.n"),
                pk)
                << where;
            // Unique constraints and explicit indexes: name (explicit ones), uniqueness, columns.
            std::set<std::string> embedded;
            for (const auto& idx :
                 sqliteRows(m_db, "SELECT name, \"unique\", origin FROM pragma_index_list('" +
                                      table + "', '" + p.sqlite + "')")) {
                const auto a = idx.find('|'), b = idx.rfind('|');
                const std::string name = idx.substr(0, a), origin = idx.substr(b + 1);
                // SQLite lists the index behind a primary key here too; the key was compared
                // above.
                if (origin == "pk")
                    continue;
                std::string cols;
                for (const auto& c :
                     sqliteRows(m_db, "SELECT lower(name) FROM pragma_index_info('" + name +
                                          "', '" + p.sqlite + "') ORDER BY seqno"))
                    cols += (cols.empty() ? "" : ",") + c;
                // Origin c means CREATE INDEX, where the name is compared. A UNIQUE constraint has
                // an index name made up by SQLite, so both sides write the word constraint
                // instead: one over a and b reads "constraint 1 a,b".
                embedded.insert((origin == "c" ? lower(name) : std::string("constraint")) + " " +
                                idx.substr(a + 1, b - a - 1) + " " + cols);
            }
            std::set<std::string> server;
            for (const auto& idx : pgRows(
                     *m_pg,
                     "SELECT CASE WHEN c.oid IS NULL THEN ic.relname ELSE 'constraint' END,"
                     " i.indisunique::int, (SELECT string_agg(a.attname, ',' ORDER BY k.n)"
                     "   FROM unnest(i.indkey) WITH ORDINALITY k(attnum, n) JOIN pg_attribute a"
                     "     ON a.attrelid = i.indrelid AND a.attnum = k.attnum)"
                     " FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid"
                     " LEFT JOIN pg_constraint c ON c.conindid = i.indexrelid AND c.contype = 'u'"
                     " WHERE NOT i.indisprimary AND i.indrelid = " +
                         rel)) {
                // Turns the server's bars into spaces to get the form built for the embedded side.
                // The uniqueness flag was cast to an integer for the same reason, giving 1 or 0.
                std::string s = idx;
                std::replace(s.begin(), s.end(), '|', ' ');
                server.insert(s);
            }
            // Sets are compared because the engines list indexes in different orders. Column order
            // within an index still counts, as it is part of the text.
            EXPECT_EQ(server, embedded) << where;
            // Foreign keys: name, columns, parent and its columns, delete rule.
            std::set<std::string> fkEmbedded;
            // The id is needed for sorting only and is cut off, since it is SQLite's own
            // numbering. A key over several columns gives one row for each pair of columns.
            for (const auto& fk :
                 sqliteRows(m_db, "SELECT id, lower(\"table\"), lower(\"from\"), lower(\"to\"),"
                                  " on_delete FROM pragma_foreign_key_list('" +
                                      table + "', '" + p.sqlite + "') ORDER BY id, seq"))
                fkEmbedded.insert(fk.substr(fk.find('|') + 1));
            // Only keys whose parent is in the same schema are read here, as a SQLite foreign key
            // cannot reach into another file. The query knows CASCADE and NO ACTION; another
            // delete rule would need its own branch.
            std::set<std::string> fkServer;
            for (const auto& fk :
                 pgRows(*m_pg,
                        "SELECT c.confrelid::regclass::text, a.attname, pa.attname,"
                        " CASE c.confdeltype WHEN 'c' THEN 'CASCADE' ELSE 'NO ACTION' END"
                        " FROM pg_constraint c"
                        " CROSS JOIN LATERAL unnest(c.conkey, c.confkey) k(ch, pa_)"
                        " JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.ch"
                        " JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = k.pa_"
                        " WHERE c.contype = 'f' AND c.conrelid = " +
                            rel + " AND split_part(c.confrelid::regclass::text, '.', 1) = '" +
                            p.pg + "'")) {
                std::string s = fk;
                s = s.substr(s.find('.') + 1); // the parent's schema is the child's here
                fkServer.insert(s);
            }
            EXPECT_EQ(fkServer, fkEmbedded) << where;
        }
    }
    // References across schema files are the server's keys, under their names.
    const auto refs =
        sqliteRows(m_db, "SELECT lower(NOME), lower(ESQUEMA_FILHO || '.' || TABELA_FILHO),"
                         " lower(COLUNA_FILHO), lower(ESQUEMA_PAI || '.' || TABELA_PAI),"
                         " lower(COLUNA_PAI) FROM main.ERPDB_REFERENCIA ORDER BY 1");
    // Stops here if the list of references is too short, since two empty lists would compare
    // equal.
    ASSERT_GE(refs.size(), 20u);
    // Reads the first column of each key, so a reference between schemas is taken to have one
    // column. Both lists are sorted by constraint name.
    EXPECT_EQ(
        pgRows(*m_pg,
               "SELECT c.conname, c.conrelid::regclass::text, a.attname,"
               " c.confrelid::regclass::text, pa.attname FROM pg_constraint c"
               " JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]"
               " JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = c.confkey[1]"
               " WHERE c.contype = 'f' AND split_part(c.conrelid::regclass::text, '.', 1) <>"
               " split_part(c.confrelid::regclass::text, '.', 1) ORDER BY 1"),
        refs);
}

TEST_F(SchemaMatch, ViewsAndSequencesAreTheSame)
{
    // The views call the session's functions: their columns are read through a session.
    EmbeddedSession session("KORTA");
    auto* db = static_cast<sqlite3*>(erpdb_native(session.get()));
    int views = 0;
    for (const auto& p : kPairs) {
        for (const auto& view :
             sqliteRows(m_db, "SELECT name FROM " + p.sqlite +
                                  ".sqlite_schema WHERE type = 'view' ORDER BY name")) {
            ++views;
            std::vector<std::string> embedded;
            sqlite3_stmt* st = nullptr;
            // Preparing is enough to learn the column names, so no row of the view is read. It
            // also proves that the view's functions and tables resolve in the session.
            ASSERT_EQ(sqlite3_prepare_v2(db, ("SELECT * FROM " + p.sqlite + "." + view).c_str(), -1,
                                         &st, nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(db);
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                embedded.push_back(lower(sqlite3_column_name(st, c)));
            sqlite3_finalize(st);
            // Compared as ordered lists, so a view with the same columns in another order fails.
            EXPECT_EQ(pgRows(*m_pg, "SELECT column_name FROM information_schema.columns WHERE "
                                    "table_schema = '" +
                                        p.pg + "' AND table_name = '" + lower(view) +
                                        "' ORDER BY ordinal_position"),
                      embedded)
                << p.sqlite << "." << view;
        }
    }
    EXPECT_GE(views, 5);
    sqlite3* seq = nullptr;
    ASSERT_EQ(sqlite3_open_v2((ServerDemo::instance().dir() + "/sequences.db").c_str(), &seq,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto embedded =
        sqliteRows(seq, "SELECT lower(NOME), ULTIMO_VALOR, INCREMENTO FROM SEQUENCIA"
                        " WHERE NOME NOT LIKE 'SYS.%' ORDER BY 1");
    // The rows are already copied, so the file is closed before the next assertion can leave the
    // test.
    sqlite3_close(seq);
    ASSERT_GE(embedded.size(), 10u);
    // The server reports a null last value for a sequence not yet used, which is compared as 0.
    // The backslash makes the underscore literal; in LIKE it would otherwise match any character.
    EXPECT_EQ(pgRows(*m_pg, "SELECT schemaname || '.' || sequencename, coalesce(last_value, 0),"
                            " increment_by FROM pg_sequences WHERE sequencename LIKE 'sq\\_%'"
                            " ORDER BY 1"),
              embedded);
}

TEST_F(SchemaMatch, EveryTableHoldsTheSameRowsValueByValue)
{
    long long total = 0;
    for (const auto& p : kPairs) {
        for (const auto& table : tables(p.sqlite)) {
            const std::string where = p.sqlite + "." + table;
            // Two select lists grow side by side, one expression each per column, so that the same
            // position holds the same column in both results.
            std::string embeddedSelect, serverSelect;
            for (const auto& c : columns(p.sqlite, table)) {
                // The role's hash is each engine's own (a random salt; PBKDF2 here, bcrypt there).
                if (upper(table) == "DBA_ROLES" &&
                    (c.name == "SALT" || c.name == "PASSWORD_HASH" || c.name == "ITERATIONS"))
                    continue;
                // The embedded name is quoted as declared, while the server's is lowered and left
                // bare.
                const std::string q = "\"" + c.name + "\"";
                const std::string pq = lower(c.name);
                const std::string t = upper(c.type);
                std::string e, s;
                if (t == "DATE") {
                    e = "test_date(" + q + ")";
                    s = "to_char(" + pq + ", 'YYYY-MM-DD HH24:MI:SS')";
                } else if (t == "BLOB") {
                    // SQLite's hex writes capitals and the server's encode writes small letters,
                    // hence the lower.
                    e = "lower(hex(" + q + "))";
                    s = "encode(" + pq + ", 'hex')";
                } else if (t.rfind("NUMBER(", 0) == 0) {
                    // The scale is the number after the comma, or 0 without one. For NUMBER(10,2)
                    // the format is %.2f, so 1.5 reads 1.50, as the server prints a numeric(10,2).
                    const auto comma = t.find(',');
                    const int scale =
                        comma == std::string::npos ? 0 : std::atoi(t.c_str() + comma + 1);
                    e = "printf('%." + std::to_string(scale) + "f', " + q + ")";
                    s = pq + "::text";
                } else {
                    e = q;
                    s = pq + "::text";
                }
                // printf and hex make text of a null.
                embeddedSelect += (embeddedSelect.empty() ? "" : ", ") +
                                  ("iif(" + q + " IS NULL, NULL, " + e + ")");
                serverSelect += (serverSelect.empty() ? "" : ", ") + s;
            }
            auto embedded = sqliteRows(m_db, "SELECT " + embeddedSelect + " FROM " + p.sqlite +
                                                 ".\"" + table + "\"");
            auto server =
                pgRows(*m_pg, "SELECT " + serverSelect + " FROM " + p.pg + "." + lower(table));
            // Neither query has an ORDER BY, and the engines could sort texts by different rules.
            // Sorting both lists here by bytes gives them one order, and repeated rows still
            // count.
            std::sort(embedded.begin(), embedded.end());
            std::sort(server.begin(), server.end());
            // Must stop the test on unequal sizes, because std::mismatch below reads the second
            // list for the full length of the first.
            ASSERT_EQ(server.size(), embedded.size()) << where;
            const auto diff = std::mismatch(server.begin(), server.end(), embedded.begin());
            // The message is built only on failure, when both iterators point at a differing row.
            // On success they are at the end and are not read.
            EXPECT_TRUE(diff.first == server.end()) << where << ": server row\n  " << *diff.first
                                                    << "\nembedded row\n  " << *diff.second;
            total += static_cast<long long>(server.size());
        }
    }
    EXPECT_GT(total, 1500) << "the demo's rows";
}

TEST_F(SchemaMatch, DatesKeepTheirTimeOfDayAndTextsCountCharacters)
{
    Connection pg(ServerDemo::instance().admin());
    // 14:30 of a stock movement, as the embedded database holds it.
    const auto embedded = sqliteRows(m_db, "SELECT count(*) FROM korta_mat.MOVIMENTO_ESTOQUE WHERE "
                                           "DATA - CAST(DATA AS INTEGER) > 0.001");
    // The counterpart of the day-fraction test: 14:30 is stored as a fraction of about 0.604, and
    // the 0.001 threshold, some 86 seconds, keeps rounding noise at midnight out of the count.
    const auto server = pgRows(pg, "SELECT count(*) FROM korta_mat.movimento_estoque WHERE "
                                   "data::time <> '00:00'");
    EXPECT_EQ(server, embedded);
    // Two zero counts would agree without showing that any time of day was kept.
    EXPECT_NE(server, std::vector<std::string>{"0"});
    // Date minus date is a number of days (orafce's oracle.date), as in Oracle.
    pg.execute("SET search_path = \"$user\", public, oracle");
    // From 06:00 on the 14th to 18:00 on the 15th is 36 hours, so the difference must read 1.5.
    EXPECT_EQ(
        pgRows(pg,
               "SELECT ('2025-06-15 18:00'::oracle.date - '2025-06-14 06:00'::oracle.date)::text"),
        std::vector<std::string>{"1.5"});
    // VARCHAR2(6) takes six accented characters (twelve bytes) and refuses seven.
    pg.execute("BEGIN");
    pg.execute("INSERT INTO korta_mat.unidade_medida VALUES ('ÇÃÕÉÍÚ', 'SEIS LETRAS')");
    try {
        pg.execute("INSERT INTO korta_mat.unidade_medida VALUES ('ÇÃÕÉÍÚÂ', 'SETE LETRAS')");
        // Reached only if the insert did not throw.
        ADD_FAILURE() << "a seventh character was taken";
    } catch (const erpdb::server::PgError& e) {
        // A search with rfind from position 0 succeeds only at the start, so the message must
        // begin with the Oracle code.
        EXPECT_EQ(std::string(e.what()).rfind("ORA-12899", 0), 0u) << e.what();
    }
    // Ends the transaction that the refused insert aborted and takes back the first row too, so
    // the shared demo keeps the rows that the value comparison expects.
    pg.execute("ROLLBACK");
}

} // namespace
} // namespace servertest
