/*
 * Builds the folder of SQLite files that makes up the ERP database, adds users to it and changes a
 * role's password. A build first checks its settings and the target path, then creates the folders
 * and writes each file through a connection of its own. Only after those are closed does a Session
 * open the result and add, in one transaction, the triggers between files, the users and the
 * chosen content. Foreign keys and cross-file references both become triggers that report Oracle's
 * error texts.
 */
#include "Init.h"

#include "ColumnTypes.h"
#include "Dates.h"
#include "EmbeddedSql.h"
#include "RolePassword.h"
#include "Session.h"
#include "Text.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace erpdb {
namespace fs = std::filesystem;
namespace {

const char* sqlFile(const char* name)
{
    const char* text = embeddedSql(name);
    if (!text)
        throw std::runtime_error(std::string("schema file ") + name + " is not built in");
    return text;
}

std::vector<std::string> databaseFiles(const std::string& dir)
{
    std::vector<std::string> files = {mainFile(dir), sequencesFile(dir)};
    for (const char* schema : kSchemas)
        files.push_back(schemaFile(dir, schema));
    return files;
}

// The empty suffix is the database itself, the rest are the side files SQLite may leave next to
// it. They go with it, because SQLite could take an old journal for that of a new file of the same
// name.
const char* const kFileSuffixes[] = {"", "-journal", "-wal", "-shm"};

// A name in the folder, also a link (dangling or not): fs::exists would follow it.
bool present(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

void removeDatabaseFiles(const std::string& dir)
{
    // fs::remove takes a link away, never what it points to.
    for (const auto& f : databaseFiles(dir))
        for (const char* suffix : kFileSuffixes)
            fs::remove(f + suffix);
}

// The file is made here, exclusively and without following a link, with its final mode (the
// engine gives its journals the same); the engine then opens it, again refusing a link.
sqlite3* createFile(const std::string& path, mode_t mode)
{
    // O_EXCL fails on a name already taken, so an old database has to be removed before.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    // open() takes the umask off the mode: 0660 under 022 would become 0640. fchmod() sets the
    // exact bits.
    const bool modeSet = ::fchmod(fd, mode) == 0;
    ::close(fd);
    if (!modeSet)
        throw std::runtime_error("cannot set the mode of " + path + ": " + std::strerror(errno));
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE the engine only opens what is there, and it takes the empty file
    // as an empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + path + ": " + message);
    }
    // Without these two, SQLite could read a double-quoted name that matches no column as a
    // string, and a misspelt column in the schema text could pass unnoticed.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A build that does not finish leaves no openable database, so it needs no syncing and
    // no journal file.
    sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr,
                 nullptr);
    return db;
}

// Owns the handle from createFile() and closes it at the end of the scope, also when a statement
// throws. A transaction still open is then rolled back.
struct Connection
{
    sqlite3* db;
    ~Connection() { sqlite3_close_v2(db); }
};

// Skips blanks, reads a run of letters, digits and underscores, and leaves pos just after it: "
// Fk_A (" gives "FK_A" and pos 6. The result is empty when another character comes first, such as
// a quote or parenthesis.
std::string upperWord(const std::string& s, std::size_t& pos)
{
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos])))
        ++pos;
    const std::size_t start = pos;
    while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_'))
        ++pos;
    return text::asciiUpper(s.substr(start, pos - start));
}

// Gives "A,B" for "a, b", the form in which createForeignKeyTriggers() looks a key up.
std::string normalizeColumns(std::string list)
{
    std::string out;
    for (char c : list)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// Constraint names of the foreign keys of a CREATE TABLE text, by their child columns
// ("A,B"), as SQLite keeps no names for them.
std::map<std::string, std::string> foreignKeyNames(const std::string& createSql)
{
    std::map<std::string, std::string> names;
    const auto open = createSql.find('(');
    const auto close = createSql.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return names;
    const std::string body = createSql.substr(open + 1, close - open - 1);
    std::vector<std::string> parts;
    int depth = 0;
    std::size_t start = 0;
    // Splits at commas outside parentheses, so a type like NUMBER(10,2) or a list of key columns
    // stays in one part. Quotes and comments are not treated apart, so parentheses in them must
    // balance too.
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '(')
            ++depth;
        else if (body[i] == ')')
            --depth;
        else if (body[i] == ',' && depth == 0) {
            parts.push_back(body.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(body.substr(start));
    for (const auto& part : parts) {
        std::size_t pos = 0;
        const std::string first = upperWord(part, pos);
        const std::string upper = text::asciiUpper(part);
        // A table constraint: "CONSTRAINT FK_X FOREIGN KEY (A, B) REFERENCES ..." stores FK_X
        // under "A,B". A named check or primary key is skipped.
        if (first == "CONSTRAINT") {
            const std::string name = upperWord(part, pos);
            const auto fk = upper.find("FOREIGN KEY", pos);
            if (fk == std::string::npos)
                continue;
            const auto a = upper.find('(', fk);
            const auto b = upper.find(')', a);
            names[normalizeColumns(upper.substr(a + 1, b - a - 1))] = name;
            continue;
        }
        // A column may carry several named constraints, and only the one followed directly by
        // REFERENCES names its foreign key. In "COD NUMBER CONSTRAINT NN NOT NULL CONSTRAINT FK_C
        // REFERENCES ..." the first turn reads NN and NOT, the second FK_C and REFERENCES, so FK_C
        // is stored under COD.
        for (auto at = upper.find("CONSTRAINT"); at != std::string::npos;
             at = upper.find("CONSTRAINT", at + 1)) {
            std::size_t p = at + 10;
            const std::string name = upperWord(part, p);
            const std::string next = upperWord(part, p);
            if (next == "REFERENCES")
                names[first] = name;
        }
    }
    return names;
}

std::string q(const std::string& identifier)
{
    return quoteIdentifier(identifier);
}

// For every foreign key of a schema file, triggers that refuse the change with Oracle's
// ORA-02291/ORA-02292 texts and the constraint's name, which SQLite's own "FOREIGN KEY
// constraint failed" lacks. The declared keys stay as the last line of defence.
void createForeignKeyTriggers(sqlite3* db, const std::string& schema)
{
    struct Table
    {
        std::string name, sql;
    };
    std::vector<Table> tables;
    {
        Statement list = prepareOnce(
            db,
            "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
        while (list.step())
            tables.push_back({list.text(0), list.text(1)});
    }
    std::string ddl;
    for (const auto& t : tables) {
        const auto names = foreignKeyNames(t.sql);
        struct Key
        {
            std::string parent, onUpdate, onDelete;
            std::vector<std::string> from, to;
        };
        std::map<int, Key> keys;
        Statement fks =
            prepareOnce(db, "SELECT id, \"table\", \"from\", \"to\", on_update, on_delete "
                            "FROM pragma_foreign_key_list(?1) ORDER BY id, seq");
        fks.bind(1, t.name);
        while (fks.step()) {
            Key& k = keys[static_cast<int>(fks.integer(0))];
            k.parent = fks.text(1);
            k.from.push_back(fks.text(2));
            // The parent column is null when REFERENCES gives only a table. The triggers have to
            // name it, so the build stops.
            if (fks.isNull(3))
                throw std::runtime_error("foreign key of " + t.name + " must name its columns");
            k.to.push_back(fks.text(3));
            k.onUpdate = text::asciiUpper(fks.text(4));
            k.onDelete = text::asciiUpper(fks.text(5));
        }
        for (const auto& [id, k] : keys) {
            std::string columns;
            for (const auto& c : k.from)
                columns += (columns.empty() ? "" : ",") + text::asciiUpper(c);
            // An unnamed key gets a name from its table and id: id 0 of table T becomes FK_T_1.
            // Trigger names are built from this one, so constraint names have to be unique within
            // a file.
            const auto found = names.find(columns);
            const std::string name = found != names.end()
                                         ? found->second
                                         : "FK_" + t.name + "_" + std::to_string(id + 1);
            const std::string label = schema + "." + name;
            // Pieces of the trigger conditions, joined column by column. For A, B referring to X,
            // Y and leaving quotes aside, childSet is NEW.A IS NOT NULL AND NEW.B IS NOT NULL,
            // childMatch is X = NEW.A AND Y = NEW.B, and oldMatch is A = OLD.X AND B = OLD.Y.
            std::string childSet, childMatch, childOld, oldMatch, keyChanged, updateOf, parentOf;
            for (std::size_t i = 0; i < k.from.size(); ++i) {
                const std::string sep = i ? " AND " : "";
                childSet += sep + "NEW." + q(k.from[i]) + " IS NOT NULL";
                childMatch += sep + q(k.to[i]) + " = NEW." + q(k.from[i]);
                oldMatch += sep + q(k.from[i]) + " = OLD." + q(k.to[i]);
                // One changed column is enough, hence OR. IS NOT also compares nulls, so writing
                // the same key again does not count as a change.
                keyChanged += (i ? " OR " : "") + std::string("NEW.") + q(k.to[i]) +
                              " IS NOT OLD." + q(k.to[i]);
                updateOf += (i ? ", " : "") + q(k.from[i]);
                parentOf += (i ? ", " : "") + q(k.to[i]);
            }
            const std::string parentMissing =
                "SELECT RAISE(ABORT, " +
                quoteLiteral("ORA-02291: integrity constraint (" + label +
                             ") violated - parent key not found") +
                ");";
            const std::string childFound = "SELECT RAISE(ABORT, " +
                                           quoteLiteral("ORA-02292: integrity constraint (" +
                                                        label + ") violated - child record found") +
                                           ");";
            // A child row with a null in one of its key columns is not checked, as in SQL's usual
            // rule for foreign keys.
            const std::string when = childSet + " AND NOT EXISTS (SELECT 1 FROM " + q(k.parent) +
                                     " WHERE " + childMatch + ")";
            ddl += "CREATE TRIGGER " + q("TRG_" + name + "_I") + " BEFORE INSERT ON " + q(t.name) +
                   " WHEN " + when + " BEGIN " + parentMissing + " END;\n";
            ddl += "CREATE TRIGGER " + q("TRG_" + name + "_U") + " BEFORE UPDATE OF " + updateOf +
                   " ON " + q(t.name) + " WHEN " + when + " BEGIN " + parentMissing + " END;\n";
            const std::string children =
                "EXISTS (SELECT 1 FROM " + q(t.name) + " WHERE " + oldMatch + ")";
            // With CASCADE, SET NULL or SET DEFAULT the engine handles the children itself; a
            // trigger that runs before the delete would refuse what the key allows.
            if (k.onDelete == "NO ACTION" || k.onDelete == "RESTRICT")
                ddl += "CREATE TRIGGER " + q("TRG_" + name + "_D") + " BEFORE DELETE ON " +
                       q(k.parent) + " WHEN " + children + " BEGIN " + childFound + " END;\n";
            if (k.onUpdate == "NO ACTION" || k.onUpdate == "RESTRICT")
                ddl += "CREATE TRIGGER " + q("TRG_" + name + "_K") + " BEFORE UPDATE OF " +
                       parentOf + " ON " + q(k.parent) + " WHEN (" + keyChanged + ") AND " +
                       children + " BEGIN " + childFound + " END;\n";
        }
    }
    execute(db, ddl);
}

// References across schema files, checked through erpdb_existe() since SQLite keys cannot
// cross files.
void createReferenceTriggers(Session& s)
{
    struct Ref
    {
        std::string name, childSchema, childTable, childColumn, parentSchema, parentTable,
            parentColumn;
    };
    std::vector<Ref> refs;
    {
        Statement list = s.prepare(
            "SELECT NOME, ESQUEMA_FILHO, TABELA_FILHO, COLUNA_FILHO, ESQUEMA_PAI, TABELA_PAI, "
            "COLUNA_PAI FROM main.ERPDB_REFERENCIA ORDER BY NOME");
        while (list.step())
            refs.push_back({list.text(0), list.text(1), list.text(2), list.text(3), list.text(4),
                            list.text(5), list.text(6)});
    }
    std::string ddl;
    for (const auto& r : refs) {
        const std::string label = r.childSchema + "." + r.name;
        const std::string childDb = q(text::lower(r.childSchema));
        const std::string parentDb = q(text::lower(r.parentSchema));
        const std::string parentMissing = "SELECT RAISE(ABORT, " +
                                          quoteLiteral("ORA-02291: integrity constraint (" + label +
                                                       ") violated - parent key not found") +
                                          ");";
        const std::string childFound = "SELECT RAISE(ABORT, " +
                                       quoteLiteral("ORA-02292: integrity constraint (" + label +
                                                    ") violated - child record found") +
                                       ");";
        const std::string parentExists =
            "erpdb_existe(" + quoteLiteral(r.parentSchema) + ", " + quoteLiteral(r.parentTable) +
            ", " + quoteLiteral(r.parentColumn) + ", NEW." + q(r.childColumn) + ")";
        const std::string childExists =
            "erpdb_existe(" + quoteLiteral(r.childSchema) + ", " + quoteLiteral(r.childTable) +
            ", " + quoteLiteral(r.childColumn) + ", OLD." + q(r.parentColumn) + ")";
        // A null refers to nothing and passes; otherwise the lookup must not return 0.
        const std::string when =
            "NEW." + q(r.childColumn) + " IS NOT NULL AND " + parentExists + " = 0";
        // The checks on the child live in the child's file and those on the parent in the
        // parent's. The table after ON has no prefix and is looked up in the trigger's own schema.
        ddl += "CREATE TRIGGER " + childDb + "." + q("TRG_" + r.name + "_I") +
               " BEFORE INSERT ON " + q(r.childTable) + " WHEN " + when + " BEGIN " +
               parentMissing + " END;\n";
        ddl += "CREATE TRIGGER " + childDb + "." + q("TRG_" + r.name + "_U") +
               " BEFORE UPDATE OF " + q(r.childColumn) + " ON " + q(r.childTable) + " WHEN " +
               when + " BEGIN " + parentMissing + " END;\n";
        ddl += "CREATE TRIGGER " + parentDb + "." + q("TRG_" + r.name + "_D") +
               " BEFORE DELETE ON " + q(r.parentTable) + " WHEN " + childExists + " = 1 BEGIN " +
               childFound + " END;\n";
        // Rewriting the same parent value is let through even if children refer to it.
        ddl += "CREATE TRIGGER " + parentDb + "." + q("TRG_" + r.name + "_K") +
               " BEFORE UPDATE OF " + q(r.parentColumn) + " ON " + q(r.parentTable) + " WHEN NEW." +
               q(r.parentColumn) + " IS NOT OLD." + q(r.parentColumn) + " AND " + childExists +
               " = 1 BEGIN " + childFound + " END;\n";
    }
    execute(s.db(), ddl);
}

// Adds the role or, if its name exists, replaces its password data; 0 iterations means the default
// count. Begins no transaction, so the caller decides when the change is committed.
void storeRolePassword(sqlite3* db, const std::string& role, const std::string& password,
                       unsigned iterations)
{
    const RolePasswordHash hash =
        hashRolePassword(password, iterations ? iterations : kRolePasswordIterations);
    // Salt, hash and count change together, since a hash can only be checked with the salt and
    // count it was made with.
    Statement st = prepareOnce(
        db,
        "INSERT INTO DBA_ROLES (ROLE, PASSWORD_REQUIRED, SALT, PASSWORD_HASH, ITERATIONS) "
        "VALUES (?1, 'YES', ?2, ?3, ?4) ON CONFLICT (ROLE) DO UPDATE SET "
        "PASSWORD_REQUIRED = 'YES', SALT = excluded.SALT, PASSWORD_HASH = excluded.PASSWORD_HASH, "
        "ITERATIONS = excluded.ITERATIONS");
    st.bind(1, role)
        .bindBlob(2, hash.salt.data(), hash.salt.size())
        .bindBlob(3, hash.hash.data(), hash.hash.size())
        .bind(4, static_cast<long long>(hash.iterations));
    st.run();
}

void createSchemaFiles(const std::string& dir, const std::string& rolePassword, unsigned iterations,
                       mode_t mode)
{
    {
        Connection main{createFile(mainFile(dir), mode)};
        // One transaction per file: a commit per statement would make building slow.
        execute(main.db, "BEGIN");
        execute(main.db, sqlFile("main.sql"));
        execute(main.db, sqlFile("references.sql"));
        // Fixed ids, well below 1001, where createErpUser() starts counting.
        execute(main.db,
                "INSERT INTO ALL_USERS (USERNAME, USER_ID) VALUES ('SYS', 0), ('SYSTEM', 5), "
                "('KORTA', 101), ('KORTA_FIS', 102), ('KORTA_MAT', 103), ('KORTA_RH', 104), "
                "('KORTA_MAN', 105), ('KORTA_GER', 106)");
        storeRolePassword(main.db, "KORTA_USER", rolePassword, iterations);
        execute(main.db, "INSERT INTO DBA_ROLE_PRIVS (GRANTEE, GRANTED_ROLE) SELECT USERNAME, "
                         "'KORTA_USER' FROM ALL_USERS WHERE USERNAME LIKE 'KORTA%'");
        // Last: the triggers call functions that only a session has.
        createColumnTypeTriggers(main.db, "SYS");
        execute(main.db, "COMMIT");
    }
    for (const char* schema : kSchemas) {
        Connection db{createFile(schemaFile(dir, schema), mode)};
        execute(db.db, "BEGIN");
        execute(db.db, sqlFile((std::string(schema) + ".sql").c_str()));
        // Reads the keys from the tables the script has just made, so it has to follow it.
        createForeignKeyTriggers(db.db, text::asciiUpper(schema));
        createColumnTypeTriggers(db.db, text::asciiUpper(schema));
        execute(db.db, "COMMIT");
    }
    Connection sequences{createFile(sequencesFile(dir), mode)};
    execute(sequences.db, "BEGIN");
    execute(sequences.db, sqlFile("sequences.sql"));
    execute(sequences.db, "COMMIT");
}

} // namespace

// Writes four rows: the dictionary user, the role grant, the ERP user and one company row. It
// begins no transaction; initDatabase() calls it inside the build's, and a caller that wants the
// rows to stand or fall together has to do the same.
void createErpUser(Session& s, const std::string& rawUser)
{
    const std::string user = text::asciiUpper(rawUser);
    if (!isValidUserName(user))
        throw std::runtime_error("\"" + rawUser + "\" is not a valid database user name");
    Session::Internal internal(s);
    // The inner max() is the aggregate, the outer one picks the larger of two values: with 106 as
    // the highest id the result is max(106, 1000) + 1 = 1001, and the next user gets 1002.
    Statement addUser = s.prepare(
        "INSERT INTO main.ALL_USERS (USERNAME, USER_ID, CREATED) "
        "VALUES (?1, (SELECT max(max(USER_ID), 1000) + 1 FROM main.ALL_USERS), ora_sysdate())");
    addUser.bind(1, user);
    addUser.run();
    Statement grant = s.prepare(
        "INSERT INTO main.DBA_ROLE_PRIVS (GRANTEE, GRANTED_ROLE) VALUES (?1, 'KORTA_USER')");
    grant.bind(1, user);
    grant.run();
    Statement erpUser = s.prepare("INSERT INTO korta.USUARIO (USERNAME, NOME) VALUES (?1, ?1)");
    erpUser.bind(1, user);
    erpUser.run();
    Statement companies =
        s.prepare("INSERT INTO korta.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES (?1, 0)");
    companies.bind(1, user);
    companies.run();
}

// Up to the first try block nothing on disk is changed: bad settings, an unsuitable folder or an
// old database without force end the call there.
void initDatabase(const InitSpec& spec)
{
    if (spec.dir.empty())
        throw std::runtime_error("no directory given for the ERP database");
    if (spec.rolePassword.empty())
        throw std::runtime_error("the password of role KORTA_USER is required (a setting of the "
                                 "installation)");
    if (spec.content == InitSpec::Content::Scale && spec.scaleRequests < 1)
        throw std::runtime_error("a scale database needs a number of requests of at least 1");
    // Links above the folder are followed (a home on another disk is a common layout); the
    // folder itself is never a link. What this build creates it takes away again on failure.
    fs::path target = fs::absolute(spec.dir).lexically_normal();
    // A trailing slash leaves an empty last part: "/data/erp/" becomes "/data/erp".
    if (!target.has_filename())
        target = target.parent_path();
    std::vector<fs::path> missing; // folders to create, the outermost last
    fs::path existingAncestor = target.parent_path();
    // Climbs to the nearest folder that exists. For /home/a/b/erp with only /home there, missing
    // holds /home/a/b and /home/a, and existingAncestor is /home.
    while (!existingAncestor.empty() && !fs::exists(existingAncestor) &&
           existingAncestor != existingAncestor.root_path()) {
        missing.push_back(existingAncestor);
        existingAncestor = existingAncestor.parent_path();
    }
    // Links are resolved in the existing part and the rest is appended: if /home leads to
    // /disk/home, dir becomes /disk/home/a/b/erp.
    const fs::path base = fs::canonical(existingAncestor);
    const fs::path resolvedParent =
        base / target.parent_path().lexically_relative(existingAncestor);
    const std::string dir = (resolvedParent / target.filename()).lexically_normal().string();

    struct stat folder
    {
    };
    // lstat() looks at the link itself. A failure is taken as a missing folder; if the cause is
    // another, mkdir() below reports it.
    const bool folderExists = ::lstat(dir.c_str(), &folder) == 0;
    if (folderExists && S_ISLNK(folder.st_mode))
        throw std::runtime_error("\"" + spec.dir +
                                 "\" is a symbolic link; give the folder it "
                                 "points to");
    if (folderExists && !S_ISDIR(folder.st_mode))
        throw std::runtime_error("\"" + spec.dir + "\" exists and is not a directory");
    // Whoever else may write the folder could swap the files under the database.
    if (folderExists && folder.st_uid != ::geteuid())
        throw std::runtime_error("\"" + spec.dir + "\" belongs to another user");
    if (folderExists && (folder.st_mode & S_IWOTH))
        throw std::runtime_error("\"" + spec.dir + "\" may be written by every user");
    bool existing = false;
    for (const auto& f : databaseFiles(dir))
        for (const char* suffix : kFileSuffixes)
            existing = existing || present(f + suffix);
    if (existing && !spec.force)
        throw std::runtime_error("\"" + spec.dir +
                                 "\" already holds an ERP database; use --force to replace it");
    // The owner's alone, or its group's too.
    const mode_t fileMode = spec.groupShared ? 0660 : 0600;
    std::vector<std::string> created; // the innermost last
    // Inner folders go first, since a folder can only be removed once it is empty. Errors are
    // ignored so that the failure that led here is the one reported.
    auto removeCreated = [&] {
        std::error_code ignored;
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            fs::remove(*it, ignored); // only while empty
    };
    try {
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            const std::string ancestor =
                (base / it->lexically_relative(existingAncestor)).lexically_normal().string();
            if (::mkdir(ancestor.c_str(), 0777) != 0 && errno != EEXIST)
                throw std::runtime_error("cannot create the directory \"" + ancestor +
                                         "\": " + std::strerror(errno));
            created.push_back(ancestor);
        }
        if (!folderExists) {
            // EEXIST is an error here, unlike for the folders above, because the owner and mode of
            // a folder that appeared meanwhile were not checked. The folder starts as the owner's
            // alone, and chmod() then sets the final mode whatever the umask.
            if (::mkdir(dir.c_str(), 0700) != 0)
                throw std::runtime_error("cannot create the directory \"" + spec.dir +
                                         "\": " + std::strerror(errno));
            created.push_back(dir);
            if (::chmod(dir.c_str(), spec.groupShared ? 0770 : 0700) != 0)
                throw std::runtime_error("cannot create the directory \"" + spec.dir +
                                         "\": " + std::strerror(errno));
        }
    } catch (...) {
        removeCreated();
        throw;
    }
    // The old database is given up here: a later failure does not bring it back.
    if (existing)
        removeDatabaseFiles(dir);

    try {
        createSchemaFiles(dir, spec.rolePassword, spec.rolePasswordIterations, fileMode);
        Session::Options options;
        options.duringInit = true;
        auto session = Session::open(dir, "KORTA", options);
        // Building writes the dictionary and the schema: the database's own work.
        Session::Internal internal(*session);
        // 0 leaves the clock as it is. Set before the first row is written through the session, so
        // that dates taken from its clock agree throughout the build.
        if (spec.today != 0)
            session->setFixedClock(spec.today);
        // The build is one transaction: a page cache that holds it all avoids spilling
        // half-built pages to the journal.
        std::string unsynced;
        // Set per schema, as each is a file of its own, and before BEGIN, since SQLite does not
        // change synchronous or the journal mode inside a transaction. A negative cache size
        // counts KiB: 262144 KiB is 256 MiB for each schema.
        for (const char* schema :
             {"main", "korta", "korta_fis", "korta_mat", "korta_rh", "korta_man", "korta_ger"})
            unsynced += std::string("PRAGMA ") + schema + ".synchronous = OFF; PRAGMA " + schema +
                        ".cache_size = -262144; PRAGMA " + schema + ".journal_mode = MEMORY;";
        execute(session->db(), unsynced);
        execute(session->db(), "BEGIN");
        try {
            // Comes first, so the users and the demo rows are checked against the references as
            // they are inserted.
            createReferenceTriggers(*session);
            for (const auto& user : spec.users)
                createErpUser(*session, user);
            // Scale passes this condition and the next, so its load runs on top of the demo.
            if (spec.content != InitSpec::Content::Empty)
                loadDemo(*session);
            if (spec.content == InitSpec::Content::Scale)
                loadScale(*session, spec.scaleRequests);
            // Written last in the transaction, so the mark exists only if the steps before it
            // succeeded.
            Statement mark = session->prepare(
                "INSERT INTO main.ERPDB_INFO (CHAVE, VALOR) VALUES ('FORMATO', '2'), "
                "('CRIADO_EM', to_char(ora_sysdate(), 'DD/MM/YYYY HH24:MI:SS')), ('CONTEUDO', ?1)");
            mark.bind(1, spec.content == InitSpec::Content::Demo    ? "DEMO"
                         : spec.content == InitSpec::Content::Scale ? "SCALE"
                                                                    : "EMPTY");
            mark.run();
            execute(session->db(), "COMMIT");
        } catch (...) {
            sqlite3_exec(session->db(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        session->alignSequences();
        // Statistics for the query planner (batch and request lists over large tables).
        execute(session->db(), "ANALYZE");
    } catch (const std::exception& e) {
        // The session was local to the try block, so it is closed by now. The files go before the
        // folders, because removeCreated() takes away only empty ones; a folder that existed
        // before the build stays.
        removeDatabaseFiles(dir);
        removeCreated();
        throw std::runtime_error(std::string("building the ERP database failed: ") + e.what());
    }
}

// Only for roles that exist: storeRolePassword() would insert an unknown one, so the name is
// looked up first.
void setRolePassword(const std::string& dir, const std::string& role, const std::string& password)
{
    if (password.empty())
        throw std::runtime_error("the new password is empty");
    const std::string name = text::asciiUpper(role);
    auto session = Session::open(dir, "SYS");
    Session::Internal internal(*session);
    Statement known = session->prepare("SELECT 1 FROM main.DBA_ROLES WHERE ROLE = ?1");
    known.bind(1, name);
    if (!known.step())
        throw std::runtime_error("role \"" + name + "\" does not exist in \"" + dir + "\"");
    // IMMEDIATE takes the write lock at once, so a database busy with another writer is noticed
    // before the password is hashed.
    execute(session->db(), "BEGIN IMMEDIATE");
    try {
        // 0 selects the default count, also for a role built with a different one.
        storeRolePassword(session->db(), name, password, 0);
        execute(session->db(), "COMMIT");
    } catch (...) {
        sqlite3_exec(session->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace erpdb
