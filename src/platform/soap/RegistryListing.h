#pragma once
// The registries as text, for an integrator checking a deployment: each interface on one line
// with its unit, operation count, namespace, SOAP action, encoding and style, then one line per
// operation (parameters with their types and namespaces, result, return name), then one line
// per registered type. Only what was registered is listed; nothing is read from a service.

#include <QString>

namespace soap {

class InvokableRegistry;
class RemotableTypeRegistry;

QString listRegistries(const InvokableRegistry& interfaces, const RemotableTypeRegistry& types);

} // namespace soap
