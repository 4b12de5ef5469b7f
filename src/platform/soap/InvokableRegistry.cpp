/*
 * Keeps the interfaces in one vector in registration order and answers every lookup by scanning it
 * from the front. Adding an entry checks it against those already held; the later registration
 * steps reach their target through a chain, parameter to operation to interface, and change it in
 * place. Lookups for callers return pointers into the same vector, so a pointer must not be kept
 * across an add or a removal. Const lookups report a miss as null, the registration chain as a
 * RegistryError.
 */
#include "soap/InvokableRegistry.h"

#include <algorithm>

namespace soap {

namespace {

std::string text(const QString& s)
{
    return s.toStdString();
}

} // namespace

// Each entry has complete = false and no parameters, so a listing shows it as name(...) and a
// parameter step for it raises until parameters are declared.
std::vector<Method> methodsNamed(std::initializer_list<const char*> names)
{
    std::vector<Method> methods;
    methods.reserve(names.size());
    for (const char* name : names)
        methods.push_back(Method{QString::fromUtf8(name), {}, false, std::nullopt, {}});
    return methods;
}

const Method* InterfaceInfo::operation(const QString& operationName) const
{
    for (const Method& m : operations) {
        if (m.name == operationName)
            return &m;
    }
    return nullptr;
}

QString InterfaceInfo::returnNameText(const Method& method)
{
    if (method.returnName.isEmpty())
        return {};
    return QStringLiteral("[ReturnName=\"%1\"]").arg(method.returnName);
}

// The function-local static is built on first use, so code that registers during static
// initialization still finds a constructed registry.
InvokableRegistry& InvokableRegistry::instance()
{
    static InvokableRegistry registry;
    return registry;
}

void InvokableRegistry::add(InterfaceInfo info)
{
    // All checks run before the append, so a refused interface leaves the registry as it was.
    for (const InterfaceInfo& existing : m_interfaces) {
        if (existing.qualifiedName() == info.qualifiedName())
            throw RegistryError("soap: the interface " + text(info.qualifiedName()) +
                                " is registered already");
        if (existing.type == info.type)
            throw RegistryError("soap: the C++ type of " + text(info.qualifiedName()) +
                                " is registered already as " + text(existing.qualifiedName()));
    }
    // Operation lookups stop at the first match, so a second operation of the same name could
    // never be reached.
    std::vector<QString> seen;
    for (const Method& m : info.operations) {
        if (std::find(seen.begin(), seen.end(), m.name) != seen.end())
            throw RegistryError("soap: the interface " + text(info.qualifiedName()) +
                                " declares the operation " + text(m.name) + " twice");
        seen.push_back(m.name);
    }
    m_interfaces.push_back(std::move(info));
}

void InvokableRegistry::unregisterUnit(const QString& unit)
{
    std::erase_if(m_interfaces, [&](const InterfaceInfo& i) { return i.unit == unit; });
}

// With 5 entries and a mark of 3, entries 3 and 4 go; a mark at or past the end changes nothing. A
// mark taken from count() fits only while no earlier entry has been removed, since removal shifts
// the positions.
void InvokableRegistry::truncate(std::size_t count)
{
    // Erasing is used because resize() would need a default constructor, which std::type_index
    // denies to InterfaceInfo.
    if (count < m_interfaces.size())
        m_interfaces.erase(m_interfaces.begin() + static_cast<std::ptrdiff_t>(count),
                           m_interfaces.end());
}

void InvokableRegistry::clear()
{
    m_interfaces.clear();
}

std::vector<const InterfaceInfo*> InvokableRegistry::findAll(const QString& name) const
{
    std::vector<const InterfaceInfo*> found;
    for (const InterfaceInfo& i : m_interfaces) {
        if (i.name == name || i.qualifiedName() == name)
            found.push_back(&i);
    }
    return found;
}

const InterfaceInfo* InvokableRegistry::find(const QString& name) const
{
    std::vector<const InterfaceInfo*> found = findAll(name);
    // If units A and B both declare ISMP, "ISMP" finds two entries and raises, listing "A.ISMP,
    // B.ISMP"; "B.ISMP" finds one.
    if (found.size() > 1) {
        std::string units;
        for (const InterfaceInfo* i : found)
            units += (units.empty() ? "" : ", ") + text(i->qualifiedName());
        throw RegistryError("soap: the interface name " + text(name) +
                            " is ambiguous; qualify it with its unit: " + units);
    }
    return found.empty() ? nullptr : found.front();
}

const InterfaceInfo* InvokableRegistry::find(std::type_index type) const
{
    for (const InterfaceInfo& i : m_interfaces) {
        if (i.type == type)
            return &i;
    }
    return nullptr;
}

InterfaceInfo& InvokableRegistry::entry(std::type_index type)
{
    for (InterfaceInfo& i : m_interfaces) {
        if (i.type == type)
            return i;
    }
    throw RegistryError(std::string("soap: the interface ") + type.name() +
                        " has not been registered");
}

Method& InvokableRegistry::method(std::type_index type, const QString& operation)
{
    InterfaceInfo& i = entry(type);
    for (Method& m : i.operations) {
        if (m.name == operation)
            return m;
    }
    throw RegistryError("soap: the interface " + text(i.qualifiedName()) + " has no operation " +
                        text(operation));
}

Param& InvokableRegistry::param(std::type_index type, const QString& operation,
                                const QString& parameter)
{
    // An unknown interface or operation raises here, before the parameter is looked for.
    Method& m = method(type, operation);
    for (Param& p : m.parameters) {
        if (p.name == parameter)
            return p;
    }
    throw RegistryError("soap: the operation " + text(operation) + " declares no parameter " +
                        text(parameter));
}

} // namespace soap
