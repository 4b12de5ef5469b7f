/*
 * Turns data objects into XML by walking their property tables. Writing an object opens its
 * element, picks the namespace for its content and hands each assigned field to that field's own
 * writer, which comes back here for nested objects and for the text of simple values. The type
 * registry supplies the namespaces and array item names, so types should be registered before
 * their objects are written.
 */
#include "soap/Remotable.h"

#include "soap/RemotableTypeRegistry.h"

#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>

namespace soap {

// Returned unescaped: the stream writer escapes markup characters when the text is written, and
// escaping here too would double it.
QString toXmlText(const QString& value)
{
    return value;
}

QString toXmlText(qint32 value)
{
    return QString::number(value);
}

QString toXmlText(qint64 value)
{
    return QString::number(value);
}

QString toXmlText(double value)
{
    // XML Schema spells these values NaN, INF and -INF, unlike std::to_chars, so they are handled
    // first.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Shortest text that reads back to the same double, always with '.'.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
}

QString toXmlText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString toXmlText(quint8 value)
{
    return QString::number(value);
}

QString toXmlText(const QByteArray& value)
{
    return QString::fromLatin1(value.toBase64());
}

void writeStartElement(QXmlStreamWriter& xml, const QString& ns, const QString& name)
{
    if (ns.isEmpty())
        xml.writeStartElement(name);
    else
        xml.writeStartElement(ns, name);
}

void writeEndElement(QXmlStreamWriter& xml)
{
    xml.writeEndElement();
}

void writeTextElement(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                      const QString& text)
{
    writeStartElement(xml, ns, name);
    if (!text.isEmpty())
        xml.writeCharacters(text);
    xml.writeEndElement();
}

// Recurses to the root table first, so a base with A and a derived class with B and C give A, B,
// C. The pointers refer into the tables, which must outlive the result.
std::vector<const PropertyInfo*> PropertyTable::all() const
{
    std::vector<const PropertyInfo*> properties;
    if (m_base)
        properties = m_base->all();
    for (const PropertyInfo& p : m_own)
        properties.push_back(&p);
    return properties;
}

// The empty root that ends the recursion of all(). Derived tables keep its address, hence the
// static storage.
const PropertyTable& Remotable::propertyTable()
{
    static const PropertyTable table;
    return table;
}

void Remotable::writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name) const
{
    writeStartElement(xml, ns, name);
    // typeid(*this) gives the dynamic type, so a derived object held through a base pointer uses
    // its own registration. The element itself stays in the caller's namespace; only the content
    // switches.
    const TypeInfo* registered = RemotableTypeRegistry::instance().find(typeid(*this));
    writeContent(xml, registered ? registered->xmlNamespace : ns);
    xml.writeEndElement();
}

QString Remotable::toXml(const QString& ns, const QString& name) const
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument();
    writeXml(xml, ns, name);
    xml.writeEndDocument();
    return text;
}

void Remotable::writeContent(QXmlStreamWriter& xml, const QString& ns) const
{
    for (const PropertyInfo* p : properties().all()) {
        // An unassigned property is skipped entirely, while one assigned an empty value still
        // writes an empty element.
        const Field& field = p->field(*this);
        if (!field.specified())
            continue;
        field.writeXml(xml, ns, p->name,
                       p->isArray
                           ? RemotableTypeRegistry::instance().arrayItemName(typeid(*this), p->name)
                           : QString());
    }
}

QString XSDateTime::toXmlText() const
{
    if (!m_value.isValid())
        return {};
    return m_value.toString(Qt::ISODateWithMs);
}

// Replaces the property walk with bare text inside the element that writeXml opened; an invalid
// date-time leaves that element empty.
void XSDateTime::writeContent(QXmlStreamWriter& xml, const QString&) const
{
    xml.writeCharacters(toXmlText());
}

} // namespace soap
