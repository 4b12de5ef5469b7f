#pragma once
// What wsdl2classes reads from a WSDL 1.1 document or an XML schema: the complex types (with
// their base type and elements), arrays, enumerations, global elements, and the port types'
// operations with the binding's style and SOAP actions.

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace wsdl {

inline const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct QName
{
    QString ns;
    QString name;
    bool isEmpty() const { return name.isEmpty(); }
    bool operator==(const QName&) const = default;
};

struct Member
{
    QString name;
    QName type;
    bool many = false; // maxOccurs above 1
};

struct Type
{
    enum class Kind { Complex, Array, Enumeration };
    Kind kind = Kind::Complex;
    QName name;
    QName base;                  // complex: the type it extends
    std::vector<Member> members; // complex: its elements, in order
    Member item;                 // array: the item element (name and type)
    QStringList values;          // enumeration
};

struct Element
{
    QName name;
    QName type;                  // empty for an element with an anonymous complex type
    std::vector<Member> members; // of the anonymous complex type (operation wrappers)
};

struct Operation
{
    QString name;
    QString soapAction;
    std::vector<Member> parameters;
    std::optional<Member> result;
};

struct Service
{
    QString name; // the port type
    QString ns;   // target namespace
    bool document = true;
    QString encoding;
    std::vector<Operation> operations;
};

struct Document
{
    QString targetNamespace;
    QString encoding;
    std::vector<Type> types;
    std::vector<Element> elements;
    std::vector<Service> services;

    const Type* type(const QName& name) const;
    const Element* element(const QName& name) const;
};

// Reads a .wsdl or .xsd file; raises ReadError with the file and the reason.
Document read(const QString& path);

} // namespace wsdl
