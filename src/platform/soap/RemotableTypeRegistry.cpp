/*
 * Keeps the registered types in one flat list, in registration order, and answers lookups by
 * scanning it from the front, so the earliest matching entry wins. Entries go in through add,
 * which refuses clashes first, and come out by unit, by mark or all at once. Item names for array
 * properties are attached afterwards to a class entry that is already in the list. Lookups hand
 * out pointers into the vector, so a pointer must not be kept across a later add or removal, which
 * can move or destroy the entries.
 */
#include "soap/RemotableTypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace soap {

namespace {

std::string text(const QString& s)
{
    return s.toStdString();
}

const char* kindName(TypeInfo::Kind kind)
{
    switch (kind) {
    case TypeInfo::Kind::Class:
        return "class";
    case TypeInfo::Kind::Element:
        return "element class";
    case TypeInfo::Kind::Array:
        return "array";
    case TypeInfo::Kind::Enumeration:
        return "enumeration";
    }
    return "type";
}

QString demangle(const char* mangled)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the buffer must go back through free,
    // not delete. When demangling fails, the mangled name is used instead.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

} // namespace

QString demangledName(const std::type_info& type)
{
    return demangle(type.name());
}

RemotableTypeRegistry& RemotableTypeRegistry::instance()
{
    // Built on the first call, so code that registers types during static initialization finds a
    // constructed registry.
    static RemotableTypeRegistry registry;
    return registry;
}

// All checks run before the entry is appended, so a throw leaves the registry as it was.
void RemotableTypeRegistry::add(TypeInfo info)
{
    for (const TypeInfo& existing : m_types) {
        // Classes, arrays and enumerations share one set of names, while elements have their own.
        // Within one unit and namespace, a class and an array both named "Order" clash, but a
        // class and an element of that name do not.
        if (existing.unit == info.unit && existing.xmlName == info.xmlName &&
            existing.xmlNamespace == info.xmlNamespace &&
            (existing.kind == TypeInfo::Kind::Element) == (info.kind == TypeInfo::Kind::Element))
            throw RegistryError("soap: the unit " + text(info.unit) + " registers the XML type " +
                                text(info.xmlName) + " of namespace '" + text(info.xmlNamespace) +
                                "' twice");
        // An array entry holds its item's C++ type in type, so comparing it would make a class
        // clash with the array of that class. Arrays are therefore left out on both sides, and one
        // item type may have several arrays.
        if (info.kind != TypeInfo::Kind::Array && existing.kind != TypeInfo::Kind::Array &&
            existing.type == info.type)
            throw RegistryError(std::string("soap: the ") + kindName(info.kind) + " " +
                                text(info.cppName) + " is registered already, as " +
                                text(existing.xmlName) + " of unit " + text(existing.unit));
    }
    m_types.push_back(std::move(info));
}

void RemotableTypeRegistry::unregisterUnit(const QString& unit)
{
    std::erase_if(m_types, [&](const TypeInfo& t) { return t.unit == unit; });
}

void RemotableTypeRegistry::truncate(std::size_t count)
{
    // A mark at or past the end drops nothing; with 5 entries, truncate(3) removes those at
    // indexes 3 and 4. Erasing is used because resize would need a default constructor, which
    // TypeInfo lacks.
    if (count < m_types.size())
        m_types.erase(m_types.begin() + static_cast<std::ptrdiff_t>(count), m_types.end());
}

void RemotableTypeRegistry::clear()
{
    m_types.clear();
}

const TypeInfo* RemotableTypeRegistry::find(const QString& xmlName, const QString& ns) const
{
    for (const TypeInfo& t : m_types) {
        // Elements are skipped because one may carry the same name as a type; findElement looks
        // those up.
        if (t.kind != TypeInfo::Kind::Element && t.xmlName == xmlName && t.xmlNamespace == ns)
            return &t;
    }
    return nullptr;
}

const TypeInfo* RemotableTypeRegistry::find(const QString& xmlName, const QString& ns,
                                            const QString& unit) const
{
    for (const TypeInfo& t : m_types) {
        if (t.kind != TypeInfo::Kind::Element && t.xmlName == xmlName && t.xmlNamespace == ns &&
            t.unit == unit)
            return &t;
    }
    return nullptr;
}

const TypeInfo* RemotableTypeRegistry::findElement(const QString& xmlName, const QString& ns) const
{
    for (const TypeInfo& t : m_types) {
        if (t.kind == TypeInfo::Kind::Element && t.xmlName == xmlName && t.xmlNamespace == ns)
            return &t;
    }
    return nullptr;
}

// Returns the matches of every unit and kind in registration order, or an empty vector.
std::vector<const TypeInfo*> RemotableTypeRegistry::findAll(const QString& xmlName,
                                                            const QString& ns) const
{
    std::vector<const TypeInfo*> found;
    for (const TypeInfo& t : m_types) {
        if (t.xmlName == xmlName && t.xmlNamespace == ns)
            found.push_back(&t);
    }
    return found;
}

const TypeInfo* RemotableTypeRegistry::find(std::type_index type) const
{
    for (const TypeInfo& t : m_types) {
        // An array's type is that of its item, so without this test a lookup for a class could
        // return the array of it.
        if (t.kind != TypeInfo::Kind::Array && t.type == type)
            return &t;
    }
    return nullptr;
}

const TypeInfo* RemotableTypeRegistry::findArrayOf(std::type_index itemType) const
{
    for (const TypeInfo& t : m_types) {
        if (t.kind == TypeInfo::Kind::Array && t.itemType == itemType)
            return &t;
    }
    return nullptr;
}

const TypeInfo* RemotableTypeRegistry::findByXmlName(const QString& xmlName) const
{
    for (const TypeInfo& t : m_types) {
        if ((t.kind == TypeInfo::Kind::Array || t.kind == TypeInfo::Kind::Enumeration) &&
            t.xmlName == xmlName)
            return &t;
    }
    return nullptr;
}

// Climbs from the owner through its registered bases, so a name set on a derived class hides the
// one set on its base. The climb ends at the first base that is not registered.
QString RemotableTypeRegistry::arrayItemName(std::type_index owner, const QString& property) const
{
    for (const TypeInfo* t = find(owner); t; t = t->baseType ? find(*t->baseType) : nullptr) {
        for (const auto& [name, item] : t->arrayItemNames) {
            if (name == property)
                return item;
        }
    }
    return {};
}

// The class must be registered before its item names, and the property must be in its table as an
// array; otherwise this throws.
void RemotableTypeRegistry::setArrayItemName(std::type_index type, const QString& property,
                                             const QString& itemName)
{
    for (TypeInfo& t : m_types) {
        if ((t.kind != TypeInfo::Kind::Class && t.kind != TypeInfo::Kind::Element) ||
            t.type != type)
            continue;
        if (!t.properties)
            break;
        for (const PropertyInfo* p : t.properties->all()) {
            if (p->name == property && p->isArray) {
                // The earlier entry is removed first, so registering the same property again
                // replaces its item name.
                std::erase_if(t.arrayItemNames,
                              [&](const auto& entry) { return entry.first == property; });
                t.arrayItemNames.emplace_back(property, itemName);
                return;
            }
        }
        throw RegistryError("soap: the class " + text(t.cppName) + " has no array property " +
                            text(property));
    }
    throw RegistryError(std::string("soap: the class ") + text(demangle(type.name())) +
                        " has not been registered");
}

} // namespace soap
