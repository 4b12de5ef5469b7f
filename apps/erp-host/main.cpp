// erp-host: a small stand-in for the ERP desktop application that hosts the purchase-request
// plug-in. It logs in to an ERP database as one of its users, writes the session parameters,
// loads libsolcompra.so and calls DBSync, ex_solicitacao_compra_usuario and LibExit.
//
//   erp-host --db DIR [--user NAME] [--plugin PATH] [--language pt|es|en] [--open [--modeless]]
//            [--screenshots DIR] [--script FILE]

#include "HostWindow.h"
#include "ScenarioRunner.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void usage()
{
    std::fputs(
        "usage: erp-host --db DIR [--user NAME] [--plugin PATH] [--language pt|es|en]\n"
        "                [--open [--modeless]] [--screenshots DIR] [--script FILE]\n"
        "  --db DIR          the ERP database (build one with: erpdb init --demo DIR)\n"
        "  --user NAME       log in as this database user (DEMO, COMPRAS, ...) without asking\n"
        "  --plugin PATH     the plug-in to load (default: libsolcompra.so next to erp-host)\n"
        "  --language L      the session's language: pt (default), es or en\n"
        "  --open            open the purchase requests at once (modal; --modeless: not modal)\n"
        "  --screenshots DIR save the open windows as PNG files in DIR, then quit\n"
        "                    (with --script: where its screenshots go)\n"
        "  --script FILE     play the scenario FILE on the plug-in's windows; exit status 0\n"
        "                    when every step held (see apps/erp-host/README.md)\n",
        stderr);
}

// QT_QPA_PLATFORM counts as a display because it can name a Qt platform that needs no screen, such
// as offscreen.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    HostOptions options;
    QString script;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Takes the option's value by moving i past it, so the loop does not read it as an option.
        // Whatever follows is taken, even a word starting with --; with nothing left the process
        // ends here with status 2.
        auto next = [&]() -> QString {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (!std::strcmp(a, "--db"))
            options.db = next();
        else if (!std::strcmp(a, "--user"))
            options.user = next().toUpper();
        else if (!std::strcmp(a, "--plugin"))
            options.plugin = next();
        else if (!std::strcmp(a, "--language")) {
            const QString l = next();
            // 0 marks an unknown language and is caught just below. The comparison is
            // case-sensitive, so EN is refused.
            options.language = l == "es" ? 2 : l == "en" ? 3 : l == "pt" ? 1 : 0;
            if (!options.language) {
                usage();
                return 2;
            }
        } else if (!std::strcmp(a, "--open"))
            options.open = true;
        else if (!std::strcmp(a, "--modeless"))
            options.modeless = true;
        else if (!std::strcmp(a, "--screenshots"))
            options.screenshots = next();
        else if (!std::strcmp(a, "--script"))
            script = next();
        else {
            usage();
            // strcmp gives 0 on a match, so --help and -h end with status 0 and any unknown option
            // with 2.
            return std::strcmp(a, "--help") && std::strcmp(a, "-h") ? 2 : 0;
        }
    }
    // Tested after the loop, so --help works without --db.
    if (options.db.isEmpty()) {
        usage();
        return 2;
    }
    // Must come before QApplication, which aborts the process when it cannot connect to a display;
    // this way the user gets advice and status 3.
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "erp-host: there is no display to show the windows on (DISPLAY and "
                     "WAYLAND_DISPLAY are not set).\n"
                     "  Run it on a virtual display:   xvfb-run -a %s --db %s\n"
                     "  or look at the screens as PNG: build/tools/screens/screens --db %s --out "
                     "screens\n",
                     argv[0], qPrintable(options.db), qPrintable(options.db));
        return 3;
    }

    // Qt allows widgets only while a QApplication exists. Declared in this order, the window is
    // also destroyed before the application.
    QApplication app(argc, argv);
    HostWindow window(options);
    // The name is also handed to the runner, whose checking session opens the database as that
    // user, so a script cannot leave it to be asked for.
    if (!script.isEmpty() && options.user.isEmpty()) {
        std::fputs("erp-host: --script needs --user\n", stderr);
        return 2;
    }
    if (!window.start())
        return 1;
    window.show();
    // A script takes over the run: the branch returns, so --open and the save-and-quit timer below
    // have no effect with it. The runner lives on this stack frame, which lasts as long as the
    // event loop. A script that does not load gives status 2, like a bad command line.
    if (!script.isEmpty()) {
        ScenarioRunner runner(window, options.db, options.user, options.screenshots);
        if (!runner.load(script))
            return 2;
        runner.start();
        return app.exec();
    }
    // Queued rather than called, because a modal window would hold main() here before the timer
    // below is set and app.exec() is reached.
    if (options.open)
        QTimer::singleShot(0, &window, [&] { window.openPurchaseRequests(!options.modeless); });
    // With --open the longer delay leaves the plug-in's window time to appear. The timer also
    // fires inside a modal window's own event loop, so the pictures are taken while that window is
    // up.
    if (!options.screenshots.isEmpty())
        QTimer::singleShot(options.open ? 800 : 300, &window,
                           [&] { window.saveScreenshotsAndQuit(); });
    return app.exec();
}
