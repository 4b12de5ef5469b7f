/*
 * Turns a WSDL 1.1 or XML schema file into a Document. The XML is first loaded whole into a tree
 * of nodes, because messages, port types and bindings refer to each other by name and need lookups
 * in both directions. Schemas are then read into types and elements, and after them the SOAP
 * bindings into services, since a document style message is expanded through the elements already
 * stored. The tree lives only as long as the read; the result holds its own copies. Failures to
 * open, parse or recognise the file are raised as ReadError.
 */
#include "Wsdl.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <memory>

namespace wsdl {

namespace {

const QString kWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kSoap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
const QString kSoap12 = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap12/");
const QString kSoapEnc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");

// A small tree of the document, with the namespace prefixes in scope at each element, so
// attribute values such as type="tns:Carga" can be resolved.
struct Node
{
    QString ns;
    QString name;
    QXmlStreamAttributes attributes;
    // Own declarations plus those inherited from the enclosing elements; the default namespace is
    // kept under the empty prefix.
    QHash<QString, QString> prefixes;
    std::vector<std::unique_ptr<Node>> children;

    QString attribute(const char* local) const
    {
        // The empty namespace matches only unprefixed attributes; an absent one gives an empty
        // string, which callers treat as "not given".
        return attributes.value(QString(), QString::fromLatin1(local)).toString();
    }
    bool is(const QString& namespaceUri, const char* local) const
    {
        return ns == namespaceUri && name == QLatin1String(local);
    }
    std::vector<const Node*> all(const QString& namespaceUri, const char* local) const
    {
        std::vector<const Node*> found;
        for (const auto& c : children) {
            if (c->is(namespaceUri, local))
                found.push_back(c.get());
        }
        return found;
    }
    const Node* first(const QString& namespaceUri, const char* local) const
    {
        auto found = all(namespaceUri, local);
        return found.empty() ? nullptr : found.front();
    }
    // Splits a prefixed value and looks its prefix up in this node's scope, so it must be called
    // on the element that carries the attribute. With tns bound to urn:x, "tns:Carga" gives
    // {urn:x, Carga}; a value without a colon takes the default namespace, and an undeclared
    // prefix gives an empty namespace.
    QName resolve(const QString& value) const
    {
        if (value.isEmpty())
            return {};
        const qsizetype colon = value.indexOf(u':');
        const QString prefix = colon < 0 ? QString() : value.left(colon);
        return {prefixes.value(prefix), colon < 0 ? value : value.mid(colon + 1)};
    }
};

// Builds the tree with a stack of the elements still open: a start tag attaches its node to the
// top of the stack and pushes it, an end tag pops it.
std::unique_ptr<Node> parse(const QString& path, QString& encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError((path + QStringLiteral(": ") + file.errorString()).toStdString());
    QXmlStreamReader xml(&file);
    std::unique_ptr<Node> root;
    std::vector<Node*> open;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument) {
            // Stays empty when the XML declaration names no encoding; read() then supplies the
            // default.
            encoding = xml.documentEncoding().toString();
        } else if (token == QXmlStreamReader::StartElement) {
            auto node = std::make_unique<Node>();
            node->ns = xml.namespaceUri().toString();
            node->name = xml.name().toString();
            node->attributes = xml.attributes();
            // The parent's prefixes are copied first so that the element's own declarations,
            // inserted next, override them.
            if (!open.empty())
                node->prefixes = open.back()->prefixes;
            for (const auto& d : xml.namespaceDeclarations())
                node->prefixes.insert(d.prefix().toString(), d.namespaceUri().toString());
            // Taken before the move hands ownership to the parent or to root; the node itself
            // stays at the same heap address, so the stack's pointers remain valid.
            Node* raw = node.get();
            if (open.empty())
                root = std::move(node);
            else
                open.back()->children.push_back(std::move(node));
            open.push_back(raw);
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        }
    }
    // The loop also ends on malformed XML, so this check is what keeps a half-built tree from
    // being returned.
    if (xml.hasError())
        throw ReadError(QStringLiteral("%1:%2: %3")
                            .arg(path)
                            .arg(xml.lineNumber())
                            .arg(xml.errorString())
                            .toStdString());
    return root;
}

bool isMany(const Node& element)
{
    const QString max = element.attribute("maxOccurs");
    // "unbounded" needs its own test because toInt() gives 0 for text that is no number. A missing
    // maxOccurs also gives 0 and so counts as single, which agrees with the schema default of 1.
    return max == QLatin1String("unbounded") || max.toInt() > 1;
}

std::vector<Member> sequenceMembers(const Node& parent)
{
    std::vector<Member> members;
    for (const char* group : {"sequence", "all", "choice"}) {
        for (const Node* s : parent.all(kXsd, group)) {
            for (const Node* e : s->all(kXsd, "element")) {
                QString name = e->attribute("name");
                QName type = e->resolve(e->attribute("type"));
                if (name.isEmpty()) { // a reference to a global element
                    // The reference supplies both values: ref="tns:Carga" gives the member name
                    // Carga, and the type holds the element's qualified name.
                    type = e->resolve(e->attribute("ref"));
                    name = type.name;
                }
                // An element with neither a type nor an inline complex type, such as one with an
                // inline simple type, is read as a string. With an inline complex type the type
                // name stays empty.
                if (type.isEmpty() && !e->first(kXsd, "complexType"))
                    type = {kXsd, QStringLiteral("string")};
                members.push_back({name, type, isMany(*e)});
            }
        }
    }
    return members;
}

// A complex type that is an array: the SOAP-encoded restriction of soapenc:Array, or a type named
// ArrayOf... whose only element repeats.
std::optional<Member> arrayItem(const Node& complex, const QString& name)
{
    if (const Node* content = complex.first(kXsd, "complexContent")) {
        if (const Node* r = content->first(kXsd, "restriction")) {
            // Compared after resolving, so the prefix the file chose for the encoding namespace
            // does not matter.
            if (r->resolve(r->attribute("base")) == QName{kSoapEnc, QStringLiteral("Array")}) {
                for (const Node* a : r->all(kXsd, "attribute")) {
                    // This attribute is namespace-qualified, which attribute() does not match, so
                    // it is looked up directly.
                    QString arrayType =
                        a->attributes.value(kWsdl, QStringLiteral("arrayType")).toString();
                    // The brackets must go before the name is resolved: "tns:Carga[]" becomes
                    // "tns:Carga". Without them chop(0) leaves the text as it is.
                    arrayType.chop(arrayType.endsWith(QLatin1String("[]")) ? 2 : 0);
                    if (!arrayType.isEmpty()) {
                        const QName item = a->resolve(arrayType);
                        // No element name is given in this form, so the item takes the local name
                        // of its type.
                        return Member{item.name, item, true};
                    }
                }
            }
        }
    }
    const std::vector<Member> members = sequenceMembers(complex);
    if (name.startsWith(QLatin1String("ArrayOf")) && members.size() == 1 && members[0].many)
        return members[0];
    return std::nullopt;
}

void readSchema(const Node& schema, Document& doc)
{
    const QString ns = schema.attribute("targetNamespace");
    for (const Node* c : schema.all(kXsd, "complexType")) {
        Type t;
        t.name = {ns, c->attribute("name")};
        // Tested before the extension case because an encoded array also has a complexContent
        // child and would otherwise be stored as a plain complex type.
        if (auto item = arrayItem(*c, t.name.name)) {
            t.kind = Type::Kind::Array;
            t.item = *item;
        } else if (const Node* content = c->first(kXsd, "complexContent")) {
            if (const Node* ext = content->first(kXsd, "extension")) {
                t.base = ext->resolve(ext->attribute("base"));
                // Only the elements the extension adds; the inherited ones are reached through the
                // base name.
                t.members = sequenceMembers(*ext);
            }
        } else {
            t.members = sequenceMembers(*c);
        }
        doc.types.push_back(std::move(t));
    }
    for (const Node* s : schema.all(kXsd, "simpleType")) {
        const Node* r = s->first(kXsd, "restriction");
        if (!r || r->all(kXsd, "enumeration").empty())
            continue; // a restricted simple value is written as its base type
        Type t;
        t.kind = Type::Kind::Enumeration;
        t.name = {ns, s->attribute("name")};
        for (const Node* e : r->all(kXsd, "enumeration"))
            t.values << e->attribute("value");
        doc.types.push_back(std::move(t));
    }
    for (const Node* e : schema.all(kXsd, "element")) {
        Element element;
        element.name = {ns, e->attribute("name")};
        // Left empty when the element has no type attribute; messageMembers() relies on that to
        // recognise a wrapper.
        element.type = e->resolve(e->attribute("type"));
        if (const Node* anonymous = e->first(kXsd, "complexType"))
            element.members = sequenceMembers(*anonymous);
        doc.elements.push_back(std::move(element));
    }
}

// Looks for the SOAP 1.1 element first and falls back to SOAP 1.2; null means the node has
// neither.
const Node* soapChild(const Node& node, const char* local)
{
    const Node* found = node.first(kSoap, local);
    return found ? found : node.first(kSoap12, local);
}

// The parameters (or the result) an operation's message carries: the wrapper element's children
// in document style, the parts in RPC style.
std::vector<Member> messageMembers(const Document& doc, const Node& message, bool document)
{
    std::vector<Member> members;
    for (const Node* part : message.all(kWsdl, "part")) {
        const QName element = part->resolve(part->attribute("element"));
        if (document && !element.isEmpty()) {
            // An element without a named type is a wrapper and is replaced by its children: one
            // holding id and name yields two members, not one. An element with a named type stays
            // a single member, called after the part.
            if (const Element* e = doc.element(element); e && e->type.isEmpty())
                members.insert(members.end(), e->members.begin(), e->members.end());
            else if (e)
                members.push_back({part->attribute("name"), e->type, false});
        } else {
            members.push_back(
                {part->attribute("name"), part->resolve(part->attribute("type")), false});
        }
    }
    return members;
}

void readServices(const Node& definitions, Document& doc)
{
    // Keyed by local name, with pointers into the tree, so they are valid only while the
    // definitions node exists.
    QHash<QString, const Node*> messages;
    for (const Node* m : definitions.all(kWsdl, "message"))
        messages.insert(m->attribute("name"), m);
    for (const Node* binding : definitions.all(kWsdl, "binding")) {
        const Node* soapBinding = soapChild(*binding, "binding");
        if (!soapBinding)
            continue; // HTTP bindings carry no SOAP interface
        const QString portTypeName = binding->resolve(binding->attribute("type")).name;
        const Node* portType = nullptr;
        for (const Node* p : definitions.all(kWsdl, "portType")) {
            if (p->attribute("name") == portTypeName)
                portType = p;
        }
        if (!portType)
            throw ReadError(("binding of an unknown port type " + portTypeName).toStdString());
        Service service;
        service.name = portTypeName;
        service.ns = doc.targetNamespace;
        service.encoding = doc.encoding;
        // A missing style counts as document, the default in WSDL 1.1.
        service.document = soapBinding->attribute("style") != QLatin1String("rpc");
        // The binding holds the SOAP actions and the port type holds the messages, so the two are
        // joined by operation name. An operation the binding does not list gets an empty action.
        QHash<QString, QString> actions;
        for (const Node* op : binding->all(kWsdl, "operation")) {
            if (const Node* soapOp = soapChild(*op, "operation"))
                actions.insert(op->attribute("name"), soapOp->attribute("soapAction"));
        }
        for (const Node* op : portType->all(kWsdl, "operation")) {
            Operation operation;
            operation.name = op->attribute("name");
            operation.soapAction = actions.value(operation.name);
            // A direction the operation lacks, or a message name that is not found, gives an empty
            // list rather than an error, so a one-way operation ends up without a result.
            auto members = [&](const char* direction) {
                const Node* io = op->first(kWsdl, direction);
                const Node* message =
                    io ? messages.value(io->resolve(io->attribute("message")).name) : nullptr;
                return message ? messageMembers(doc, *message, service.document)
                               : std::vector<Member>{};
            };
            operation.parameters = members("input");
            const std::vector<Member> output = members("output");
            // Only the first output member becomes the result.
            if (!output.empty())
                operation.result = output.front();
            service.operations.push_back(std::move(operation));
        }
        doc.services.push_back(std::move(service));
    }
}

} // namespace

// Returns the first match, or null for a name the document does not define, such as a built-in
// schema type. The pointer goes into the vector, so adding types afterwards can invalidate it.
const Type* Document::type(const QName& name) const
{
    for (const Type& t : types) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

const Element* Document::element(const QName& name) const
{
    for (const Element& e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

Document read(const QString& path)
{
    Document doc;
    QString encoding;
    std::unique_ptr<Node> root = parse(path, encoding);
    if (!root)
        throw ReadError((path + QStringLiteral(": empty document")).toStdString());
    doc.encoding = encoding.isEmpty() ? QStringLiteral("utf-8") : encoding;
    // A bare schema has no bindings, so the document is returned with an empty list of services.
    if (root->is(kXsd, "schema")) {
        doc.targetNamespace = root->attribute("targetNamespace");
        readSchema(*root, doc);
        return doc;
    }
    if (!root->is(kWsdl, "definitions"))
        throw ReadError((path + QStringLiteral(": neither a WSDL 1.1 document nor an XML schema"))
                            .toStdString());
    doc.targetNamespace = root->attribute("targetNamespace");
    if (const Node* types = root->first(kWsdl, "types")) {
        // Each embedded schema applies its own targetNamespace to the names it defines, which can
        // differ from that of the definitions.
        for (const Node* schema : types->all(kXsd, "schema"))
            readSchema(*schema, doc);
    }
    // Must follow the schemas: messageMembers() looks up wrapper elements in doc, and any not yet
    // stored would contribute no parameters.
    readServices(*root, doc);
    return doc;
}

} // namespace wsdl
