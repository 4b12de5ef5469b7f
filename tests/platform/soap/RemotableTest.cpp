// Data classes: the _Specified flags, XML with only the assigned elements, owned objects and
// array elements freed with their owner.

#include "soap/RemotableTypeRegistry.h"

#include "XmlEvents.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>

namespace {

// Fills small data classes through their generated setters, writes them with toXml and reads the
// text back into one line per element, so the checks compare what a parser sees. Each class chains
// its property table to its base's, and that chain gives the order of the elements. Registered
// classes and array item names change the namespaces and the nesting, which is why the fixture
// clears the type registry around each test. Ownership is checked with a live-instance counter,
// and the text form of single values is checked without any object.
const QString kNs = QStringLiteral("urn:teste:tipos");

enum class Situacao { Aberta, Fechada, Cancelada };
// The parameter only selects the overload. The names keep the enumerators' order, so Fechada is
// index 1 in both.
const QStringList& xmlNames(Situacao)
{
    static const QStringList names{"Aberta", "Fechada", "Cancelada"};
    return names;
}

// Counts live instances, so a test sees what a destructor freed.
class Motorista2 : public soap::Remotable
{
    SOAP_PROPERTY(soap::Value<QString>, Nome)

public:
    // Shared by all instances and not reset by the fixture, so a test that counts has to start
    // from zero.
    static inline int vivos = 0;
    Motorista2() { ++vivos; }
    ~Motorista2() override { --vivos; }
    static const soap::PropertyTable& propertyTable()
    {
        static const soap::PropertyTable table(Remotable::propertyTable(),
                                               {soap::property("Nome", &Motorista2::FNome)});
        return table;
    }
    const soap::PropertyTable& properties() const override { return propertyTable(); }
};

// The property Situacao has the same name as the enum, so the enum is written ::Situacao to get
// past the member.
class Viagem2 : public soap::Remotable
{
    SOAP_PROPERTY(soap::Value<QString>, Placa)
    SOAP_PROPERTY(soap::Value<qint32>, Numero)
    SOAP_PROPERTY(soap::Value<double>, Peso)
    SOAP_PROPERTY(soap::Value<bool>, Refrigerada)
    SOAP_PROPERTY(soap::Object<soap::XSDateTime>, Inicio)
    SOAP_PROPERTY(soap::Enum<::Situacao>, Situacao)
    SOAP_PROPERTY(soap::Object<Motorista2>, Responsavel)
    SOAP_PROPERTY(soap::Array<Motorista2>, Motoristas)
    SOAP_PROPERTY(soap::ValueArray<QString>, Notas)

public:
    static const soap::PropertyTable& propertyTable()
    {
        using C = Viagem2;
        // The entries stand in the order in which the tests expect the elements. A property
        // missing here would have its accessors but no entry for toXml to find.
        static const soap::PropertyTable table(
            Remotable::propertyTable(),
            {soap::property("Placa", &C::FPlaca), soap::property("Numero", &C::FNumero),
             soap::property("Peso", &C::FPeso), soap::property("Refrigerada", &C::FRefrigerada),
             soap::property("Inicio", &C::FInicio), soap::property("Situacao", &C::FSituacao),
             soap::property("Responsavel", &C::FResponsavel),
             soap::property("Motoristas", &C::FMotoristas), soap::property("Notas", &C::FNotas)});
        return table;
    }
    const soap::PropertyTable& properties() const override { return propertyTable(); }
};

// A type derived from another: the base's elements come first.
class ViagemPlanejada2 : public Viagem2
{
    SOAP_PROPERTY(soap::Value<qint64>, Rota)

public:
    static const soap::PropertyTable& propertyTable()
    {
        // Starting from Viagem2's table instead of Remotable's puts Placa and Motoristas before
        // Rota in the output.
        static const soap::PropertyTable table(Viagem2::propertyTable(),
                                               {soap::property("Rota", &ViagemPlanejada2::FRota)});
        return table;
    }
    const soap::PropertyTable& properties() const override { return propertyTable(); }
};

// The caller owns the result and hands it on by move to a setter or a vector.
std::unique_ptr<Motorista2> motorista(const char* nome)
{
    auto m = std::make_unique<Motorista2>();
    m->setNome(QString::fromUtf8(nome));
    return m;
}

class RemotableTest : public ::testing::Test
{
protected:
    // A class left registered by another test would alter the namespaces that toXml writes, and
    // the expected lines with them.
    void SetUp() override { soap::RemotableTypeRegistry::instance().clear(); }
    void TearDown() override { soap::RemotableTypeRegistry::instance().clear(); }
};

TEST_F(RemotableTest, NothingIsSpecifiedUntilItsSetterRuns)
{
    Viagem2 v;
    EXPECT_FALSE(v.Placa_Specified());
    EXPECT_FALSE(v.Numero_Specified());
    EXPECT_FALSE(v.Inicio_Specified());
    // An object property that was never set reads as a null pointer, so callers must check before
    // using it.
    EXPECT_EQ(v.Inicio(), nullptr);

    v.setNumero(0); // a default value assigned on purpose is still sent
    EXPECT_TRUE(v.Numero_Specified());
    EXPECT_EQ(v.Numero(), 0);
    EXPECT_FALSE(v.Placa_Specified());
    // A line is added when an element ends, so children come before their parent. The root has no
    // text of its own, hence the trailing space in its line.
    EXPECT_EQ(xmlElements(v.toXml(kNs, "Viagem")),
              QStringList({"Viagem/Numero {urn:teste:tipos} 0", "Viagem {urn:teste:tipos} "}));
}

TEST_F(RemotableTest, FilledObjectWritesEveryElementInDeclarationOrder)
{
    Viagem2 v;
    // Set out of order: the XML follows the declaration.
    v.setNotas({"NF 1", "NF 2"});
    v.setPlaca("ABC1D23");
    v.setNumero(-42);
    v.setPeso(1250.5);
    v.setRefrigerada(false);
    // The UTC time gives the suffix Z, and the milliseconds are written even when they are zero.
    v.setInicio(
        std::make_unique<soap::XSDateTime>(QDateTime(QDate(2024, 3, 1), QTime(8, 30), Qt::UTC)));
    v.setSituacao(Situacao::Fechada);
    v.setResponsavel(motorista("Ana"));
    std::vector<std::unique_ptr<Motorista2>> motoristas;
    motoristas.push_back(motorista("Bia"));
    // The ampersand and angle brackets must be escaped when written, or the reader would report an
    // error instead of giving this text back.
    motoristas.push_back(motorista("Caio & Cia <ltda>"));
    // The vector holds unique_ptr elements and cannot be copied; the move passes the drivers to v.
    v.setMotoristas(std::move(motoristas));

    // No class is registered here, so every element takes the namespace passed to toXml.
    EXPECT_EQ(xmlElements(v.toXml(kNs, "Viagem")),
              QStringList({
                  "Viagem/Placa {urn:teste:tipos} ABC1D23",
                  "Viagem/Numero {urn:teste:tipos} -42",
                  "Viagem/Peso {urn:teste:tipos} 1250.5",
                  "Viagem/Refrigerada {urn:teste:tipos} false",
                  "Viagem/Inicio {urn:teste:tipos} 2024-03-01T08:30:00.000Z",
                  "Viagem/Situacao {urn:teste:tipos} Fechada",
                  "Viagem/Responsavel/Nome {urn:teste:tipos} Ana",
                  "Viagem/Responsavel {urn:teste:tipos} ",
                  // Arrays without a registered item name repeat their element.
                  "Viagem/Motoristas/Nome {urn:teste:tipos} Bia",
                  "Viagem/Motoristas {urn:teste:tipos} ",
                  "Viagem/Motoristas/Nome {urn:teste:tipos} Caio & Cia <ltda>",
                  "Viagem/Motoristas {urn:teste:tipos} ",
                  "Viagem/Notas {urn:teste:tipos} NF 1",
                  "Viagem/Notas {urn:teste:tipos} NF 2",
                  "Viagem {urn:teste:tipos} ",
              }));
}

TEST_F(RemotableTest, ElementsOfARegisteredClassGoToItsNamespaceAndArraysUseTheRegisteredItemName)
{
    auto& types = soap::RemotableTypeRegistry::instance();
    types.registerClass<Viagem2>("Teste", "Viagem", "urn:teste:viagem");
    types.registerClass<Motorista2>("Teste", "Motorista", "urn:teste:pessoas");
    // The second template argument names the base class, through which the item name registered on
    // Viagem2 below also reaches this type.
    types.registerClass<ViagemPlanejada2, Viagem2>("Teste", "ViagemPlanejada", "urn:teste:viagem");

    ViagemPlanejada2 v;
    std::vector<std::unique_ptr<Motorista2>> motoristas;
    motoristas.push_back(motorista("Bia"));
    v.setMotoristas(std::move(motoristas));
    // Too large for 32 bits, so a narrowing on the way to the text would show.
    v.setRota(9000000000LL);
    v.setPlaca("XYZ");

    // The root keeps the namespace passed in. Motoristas belongs to the trip and goes to its
    // namespace, while the Nome inside goes to that of the driver's class.
    EXPECT_EQ(xmlElements(v.toXml(kNs, "Viagem")),
              QStringList({
                  "Viagem/Placa {urn:teste:viagem} XYZ",
                  "Viagem/Motoristas/Nome {urn:teste:pessoas} Bia",
                  "Viagem/Motoristas {urn:teste:viagem} ",
                  "Viagem/Rota {urn:teste:viagem} 9000000000",
                  "Viagem {urn:teste:tipos} ",
              }));

    // An item name registered on the base class holds for the derived one too.
    types.registerArrayItemName<Viagem2>("Motoristas", "MotoristaModeloIntegracao");
    // Skips Placa and takes three lines. Motoristas is now a single wrapper around the items; each
    // item element has the trip's namespace, its content the driver's.
    EXPECT_EQ(xmlElements(v.toXml(kNs, "Viagem")).mid(1, 3),
              QStringList({
                  "Viagem/Motoristas/MotoristaModeloIntegracao/Nome {urn:teste:pessoas} Bia",
                  "Viagem/Motoristas/MotoristaModeloIntegracao {urn:teste:viagem} ",
                  "Viagem/Motoristas {urn:teste:viagem} ",
              }));
}

TEST_F(RemotableTest, TheDestructorFreesOwnedObjectsAndArrayElements)
{
    // The counts below are absolute, so an instance still alive from elsewhere would shift them
    // all.
    ASSERT_EQ(Motorista2::vivos, 0);
    {
        // The inner block ends the life of v before the last check, which expects zero.
        Viagem2 v;
        v.setResponsavel(motorista("Ana"));
        std::vector<std::unique_ptr<Motorista2>> motoristas;
        motoristas.push_back(motorista("Bia"));
        motoristas.push_back(motorista("Caio"));
        v.setMotoristas(std::move(motoristas));
        EXPECT_EQ(Motorista2::vivos, 3);

        // Davi is built before Ana is released, so the count passes through 4 and is back at 3
        // when the setter returns.
        v.setResponsavel(motorista("Davi")); // the replaced one goes at once
        EXPECT_EQ(Motorista2::vivos, 3);
        EXPECT_EQ(v.Responsavel()->Nome(), "Davi");
    }
    EXPECT_EQ(Motorista2::vivos, 0);
}

TEST_F(RemotableTest, SimpleValuesUseTheXmlSchemaSpelling)
{
    struct Caso
    {
        const char* nome;
        QString texto;
        const char* esperado;
    };
    // These spellings must not depend on a locale or on C++ habits: the byte 255 is written as a
    // number and not as a character, and negative infinity as -INF.
    const Caso casos[] = {
        {"fraction with a point", soap::toXmlText(0.1), "0.1"},
        {"negative", soap::toXmlText(-2.5), "-2.5"},
        {"large", soap::toXmlText(1e21), "1e+21"},
        {"not a number", soap::toXmlText(std::nan("")), "NaN"},
        {"infinity", soap::toXmlText(-HUGE_VAL), "-INF"},
        {"largest int", soap::toXmlText(qint32(2147483647)), "2147483647"},
        {"byte", soap::toXmlText(quint8(255)), "255"},
        {"true", soap::toXmlText(true), "true"},
    };
    // The case name is added to the failure message, since the loop would otherwise not tell which
    // row failed.
    for (const Caso& c : casos)
        EXPECT_EQ(c.texto, QString::fromLatin1(c.esperado)) << c.nome;
}

TEST_F(RemotableTest, DateTimesKeepTheirOffset)
{
    // The offset is given in seconds: -3 * 3600 is -10800, written as -03:00. The 5 milliseconds
    // are padded to .005, as .5 would mean half a second.
    const QDateTime local(QDate(2024, 12, 31), QTime(23, 59, 58, 5), QTimeZone(-3 * 3600));
    EXPECT_EQ(soap::XSDateTime(local).toXmlText(), "2024-12-31T23:59:58.005-03:00");
    // Without a date the text is empty rather than some default moment.
    EXPECT_EQ(soap::XSDateTime().toXmlText(), "");
}

} // namespace
