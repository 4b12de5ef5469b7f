#pragma once
// Reading an exported .xlsx back with a reader written by others (Debian's python3-openpyxl),
// so the tests check what a spreadsheet program sees, not what the writer meant.
//
//     Planilha p = lePlanilha("/tmp/x/lotes.xlsx");
//     EXPECT_EQ(p.linhas[0][0].valor, "Empresa");
//     EXPECT_EQ(p.linhas[1][3].tipo, "d");   // a date cell; valor "2024-03-01 00:00:00"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exportateste {

struct Celula
{
    std::string tipo;    // openpyxl's data type: "n" number, "s" text, "d" date, "" empty
    std::string valor;   // str() of the value; "" when empty
    std::string formato; // the cell's number format ("General", "dd/mm/yyyy", "#,##0.00")
};

struct Planilha
{
    std::string nome;
    int totalLinhas = 0;                     // as the sheet declares its extent
    std::vector<std::vector<Celula>> linhas; // the first `maxLinhas` rows
};

// The Debian interpreter first: its openpyxl is the one the setup installs.
inline QString python()
{
    const QString debian =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return debian.isEmpty() ? QStringLiteral("python3") : debian;
}

inline Planilha lePlanilha(const QString& arquivo, int maxLinhas = 1000)
{
    static const char* const script = R"(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
ws = wb.worksheets[0]
linhas = [[[c.data_type if c.value is not None else '',
            '' if c.value is None else str(c.value),
            getattr(c, 'number_format', '')] for c in row]
          for row in ws.iter_rows(max_row=int(sys.argv[2]))]
print(json.dumps({'nome': ws.title, 'total': ws.max_row or 0, 'linhas': linhas}))
)";
    QProcess p;
    p.start(python(),
            {QStringLiteral("-c"), QString::fromUtf8(script), arquivo, QString::number(maxLinhas)});
    Planilha planilha;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << arquivo.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return planilha;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    planilha.nome = o.value("nome").toString().toStdString();
    planilha.totalLinhas = o.value("total").toInt();
    for (const QJsonValue& linha : o.value("linhas").toArray()) {
        std::vector<Celula> celulas;
        for (const QJsonValue& c : linha.toArray()) {
            const QJsonArray a = c.toArray();
            celulas.push_back({a.at(0).toString().toStdString(), a.at(1).toString().toStdString(),
                               a.at(2).toString().toStdString()});
        }
        planilha.linhas.push_back(std::move(celulas));
    }
    return planilha;
}

inline std::vector<std::string> valores(const std::vector<Celula>& linha)
{
    std::vector<std::string> r;
    for (const Celula& c : linha)
        r.push_back(c.valor);
    return r;
}

} // namespace exportateste
