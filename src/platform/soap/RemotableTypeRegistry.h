#pragma once
// The remotable-type registry: the data classes, arrays and enumerations known in the process,
// each under its XML name and namespace, so a message's elements can be mapped to C++ types and
// back.
//
//     auto& types = soap::RemotableTypeRegistry::instance();
//     types.registerClass<SMPResumidaModeloIntegracao2>("ApisulLog", "SMPResumidaModeloIntegracao",
//     ns); types.registerArray<MotoristaModeloIntegracao2>("ApisulLog",
//     "ArrayOfMotoristaModeloIntegracao", ns); types.registerEnum<TipoCarga>("ApisulLog",
//     "TipoCarga", ns); types.registerArrayItemName<SMPModeloIntegracao2>("Motoristas",
//     "MotoristaModeloIntegracao"); types.unregisterUnit("ApisulLog");
//
// Refused with RegistryError: a C++ class or enumeration registered twice, and an XML name
// registered twice in one namespace by one unit (a type and an element may share a name). Different
// units may register the same XML name (two units declaring one service): a lookup by XML name then
// answers the first registered, or the one of the unit asked for. UI thread only.

#include "soap/RegistryError.h"
#include "soap/Remotable.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

namespace soap {

QString demangledName(const std::type_info& type);

struct TypeInfo
{
    // Element: a class registered under the name of an XML element (document-style services
    // declare each complex type twice: the class of the type and a class of the element).
    enum class Kind { Class, Element, Array, Enumeration };

    TypeInfo(Kind kind, QString unit, const std::type_info& type, QString xmlName, QString ns)
        : kind(kind), unit(std::move(unit)), cppName(demangledName(type)), type(type),
          xmlName(std::move(xmlName)), xmlNamespace(std::move(ns))
    {
    }
    Kind kind;
    QString unit;
    QString cppName;      // demangled C++ name; for an array, that of its element type
    std::type_index type; // for an array, its element type
    QString xmlName;
    QString xmlNamespace;
    // Class: its properties and a factory. Array: the element type. Enumeration: value names.
    const PropertyTable* properties = nullptr;
    std::function<std::unique_ptr<Remotable>()> create;
    std::optional<std::type_index> baseType;
    std::optional<std::type_index> itemType;
    QStringList enumValues;
    std::vector<std::pair<QString, QString>> arrayItemNames; // property, item element
};

class RemotableTypeRegistry
{
public:
    static RemotableTypeRegistry& instance();

    // `T` derives from Remotable; `Base` is the data class it derives from (Remotable for none).
    template <class T, class Base = Remotable>
    void registerClass(const QString& unit, const QString& xmlName, const QString& ns)
    {
        static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Remotable, Base>);
        TypeInfo info(TypeInfo::Kind::Class, unit, typeid(T), xmlName, ns);
        info.properties = &T::propertyTable();
        info.create = [] { return std::unique_ptr<Remotable>(new T); };
        if constexpr (!std::is_same_v<Base, Remotable>)
            info.baseType = std::type_index(typeid(Base));
        add(std::move(info));
    }
    // `T` derives from `Base`, the class registered under the type; `T` is registered under the
    // element's name.
    template <class T, class Base>
    void registerElement(const QString& unit, const QString& xmlName, const QString& ns)
    {
        static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Remotable, Base>);
        TypeInfo info(TypeInfo::Kind::Element, unit, typeid(T), xmlName, ns);
        info.properties = &T::propertyTable();
        info.create = [] { return std::unique_ptr<Remotable>(new T); };
        info.baseType = std::type_index(typeid(Base));
        add(std::move(info));
    }
    // A dynamic array of `Item` objects (or simple values).
    template <class Item>
    void registerArray(const QString& unit, const QString& xmlName, const QString& ns)
    {
        TypeInfo info(TypeInfo::Kind::Array, unit, typeid(Item), xmlName, ns);
        info.itemType = std::type_index(typeid(Item));
        add(std::move(info));
    }
    // `E` has `const QStringList& xmlNames(E)` next to it (see Remotable.h).
    template <class E>
    void registerEnum(const QString& unit, const QString& xmlName, const QString& ns)
    {
        TypeInfo info(TypeInfo::Kind::Enumeration, unit, typeid(E), xmlName, ns);
        info.enumValues = xmlNames(E{});
        add(std::move(info));
    }
    template <class T> void registerArrayItemName(const QString& property, const QString& itemName)
    {
        setArrayItemName(typeid(T), property, itemName);
    }

    void add(TypeInfo info);
    void unregisterUnit(const QString& unit);
    void clear();
    // Registrations are appended: count() marks a point, truncate(mark) drops what came after.
    std::size_t count() const { return m_types.size(); }
    void truncate(std::size_t count);

    // A type (class, array or enumeration) by XML name and namespace, not an element.
    const TypeInfo* find(const QString& xmlName, const QString& ns) const;
    const TypeInfo* find(const QString& xmlName, const QString& ns, const QString& unit) const;
    const TypeInfo* findElement(const QString& xmlName, const QString& ns) const;
    // Types and elements.
    std::vector<const TypeInfo*> findAll(const QString& xmlName, const QString& ns) const;
    // A class (type or element) or enumeration by its C++ type.
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* findArrayOf(std::type_index itemType) const;
    // An array or enumeration by its XML name alone (first registered).
    const TypeInfo* findByXmlName(const QString& xmlName) const;
    // In registration order.
    const std::vector<TypeInfo>& types() const { return m_types; }

    // The item element of an array property of `owner`'s class or one of its bases; empty when
    // none was registered.
    QString arrayItemName(std::type_index owner, const QString& property) const;

private:
    void setArrayItemName(std::type_index type, const QString& property, const QString& itemName);

    std::vector<TypeInfo> m_types;
};

} // namespace soap
