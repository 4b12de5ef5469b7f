/*
 * Turns a parsed WSDL document into the text of a C++ header and source pair. generate() makes one
 * Writer, whose run() builds the header and then the source; both walk the same types, elements
 * and services through shared helpers, so a name or field type comes out the same in each. field()
 * maps a WSDL member to its C++ wrapper and adds to the shared warnings along the way. The order
 * of output matters: declarations come before uses, and classes come after their bases.
 */
#include "Generator.h"

#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <utility>

namespace wsdl {

namespace {

// One row of the type table: xml is a local name in the XML Schema namespace, and cpp is pasted as
// it stands into the generated code.
struct Builtin
{
    const char* xml;
    const char* cpp;
};

// XML schema types and the C++ value each is held in; date-times are owned objects.
constexpr Builtin kBuiltins[] = {
    {"string", "QString"},
    {"normalizedString", "QString"},
    {"token", "QString"},
    {"anyURI", "QString"},
    {"QName", "QString"},
    {"anyType", "QString"},
    {"int", "qint32"},
    {"short", "qint32"},
    {"byte", "qint32"},
    {"unsignedShort", "qint32"},
    {"long", "qint64"},
    {"unsignedInt", "qint64"},
    {"integer", "qint64"},
    {"unsignedByte", "quint8"},
    {"boolean", "bool"},
    {"double", "double"},
    {"float", "double"},
    {"decimal", "double"},
    {"base64Binary", "QByteArray"},
    {"dateTime", "soap::XSDateTime"},
    {"date", "soap::XSDateTime"},
    {"time", "soap::XSDateTime"},
};

// Words identifier() must not emit bare. The set also holds int32_t, which is a type name and not
// a keyword.
const QSet<QString>& keywords()
{
    static const QSet<QString> k{
        "alignas",  "auto",      "bool",     "break",    "case",    "catch",     "char",
        "class",    "const",     "continue", "default",  "delete",  "do",        "double",
        "else",     "enum",      "explicit", "export",   "extern",  "false",     "float",
        "for",      "friend",    "goto",     "if",       "inline",  "int",       "long",
        "mutable",  "namespace", "new",      "operator", "private", "protected", "public",
        "register", "return",    "short",    "signed",   "sizeof",  "static",    "struct",
        "switch",   "template",  "this",     "throw",    "true",    "try",       "typedef",
        "typename", "union",     "unsigned", "using",    "virtual", "void",      "volatile",
        "while",    "and",       "or",       "not",      "xor",     "int32_t"};
    return k;
}

// Makes a C++ name from an XML one: "get-item" gives "get_item", "2nd" gives "_2nd", "class" gives
// "class_" and an empty name gives "_". Different names can meet, as "a-b" and "a.b" both give
// "a_b".
QString identifier(const QString& xml)
{
    QString id;
    // The conditional operator binds last, so the whole test chooses between c and the underscore.
    // The limit of 128 is needed because isLetterOrNumber also accepts accented letters.
    for (QChar c : xml)
        id += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' ? c : QChar(u'_');
    if (id.isEmpty() || id.front().isDigit())
        id.prepend(u'_');
    if (keywords().contains(id))
        id += u'_';
    return id;
}

// Makes a C++ string literal. Backslashes are doubled first; done second, that step would also
// double the ones put before quotes.
QString quoted(const QString& text)
{
    QString q = text;
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + q + u'"';
}

// Null means the type is outside the XML Schema namespace and must be looked up in the document. A
// schema type missing from the table, such as "duration", is held as QString.
const char* builtin(const QName& type)
{
    if (type.ns != kXsd)
        return nullptr;
    for (const Builtin& b : kBuiltins) {
        if (type.name == QLatin1String(b.xml))
            return b.cpp;
    }
    return "QString";
}

// Keeps a reference to the document, and classesInOrder() and elementClasses() return pointers
// into it, so the document must stay alive and unchanged during run().
class Writer
{
public:
    Writer(const Document& doc, const QString& unit, bool document)
        : m_doc(doc), m_unit(identifier(unit)), m_unitName(unit), m_document(document)
    {
        // The first service decides the style for the whole unit; the document argument counts
        // only when there are no services.
        if (!doc.services.empty())
            m_document = doc.services.front().document;
    }

    Generated run()
    {
        Generated g;
        g.header = header();
        g.source = source();
        // Taken last, because field() adds warnings while both texts are being written.
        g.warnings = m_warnings;
        return g;
    }

private:
    // In document style the suffix leaves the plain name free for the element class: an element
    // Pedido of type Pedido becomes class Pedido derived from Pedido2. Enumerations and arrays are
    // named without it.
    QString className(const QName& type) const
    {
        return identifier(type.name) + (m_document ? QStringLiteral("2") : QString());
    }
    // The leading colons make the name resolve from the global namespace, so a class member of the
    // same name cannot hide the type.
    QString qualified(const QString& name) const
    {
        return QStringLiteral("::%1::%2").arg(m_unit, name);
    }

    // The C++ field type of a member, and the item element when it is an array.
    std::pair<QString, QString> field(const Member& m)
    {
        // A single int gives soap::Value<qint32> and a repeated one soap::ValueArray<qint32>; a
        // dateTime gives soap::Object or soap::Array of soap::XSDateTime instead.
        if (const char* cpp = builtin(m.type)) {
            const QString t = QString::fromLatin1(cpp);
            if (t == QLatin1String("soap::XSDateTime"))
                return {(m.many ? "soap::Array<" : "soap::Object<") + t + '>', m.name};
            return {(m.many ? "soap::ValueArray<" : "soap::Value<") + t + '>', m.name};
        }
        const Type* t = m_doc.type(m.type);
        if (!t) {
            // An unknown type does not stop the generation: the member becomes text and the caller
            // gets a warning.
            m_warnings << QStringLiteral("the type %1 of %2 is not defined; written as text")
                              .arg(m.type.name, m.name);
            return {m.many ? "soap::ValueArray<QString>" : "soap::Value<QString>", m.name};
        }
        switch (t->kind) {
        case Type::Kind::Complex:
            return {(m.many ? "soap::Array<" : "soap::Object<") + qualified(className(t->name)) +
                        '>',
                    t->name.name};
        case Type::Kind::Enumeration:
            if (m.many) {
                m_warnings << QStringLiteral("the list %1 of enumeration values is written as "
                                             "text")
                                  .arg(m.name);
                return {"soap::ValueArray<QString>", t->name.name};
            }
            // A single enumeration value is no array, so the item element stays empty.
            return {"soap::Enum<" + qualified(identifier(t->name.name)) + '>', {}};
        case Type::Kind::Array:
            // A member of an array type becomes a repeated field of the array's item, and its own
            // name and many flag are dropped. An array of xsd:int whose item is called "n" gives
            // soap::ValueArray<qint32> and "n". An array of arrays flattens to the innermost item.
            return field(Member{t->item.name, t->item.type, true});
        }
        return {};
    }

    // Complex types, each after its base.
    std::vector<const Type*> classesInOrder()
    {
        std::vector<const Type*> ordered;
        QSet<QString> done;
        // Depth-first walk that appends a type after its base: if B extends A and B is listed
        // first, the result is still A, B.
        std::function<void(const Type&)> visit = [&](const Type& t) {
            const QString key = t.name.ns + u'#' + t.name.name;
            if (done.contains(key))
                return;
            // Marked before the base is visited, so a circular chain of bases ends instead of
            // recursing for ever.
            done.insert(key);
            // A base the document does not define is passed over here, and baseClass() then falls
            // back to soap::Remotable.
            if (const Type* base = t.base.isEmpty() ? nullptr : m_doc.type(t.base))
                visit(*base);
            ordered.push_back(&t);
        };
        for (const Type& t : m_doc.types) {
            if (t.kind == Type::Kind::Complex)
                visit(t);
        }
        return ordered;
    }

    // Global elements of a complex type: the element classes of document style.
    std::vector<const Element*> elementClasses() const
    {
        std::vector<const Element*> found;
        if (!m_document)
            return found;
        for (const Element& e : m_doc.elements) {
            // Elements without a type, or with one that is not complex, are left out. Callers rely
            // on this when they dereference m_doc.type(e->type) without a check.
            const Type* t = e.type.isEmpty() ? nullptr : m_doc.type(e.type);
            if (t && t->kind == Type::Kind::Complex)
                found.push_back(&e);
        }
        return found;
    }

    QString baseClass(const Type& t) const
    {
        const Type* base = t.base.isEmpty() ? nullptr : m_doc.type(t.base);
        return base ? qualified(className(base->name)) : QStringLiteral("soap::Remotable");
    }

    QString header()
    {
        QString text;
        QTextStream out(&text);
        out << "#pragma once\n// Written by wsdl2classes from the service's WSDL; edit the WSDL "
               "and "
               "write it again.\n\n"
            << "#include \"soap/InvokableRegistry.h\"\n#include \"soap/Remotable.h\"\n\n"
            << "#include <QByteArray>\n#include <QString>\n#include <QStringList>\n\n"
            << "#include <memory>\n#include <vector>\n\nnamespace " << m_unit << " {\n\n";
        // Every class is declared up front, so the array aliases and properties below can name
        // classes defined further down, including ones that refer to each other.
        for (const Type* t : classesInOrder())
            out << "class " << className(t->name) << ";\n";
        for (const Element* e : elementClasses())
            out << "class " << identifier(e->name.name) << ";\n";
        out << '\n';
        for (const Type& t : m_doc.types) {
            if (t.kind != Type::Kind::Enumeration)
                continue;
            QStringList values;
            QSet<QString> used;
            for (const QString& v : t.values) {
                QString id = identifier(v);
                // Enumerators must differ even where their XML values collapse: "a-b" and "a.b"
                // become a_b and a_b_. The values keep document order, which source() follows in
                // xmlNames(), so an enumerator's position finds its XML text.
                while (used.contains(id))
                    id += u'_';
                used.insert(id);
                values << id;
            }
            out << "enum class " << identifier(t.name.name) << " { " << values.join(", ")
                << " };\nconst QStringList& xmlNames(" << identifier(t.name.name) << ");\n\n";
        }
        for (const Type& t : m_doc.types) {
            if (t.kind != Type::Kind::Array)
                continue;
            // field() returns the property wrapper, which is rewritten into a plain vector.
            // soap::ValueArray<qint32> becomes std::vector<qint32>; soap::Array of a class becomes
            // a vector of unique_ptr, which opens one more bracket and so needs the extra closing
            // one.
            const QString item = field(Member{t.item.name, t.item.type, true}).first;
            out << "// " << t.name.name << ": a dynamic array of " << t.item.type.name
                << ".\nusing " << identifier(t.name.name) << " = "
                << QString(item)
                       .replace("soap::Array<", "std::vector<std::unique_ptr<")
                       .replace("soap::ValueArray<", "std::vector<")
                << (item.startsWith("soap::Array<") ? ">" : "") << ";\n\n";
        }
        for (const Type* t : classesInOrder()) {
            out << "class " << className(t->name) << " : public " << baseClass(*t) << "\n{\n";
            for (const Member& m : t->members) {
                QString name = identifier(m.name);
                // C++ reserves the class's own name for its constructors, so such a member gets an
                // underscore. source() repeats this rule, and the two must stay in step or the
                // property table names a field that does not exist.
                if (name == className(t->name))
                    name += u'_';
                out << "    SOAP_PROPERTY(" << field(m).first << ", " << name << ")\n";
            }
            out << "\npublic:\n    static const soap::PropertyTable& propertyTable();\n"
                   "    const soap::PropertyTable& properties() const override { return "
                   "propertyTable(); }\n};\n\n";
        }
        for (const Element* e : elementClasses()) {
            // The element class adds nothing to its type's class. It can use the unqualified name
            // because all classes were written above in the same namespace.
            out << "class " << identifier(e->name.name) << " : public "
                << className(m_doc.type(e->type)->name) << "\n{\n};\n\n";
        }
        for (const Service& s : m_doc.services) {
            out << "class " << identifier(s.name)
                << " : public soap::Invokable\n{\npublic:\n    static "
                   "std::vector<soap::Method> methods();\n};\n\n";
        }
        out << "// Registers the unit's interfaces and types with the SOAP runtime.\nvoid "
               "registra();\n\n} // namespace "
            << m_unit << '\n';
        return text;
    }

    QString xmlTypeName(const QName& type) const { return type.name; }

    // Writes one soap::Param initialiser: name, type, namespace and array item name. The namespace
    // stays empty for XML Schema types and in document style, where writeRegistration() emits it
    // in separate calls.
    QString param(const Member& m, bool withNamespace) const
    {
        QString ns;
        QString item;
        if (withNamespace && m.type.ns != kXsd)
            ns = m.type.ns;
        if (const Type* t = m_doc.type(m.type); t && t->kind == Type::Kind::Array)
            item = t->item.name;
        return QStringLiteral("soap::Param{%1, %2, %3, %4}")
            .arg(quoted(m.name), quoted(xmlTypeName(m.type)), quoted(ns), quoted(item));
    }

    // Finds one SOAPAction pattern that fits the whole service: "urn:x#Get" for Get and
    // "urn:x#Put" for Put give "urn:x#%operationName%". If one action does not end in its
    // operation's name, or the prefixes differ, the result is empty and the caller registers no
    // pattern.
    static QString actionPattern(const Service& s)
    {
        QString prefix;
        bool first = true;
        for (const Operation& op : s.operations) {
            if (!op.soapAction.endsWith(op.name))
                return {};
            const QString p = op.soapAction.left(op.soapAction.size() - op.name.size());
            if (!first && p != prefix)
                return {};
            prefix = p;
            first = false;
        }
        // False for a service without operations, which therefore gets no pattern.
        bool anyAction = std::any_of(s.operations.begin(), s.operations.end(),
                                     [](const Operation& op) { return !op.soapAction.isEmpty(); });
        return anyAction ? prefix + QStringLiteral("%operationName%") : QString();
    }

    // Writes the methods() body as one initialiser list, with an operation's parameters in
    // document order. An operation without a result gets std::nullopt in that place.
    void writeMethods(QTextStream& out, const Service& s)
    {
        out << "std::vector<soap::Method> " << identifier(s.name) << "::methods()\n{\n"
            << "    return {\n";
        for (const Operation& op : s.operations) {
            QStringList params;
            for (const Member& p : op.parameters)
                params << param(p, !s.document);
            out << "        soap::Method{" << quoted(op.name) << ", {" << params.join(", ")
                << "}, true, "
                << (op.result ? param(*op.result, !s.document) : QStringLiteral("std::nullopt"))
                << ", {}},\n";
        }
        out << "    };\n}\n\n";
    }

    // Writes registra(), with interfaces first, then arrays and enumerations, classes, elements
    // and array item names. Element and item name calls refer to classes that were registered
    // before them.
    void writeRegistration(QTextStream& out)
    {
        out << "void registra()\n{\n    const QString unidade = " << quoted(m_unitName)
            << ";\n    auto& registro = soap::InvokableRegistry::instance();\n"
               "    auto& tipos = soap::RemotableTypeRegistry::instance();\n";
        for (const Service& s : m_doc.services) {
            const QString i = identifier(s.name);
            out << "    registro.registerInterface<" << i << ">(unidade, " << quoted(s.name) << ", "
                << quoted(s.ns) << ", " << quoted(s.encoding) << ");\n";
            const QString pattern = actionPattern(s);
            if (!pattern.isEmpty())
                out << "    registro.registerDefaultSoapAction<" << i << ">(" << quoted(pattern)
                    << ");\n";
            // Everything below in this loop is for document style; a call that every service needs
            // must go above this line.
            if (!s.document)
                continue;
            out << "    registro.registerInvokeOptions<" << i << ">(soap::Style::Document);\n";
            for (const Operation& op : s.operations) {
                if (op.result)
                    out << "    registro.registerReturnName<" << i << ">(" << quoted(op.name)
                        << ", " << quoted(op.result->name) << ");\n";
                // Gives the item element name when the type is an array, and an empty string
                // otherwise.
                auto item = [&](const Member& m) {
                    const Type* t = m_doc.type(m.type);
                    return t && t->kind == Type::Kind::Array ? t->item.name : QString();
                };
                for (const Member& p : op.parameters) {
                    // XML Schema types need no namespace of their own on the wire here, just as
                    // param() leaves theirs empty.
                    if (p.type.ns == kXsd)
                        continue;
                    out << "    registro.registerParamNamespace<" << i << ">(" << quoted(op.name)
                        << ", " << quoted(p.name) << ", " << quoted(p.type.ns) << ", "
                        << quoted(item(p)) << ");\n";
                }
                if (op.result && op.result->type.ns != kXsd)
                    out << "    registro.registerResultNamespace<" << i << ">(" << quoted(op.name)
                        << ", " << quoted(op.result->type.ns) << ", " << quoted(item(*op.result))
                        << ");\n";
            }
        }
        for (const Type& t : m_doc.types) {
            if (t.kind == Type::Kind::Array) {
                QString item = field(Member{t.item.name, t.item.type, true}).first;
                // Strips the wrapper to leave the item type: soap::ValueArray<qint32> is cut after
                // the first bracket to "qint32>", and dropping the last character gives "qint32".
                item = item.mid(item.indexOf(u'<') + 1).chopped(1);
                out << "    tipos.registerArray<" << item << ">(unidade, " << quoted(t.name.name)
                    << ", " << quoted(t.name.ns) << ");\n";
            } else if (t.kind == Type::Kind::Enumeration) {
                out << "    tipos.registerEnum<" << identifier(t.name.name) << ">(unidade, "
                    << quoted(t.name.name) << ", " << quoted(t.name.ns) << ");\n";
            }
        }
        for (const Type* t : classesInOrder()) {
            const QString base = baseClass(*t);
            // The default base is left out of the template arguments; a class with a base from the
            // document names it as the second one.
            out << "    tipos.registerClass<" << className(t->name)
                << (base == QLatin1String("soap::Remotable") ? QString() : ", " + base)
                << ">(unidade, " << quoted(t->name.name) << ", " << quoted(t->name.ns) << ");\n";
        }
        for (const Element* e : elementClasses()) {
            out << "    tipos.registerElement<" << identifier(e->name.name) << ", "
                << className(m_doc.type(e->type)->name) << ">(unidade, " << quoted(e->name.name)
                << ", " << quoted(e->name.ns) << ");\n";
        }
        for (const Type* t : classesInOrder()) {
            for (const Member& m : t->members) {
                const Type* array = m_doc.type(m.type);
                // The item name comes from the array type, while the call is keyed by the class
                // and the member's XML name, so two members of one array type get a call each.
                if (array && array->kind == Type::Kind::Array)
                    out << "    tipos.registerArrayItemName<" << className(t->name) << ">("
                        << quoted(m.name) << ", " << quoted(array->item.name) << ");\n";
            }
        }
        out << "}\n";
    }

    QString source()
    {
        QString text;
        QTextStream out(&text);
        // The include uses the unit name as given and the namespace its identifier form: "my-unit"
        // gives my-unit.h and namespace my_unit.
        out << "// Written by wsdl2classes from the service's WSDL; edit the WSDL and write it "
               "again.\n\n#include \""
            << m_unitName << ".h\"\n\n#include \"soap/RemotableTypeRegistry.h\"\n\nnamespace "
            << m_unit << " {\n\n";
        for (const Type& t : m_doc.types) {
            if (t.kind != Type::Kind::Enumeration)
                continue;
            QStringList values;
            for (const QString& v : t.values)
                values << quoted(v);
            out << "const QStringList& xmlNames(" << identifier(t.name.name)
                << ")\n{\n    static const QStringList names{" << values.join(", ")
                << "};\n    return names;\n}\n\n";
        }
        for (const Type* t : classesInOrder()) {
            const QString c = className(t->name);
            QStringList props;
            for (const Member& m : t->members) {
                // Has to produce the same name as header() does for this member.
                QString name = identifier(m.name);
                if (name == c)
                    name += u'_';
                // The XML name and the C++ name go in separately, because identifier() may have
                // changed the latter: "unit-price" pairs with Funit_price.
                props
                    << QStringLiteral("soap::property(%1, &%2::F%3)").arg(quoted(m.name), c, name);
            }
            const QString base = baseClass(*t);
            // The table is a local static that takes the base's propertyTable() as its first
            // argument, so the base table is built on demand whatever the order of source files.
            out << "const soap::PropertyTable& " << c << "::propertyTable()\n{\n"
                << "    static const soap::PropertyTable table(" << base << "::propertyTable(), {"
                << props.join(", ") << "});\n    return table;\n}\n\n";
        }
        for (const Service& s : m_doc.services)
            writeMethods(out, s);
        writeRegistration(out);
        out << "\n} // namespace " << m_unit << '\n';
        return text;
    }

    const Document& m_doc;
    // Identifier form of the unit name, used for the namespace and for qualified type names.
    QString m_unit;
    // The unit name as the caller gave it, used for the include and for the registration calls.
    QString m_unitName;
    bool m_document;
    QStringList m_warnings;
};

} // namespace

// The Writer is a temporary that lives until run() has returned, and the result holds its own
// text, so it does not depend on the document afterwards.
Generated generate(const Document& doc, const QString& unit, bool document)
{
    return Writer(doc, unit, document).run();
}

} // namespace wsdl
