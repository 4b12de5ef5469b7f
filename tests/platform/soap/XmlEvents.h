#pragma once
// Reads an XML text back with Qt's reader into one line per element: its path of local names,
// its namespace and its text ("Ponto/Chegada {urn:t} 2024-03-01T08:30:00.000Z"), so a test
// compares what a parser sees rather than the writer's spelling.

#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

inline QStringList xmlElements(const QString& xml)
{
    QStringList lines;
    QStringList path;
    QStringList namespaces;
    QString text;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            path << reader.name().toString();
            namespaces << reader.namespaceUri().toString();
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            lines << QStringLiteral("%1 {%2} %3").arg(path.join(u'/'), namespaces.last(), text);
            path.removeLast();
            namespaces.removeLast();
            text.clear();
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return lines;
}
