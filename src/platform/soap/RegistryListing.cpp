/*
 * Walks both registries in their stored order and writes plain text through one stream: the
 * interfaces with their operations indented below them, then a count line and the types. Missing
 * facts are shown by placeholders, "(none)" for an unset action or encoding, "?" for an undeclared
 * type and "..." for parameters left open. The registries are only read.
 */
#include "soap/RegistryListing.h"

#include "soap/InvokableRegistry.h"
#include "soap/RemotableTypeRegistry.h"

#include <QTextStream>

namespace soap {

namespace {

// Serves parameters and results alike: a result without a name starts directly with its type. A
// parameter smp with no type and the namespace urn:m gives "smp: ? {urn:m}".
QString describe(const Param& p)
{
    QString text = p.name.isEmpty() ? QString() : p.name + QStringLiteral(": ");
    text += p.xmlType.isEmpty() ? QStringLiteral("?") : p.xmlType;
    if (!p.xmlNamespace.isEmpty())
        text += QStringLiteral(" {%1}").arg(p.xmlNamespace);
    if (!p.arrayItemName.isEmpty())
        text += QStringLiteral(" [ArrayItemName=\"%1\"]").arg(p.arrayItemName);
    return text;
}

QString kindName(TypeInfo::Kind kind)
{
    switch (kind) {
    case TypeInfo::Kind::Class:
        return QStringLiteral("class");
    case TypeInfo::Kind::Element:
        return QStringLiteral("element");
    case TypeInfo::Kind::Array:
        return QStringLiteral("array");
    case TypeInfo::Kind::Enumeration:
        return QStringLiteral("enum");
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return {};
}

} // namespace

QString listRegistries(const InvokableRegistry& interfaces, const RemotableTypeRegistry& types)
{
    QString text;
    QTextStream out(&text);
    for (const InterfaceInfo& i : interfaces.interfaces()) {
        out << i.qualifiedName() << ' ' << i.operations.size() << " operations"
            << " namespace=" << i.ns
            << " action=" << (i.soapAction.isEmpty() ? QStringLiteral("(none)") : i.soapAction)
            << " encoding=" << (i.encoding.isEmpty() ? QStringLiteral("(none)") : i.encoding)
            << " style=" << (i.style == Style::Document ? "document" : "rpc") << '\n';
        for (const Method& m : i.operations) {
            QStringList params;
            for (const Param& p : m.parameters)
                params << describe(p);
            // The marker joins the list as a last parameter, so the separators come out right:
            // "(a: ?, ...)" with one declared parameter, "(...)" with none.
            if (!m.complete)
                params << QStringLiteral("...");
            out << "  " << m.name << '(' << params.join(QStringLiteral(", ")) << ')';
            if (m.result)
                out << " -> " << describe(*m.result);
            if (!m.returnName.isEmpty())
                out << ' ' << InterfaceInfo::returnNameText(m);
            out << '\n';
        }
    }
    out << "types " << types.types().size() << '\n';
    for (const TypeInfo& t : types.types()) {
        out << "  " << t.unit << ' ' << kindName(t.kind) << ' ' << t.xmlName << " {"
            << t.xmlNamespace << "} " << t.cppName;
        // Kind-specific details follow the common columns: brackets for an array, the value names
        // for an enumeration, then one entry per array property that has an item name.
        if (t.kind == TypeInfo::Kind::Array)
            out << "[]";
        if (t.kind == TypeInfo::Kind::Enumeration)
            out << " (" << t.enumValues.join(QStringLiteral(", ")) << ')';
        for (const auto& [property, item] : t.arrayItemNames)
            out << ' ' << property << "[ArrayItemName=\"" << item << "\"]";
        out << '\n';
    }
    // The stream writes into text, so anything it still holds must be flushed before text is
    // returned.
    out.flush();
    return text;
}

} // namespace soap
