// screens: renders every screen of the library to PNG and every report to PDF, on an ERP
// database, with the offscreen platform, for people to look at and for documentation.
//
//   screens --db DIR --out DIR [--user NAME] [--language pt|es|en] [--only NAME]...
//
// The library runs as a host would drive it: a session of the ERP database for the user
// (DEMO by default), the session rows written, DBSync. Exit status 1 when any screen or report
// failed (the others are still written).

#include "ScreenRegistry.h"

#include "db/NumberSeparators.h"
#include "erpdb.h"
#include "host/U_Biblioteca.h"
#include "ui/core/Application.h"
#include "ui/core/Form.h"

#include <QApplication>
#include <QDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <string>

namespace screens {

// Renders the registered entries: main reads the options, opens and prepares a database session,
// starts the library on it, then walks the registry and writes one file for each selected entry.
// The list is a function-local static, built on the first call, so Registration objects in other
// source files can add to it during static initialisation. Setup steps depend on the ones before
// them and a failure there ends the run with status 2. A failing entry is counted instead, and the
// loop goes on.
std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace screens

namespace {

void usage()
{
    std::fputs("usage: screens --db DIR --out DIR [--user NAME] [--language pt|es|en] "
               "[--only NAME]... [--settings FILE]\n"
               "  renders every screen to DIR/<form>.png and every report to DIR/<name>.pdf\n"
               "  The session is prepared as the ERP prepares it, with role KORTA_USER enabled by\n"
               "  the installation's password: ERPDB_ROLE_PASSWORD of the --settings file, else\n"
               "  the environment's SOLCOMPRA_ROLE_PASSWORD or ERPDB_ROLE_PASSWORD.\n",
               stderr);
}

// Inserts one name and value pair, with order stored in n_value. A failure is printed and returned
// as false, which makes main stop before the library starts.
bool writeSessionRow(sqlite3* db, const char* name, const std::string& value, int order)
{
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "INSERT INTO korta.korta_session (name, c_value, n_value) "
                                 "VALUES (?1, ?2, ?3)",
                                 -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        // The name is bound without a copy, which holds because both callers pass string literals;
        // the value is copied by SQLite.
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, order);
        // An INSERT yields no rows, so SQLITE_DONE is the success result.
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok)
        std::fprintf(stderr, "screens: %s\n", sqlite3_errmsg(db));
    // Reached on both paths: after a failed prepare st is still null, and finalizing null does
    // nothing. The error text is read before this call.
    sqlite3_finalize(st);
    return ok;
}

bool renderScreen(const screens::Entry& e, const QDir& out)
{
    ui::Form* form = e.screen();
    form->show();
    // Delivers the events queued by show(), so layout is settled before the form is grabbed.
    QApplication::processEvents();
    const QString file = out.filePath(QString::fromStdString(e.name) + QStringLiteral(".png"));
    // The result is kept so that the form is freed whether or not the picture could be written.
    const bool ok = form->grab().save(file);
    form->free();
    if (!ok)
        std::fprintf(stderr, "screens: could not write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string db, outDir, user = "DEMO", language = "1", settings;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // An option given last has no value, so it matches no branch and ends in the usage text
        // with status 2.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--db") && hasValue)
            db = argv[++i];
        else if (!std::strcmp(a, "--out") && hasValue)
            outDir = argv[++i];
        else if (!std::strcmp(a, "--user") && hasValue)
            user = argv[++i];
        else if (!std::strcmp(a, "--settings") && hasValue)
            settings = argv[++i];
        else if (!std::strcmp(a, "--only") && hasValue)
            only.insert(argv[++i]);
        else if (!std::strcmp(a, "--language") && hasValue) {
            const std::string l = argv[++i];
            // "es" becomes "2" and "en" becomes "3"; any other word, "pt" included, becomes "1".
            language = l == "es" ? "2" : l == "en" ? "3" : "1";
        } else {
            usage();
            return 2;
        }
    }
    if (db.empty() || outDir.empty()) {
        usage();
        return 2;
    }
    // Qt picks its platform plug-in when QApplication is constructed, so this has to come first. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pictures of a Brazilian workstation: "1.234,50" everywhere, whatever this machine's locale.
    db::setNumberSeparators(db::NumberSeparators::brazilian());

    erpdb_session* session = nullptr;
    if (erpdb_open(db.c_str(), user.c_str(), &session) != 0) {
        std::fprintf(stderr, "screens: %s\n", erpdb_errmsg(nullptr));
        return 2;
    }
    // The host's session has the role enabled, as the ERP enables it in every session.
    const char* hostPassword = std::getenv("SOLCOMPRA_ROLE_PASSWORD");
    // A --settings file wins over the environment. A variable that is set but empty still counts
    // as hostPassword, since the test is for null.
    const int role = !settings.empty() ? erpdb_enable_installation_role(session, settings.c_str())
                     : hostPassword    ? erpdb_set_role(session, "KORTA_USER", hostPassword)
                                       : erpdb_enable_installation_role(session, nullptr);
    if (role != 0) {
        std::fprintf(stderr, "screens: %s\n", erpdb_errmsg(session));
        erpdb_close(session);
        return 2;
    }
    auto* native = static_cast<sqlite3*>(erpdb_native(session));
    // Both rows must be in place before SincronizaBanco; if the first insert fails the second is
    // not tried.
    if (!writeSessionRow(native, "*BDE*LANGUAGE", language, 1) ||
        !writeSessionRow(native, "*BDE*USER NAME", user, 2)) {
        erpdb_close(session);
        return 2;
    }

    int failures = 0;
    try {
        IniciaBiblioteca();
        // The handle borrows the session's own connection, so the session must stay open for as
        // long as the library uses it.
        const solcompra_db_handle handle{sizeof(solcompra_db_handle), SOLCOMPRA_DB_SQLITE, native};
        SincronizaBanco(&handle);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screens: the library did not start: %s\n", e.what());
        erpdb_close(session);
        return 2;
    }

    QDir out(QString::fromStdString(outDir));
    out.mkpath(QStringLiteral("."));
    // Entries run in registration order, which between source files is not fixed by the language.
    // A name given to --only that no entry has matches nothing.
    for (const screens::Entry& e : screens::registry()) {
        if (!only.empty() && !only.count(e.name))
            continue;
        try {
            // An empty std::function tests false, which tells reports from screens.
            if (e.screen) {
                failures += renderScreen(e, out) ? 0 : 1;
            } else {
                const QString file =
                    out.filePath(QString::fromStdString(e.name) + QStringLiteral(".pdf"));
                // A report returns nothing, so it is counted as failed when it throws; its path is
                // printed after it returns.
                e.report(file);
                std::printf("%s\n", qPrintable(file));
            }
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "screens: %s: %s\n", e.name.c_str(), ex.what());
            ++failures;
        }
    }

    // The library ends before the session closes, because its handle points at the session's
    // connection.
    EncerraBiblioteca();
    erpdb_close(session);
    return failures ? 1 : 0;
}
