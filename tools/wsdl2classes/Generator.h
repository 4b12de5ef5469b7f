#pragma once
// Writes the C++ of one service unit from what Wsdl.h read: a header with the data classes
// (soap::Remotable and SOAP_PROPERTY), enumerations, arrays and interfaces, and a source with the
// property tables, the interfaces' method type information and the unit's registration
// function `registra()`, in the order of the registration steps:
//
//   1-3  each interface with its namespace and encoding, default SOAP action, and (document
//        style) literal invocation;
//   4    document style: each operation's return element name, and the XML namespace (and item
//        name) of each parameter and result whose type is not the schema's own;
//   5    arrays and enumerations;
//   6    the classes: document style, the "2" class under the type's name and the class derived
//        from it under the element's name; RPC style, one class under the type's name;
//   7    the item element of each array property.
//
// Types the document does not define are written as text, with a warning.

#include "Wsdl.h"

#include <QString>
#include <QStringList>

namespace wsdl {

struct Generated
{
    QString header;
    QString source;
    QStringList warnings;
};

// `document` chooses the class naming when the file has no SOAP binding (a plain schema).
Generated generate(const Document& doc, const QString& unit, bool document);

} // namespace wsdl
