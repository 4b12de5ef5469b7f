#pragma once
// Data classes exchanged with SOAP services.
//
// A data class derives from Remotable (or from another data class, following its XML base type)
// and declares each property with SOAP_PROPERTY: a value field and a "_Specified" flag, false
// until the setter stores a value. Only specified properties are written to XML, so elements
// nobody assigned are left out of the message. Object-valued properties (date-times, nested
// objects) and the elements of array properties are owned by the object and freed with it.
//
//     class Ponto2 : public soap::Remotable
//     {
//         SOAP_PROPERTY(soap::Value<QString>, Nome)
//         SOAP_PROPERTY(soap::Object<soap::XSDateTime>, Chegada)
//     public:
//         static const soap::PropertyTable& propertyTable();
//         const soap::PropertyTable& properties() const override { return propertyTable(); }
//     };
//
//     const soap::PropertyTable& Ponto2::propertyTable()   // in the .cpp, in XML order
//     {
//         static const soap::PropertyTable table(Remotable::propertyTable(),
//             {soap::property("Nome", &Ponto2::FNome), soap::property("Chegada",
//             &Ponto2::FChegada)});
//         return table;
//     }
//
// Not thread-safe; an object belongs to the thread that uses it.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

class QXmlStreamWriter;

namespace soap {

class Remotable;

// One property's storage: its value and whether it was assigned.
class Field
{
public:
    virtual ~Field() = default;
    bool specified() const { return m_specified; }
    // Writes the property as element `name` in namespace `ns`. An array with an item name is
    // one element `name` holding an element `itemName` per item; without one, each item is an
    // element `name` of its own (a repeated element).
    virtual void writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                          const QString& itemName) const = 0;

protected:
    Field() = default;
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;
    bool m_specified = false;
};

// XML text of a simple value (xs:string, xs:int, xs:long, xs:double, xs:boolean,
// xs:unsignedByte, xs:base64Binary), independent of the locale.
QString toXmlText(const QString& value);
QString toXmlText(qint32 value);
QString toXmlText(qint64 value);
QString toXmlText(double value);
QString toXmlText(bool value);
QString toXmlText(quint8 value);
QString toXmlText(const QByteArray& value);

void writeTextElement(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                      const QString& text);

template <class T> class Value : public Field
{
public:
    using ValueType = T;
    static constexpr bool isArray = false;
    using SetType = T;
    const T& get() const { return m_value; }
    void set(T value)
    {
        m_value = std::move(value);
        m_specified = true;
    }
    void writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                  const QString&) const override
    {
        writeTextElement(xml, ns, name, toXmlText(m_value));
    }

private:
    T m_value{};
};

// An enumeration written as the XML name of its value. The enumeration's unit declares
//     const QStringList& xmlNames(E);   // one name per value, in order
// next to the type, found by argument-dependent lookup.
template <class E> class Enum : public Field
{
public:
    using ValueType = E;
    static constexpr bool isArray = false;
    using SetType = E;
    E get() const { return m_value; }
    void set(E value)
    {
        m_value = value;
        m_specified = true;
    }
    void writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                  const QString&) const override
    {
        writeTextElement(xml, ns, name, xmlNames(E{}).value(static_cast<int>(m_value)));
    }

private:
    E m_value{};
};

// An owned object: a nested data class or a date-time. Setting it frees the previous one.
template <class T> class Object : public Field
{
public:
    using ValueType = T;
    static constexpr bool isArray = false;
    using SetType = std::unique_ptr<T>;
    T* get() const { return m_object.get(); }
    void set(std::unique_ptr<T> object)
    {
        m_object = std::move(object);
        m_specified = true;
    }
    void writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                  const QString&) const override;

private:
    std::unique_ptr<T> m_object;
};

// A dynamic array of owned objects; the elements are freed before the array is cleared.
template <class T> class Array : public Field
{
public:
    using ValueType = T;
    static constexpr bool isArray = true;
    using SetType = std::vector<std::unique_ptr<T>>;
    const std::vector<std::unique_ptr<T>>& get() const { return m_items; }
    void set(std::vector<std::unique_ptr<T>> items)
    {
        m_items = std::move(items);
        m_specified = true;
    }
    void writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                  const QString& itemName) const override;

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// A dynamic array of simple values.
template <class T> class ValueArray : public Field
{
public:
    using ValueType = T;
    static constexpr bool isArray = true;
    using SetType = std::vector<T>;
    const std::vector<T>& get() const { return m_items; }
    void set(std::vector<T> items)
    {
        m_items = std::move(items);
        m_specified = true;
    }
    void writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                  const QString& itemName) const override;

private:
    std::vector<T> m_items;
};

// One property of a data class: its XML name, how to reach its field in an object, and the
// C++ type it holds (the element type for arrays), so a registry can describe it.
struct PropertyInfo
{
    QString name;
    std::function<const Field&(const Remotable&)> field;
    std::type_index valueType;
    bool isArray = false;
};

// The properties a class declares, in XML order, after those of its base class.
class PropertyTable
{
public:
    PropertyTable() = default;
    PropertyTable(const PropertyTable& base, std::vector<PropertyInfo> own)
        : m_base(&base), m_own(std::move(own))
    {
    }
    const PropertyTable* base() const { return m_base; }
    const std::vector<PropertyInfo>& own() const { return m_own; }
    // Base properties first.
    std::vector<const PropertyInfo*> all() const;

private:
    const PropertyTable* m_base = nullptr;
    std::vector<PropertyInfo> m_own;
};

class Remotable
{
public:
    Remotable() = default;
    Remotable(const Remotable&) = delete;
    Remotable& operator=(const Remotable&) = delete;
    virtual ~Remotable() = default;

    static const PropertyTable& propertyTable();
    virtual const PropertyTable& properties() const { return propertyTable(); }

    // Writes the object as element `name`. The properties go into the namespace under which
    // the object's class is registered (`ns` when it is not registered); an array property uses
    // the item name registered for it, else repeats its element.
    void writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name) const;
    // The object as a standalone XML document.
    QString toXml(const QString& ns, const QString& name) const;

protected:
    virtual void writeContent(QXmlStreamWriter& xml, const QString& ns) const;
};

// xs:dateTime as an owned object; written with its UTC offset (or none for a local time
// without zone).
class XSDateTime : public Remotable
{
public:
    XSDateTime() = default;
    explicit XSDateTime(QDateTime value) : m_value(std::move(value)) {}
    const QDateTime& value() const { return m_value; }
    void setValue(QDateTime value) { m_value = std::move(value); }
    QString toXmlText() const;

protected:
    void writeContent(QXmlStreamWriter& xml, const QString& ns) const override;

private:
    QDateTime m_value;
};

template <class C, class F> PropertyInfo property(const char* name, F C::*member)
{
    return PropertyInfo{QString::fromUtf8(name),
                        [member](const Remotable& object) -> const Field& {
                            return static_cast<const C&>(object).*member;
                        },
                        std::type_index(typeid(typename F::ValueType)), F::isArray};
}

template <class T>
void Object<T>::writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                         const QString&) const
{
    if (m_object)
        m_object->writeXml(xml, ns, name);
    else
        writeTextElement(xml, ns, name, {});
}

void writeStartElement(QXmlStreamWriter& xml, const QString& ns, const QString& name);
void writeEndElement(QXmlStreamWriter& xml);

// An array as one element `name` holding `itemName` elements, or as `name` repeated when
// there is no item name; `writeItem(item, elementName)` writes one item.
template <class Items, class WriteItem>
void writeArray(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                const QString& itemName, const Items& items, WriteItem writeItem)
{
    if (!itemName.isEmpty())
        writeStartElement(xml, ns, name);
    for (const auto& item : items)
        writeItem(item, itemName.isEmpty() ? name : itemName);
    if (!itemName.isEmpty())
        writeEndElement(xml);
}

template <class T>
void Array<T>::writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                        const QString& itemName) const
{
    writeArray(xml, ns, name, itemName, m_items,
               [&](const std::unique_ptr<T>& item, const QString& element) {
                   if (item)
                       item->writeXml(xml, ns, element);
               });
}

template <class T>
void ValueArray<T>::writeXml(QXmlStreamWriter& xml, const QString& ns, const QString& name,
                             const QString& itemName) const
{
    writeArray(xml, ns, name, itemName, m_items, [&](const T& item, const QString& element) {
        writeTextElement(xml, ns, element, toXmlText(item));
    });
}

} // namespace soap

// Declares a property of a data class: the field F<Name>, the getter Name(), the setter
// setName(value) that also sets the flag, and Name_Specified(). Leaves the class in a public
// section. Name the field's type qualified (soap::Enum<::ns::Status>) when the property has the
// name of its type.
#define SOAP_PROPERTY(FieldType, Name)                                                             \
private:                                                                                           \
    FieldType F##Name;                                                                             \
                                                                                                   \
public:                                                                                            \
    decltype(auto) Name() const                                                                    \
    {                                                                                              \
        return F##Name.get();                                                                      \
    }                                                                                              \
    void set##Name(typename decltype(F##Name)::SetType value)                                      \
    {                                                                                              \
        F##Name.set(std::move(value));                                                             \
    }                                                                                              \
    bool Name##_Specified() const                                                                  \
    {                                                                                              \
        return F##Name.specified();                                                                \
    }
