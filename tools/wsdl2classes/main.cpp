// wsdl2classes [--unit NAME] [--out DIR] [--rpc] FILE
//
// Reads the WSDL 1.1 document or XML schema FILE and writes NAME.h and NAME.cpp into DIR (the
// current folder by default): the unit's data classes, enumerations, arrays and interfaces, and
// its registration with the SOAP runtime (see Generator.h). NAME defaults to FILE's base name.
// A schema without a SOAP binding is written document style unless --rpc is given.
//
// Exit status: 0 written (warnings on stderr), 1 the file could not be read or written, 2 usage.

#include "Generator.h"
#include "Wsdl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: wsdl2classes [--unit NAME] [--out DIR] [--rpc] FILE\n");
    return 2;
}

bool write(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "wsdl2classes: %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString unit;
    QString out = QStringLiteral(".");
    QString input;
    bool document = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if ((arg == QLatin1String("--unit") || arg == QLatin1String("--out")) && i + 1 < argc)
            (arg == QLatin1String("--unit") ? unit : out) = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--rpc"))
            document = false;
        else if (arg.startsWith(u'-') || !input.isEmpty())
            return usage();
        else
            input = arg;
    }
    if (input.isEmpty())
        return usage();
    if (unit.isEmpty())
        unit = QFileInfo(input).completeBaseName();

    try {
        const wsdl::Document doc = wsdl::read(input);
        const wsdl::Generated g = wsdl::generate(doc, unit, document);
        for (const QString& w : g.warnings)
            std::fprintf(stderr, "wsdl2classes: %s: %s\n", qPrintable(input), qPrintable(w));
        const QDir dir(out);
        if (!write(dir.filePath(unit + QStringLiteral(".h")), g.header) ||
            !write(dir.filePath(unit + QStringLiteral(".cpp")), g.source))
            return 1;
    } catch (const wsdl::ReadError& e) {
        std::fprintf(stderr, "wsdl2classes: %s\n", e.what());
        return 1;
    }
    return 0;
}
