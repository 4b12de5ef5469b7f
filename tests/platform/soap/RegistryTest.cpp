// The interface and remotable-type registries: lookups, duplicates refused, the registration
// steps of an interface, and withdrawing a unit.

#include "soap/InvokableRegistry.h"
#include "soap/RegistryListing.h"
#include "soap/RemotableTypeRegistry.h"

#include <gtest/gtest.h>

namespace {

// Exercises the two process-wide registries, one for interfaces and one for remotable types,
// through small stub classes whose static tables supply the operations and properties. An
// interface has to be registered before its other steps, which add to the entry that the first
// step made. Lookups hand back pointers to entries, so several tests compare addresses to show
// that different keys reach the same one. The fixture empties both registries around each test,
// because the singletons would otherwise carry entries over. Later tests let two units share a
// name, withdraw one of them, and check the text listing built from both registries.
class Frete : public soap::Invokable
{
public:
    // Cotar is described in full, with one parameter of type int and one whose type is left empty;
    // the listing prints the latter as "?". Cancelar has false and no result, and the listing
    // shows it as "Cancelar(...)".
    static std::vector<soap::Method> methods()
    {
        return {
            soap::Method{"Cotar",
                         {soap::Param{"token", "int", {}, {}}, soap::Param{"cargas", {}, {}, {}}},
                         true,
                         soap::Param{{}, "RetornoCotar", {}, {}},
                         {}},
            soap::Method{"Cancelar", {}, false, std::nullopt, {}},
        };
    }
};
// The same interface declared by a second unit.
class FreteProducao : public Frete
{
};
class Outra : public soap::Invokable
{
public:
    // The second A makes registerInterface refuse this class, which the duplicate test relies on.
    static std::vector<soap::Method> methods() { return soap::methodsNamed({"A", "B", "A"}); }
};

class Rastreio : public soap::Invokable
{
public:
    // Only a name is given here, so the listing has no signature to print and writes
    // "Posicao(...)".
    static std::vector<soap::Method> methods() { return soap::methodsNamed({"Posicao"}); }
};

// Partes is an array and can take an item name, while Nome is a plain value for which
// registerArrayItemName throws. The tests need one property of each sort.
class Carga2 : public soap::Remotable
{
    SOAP_PROPERTY(soap::Array<Carga2>, Partes)
    SOAP_PROPERTY(soap::Value<QString>, Nome)

public:
    static const soap::PropertyTable& propertyTable()
    {
        // Built once, on the first call, on top of the base's table. The text is the name that
        // registerArrayItemName looks for, so "Partes" here must match the one in the tests.
        static const soap::PropertyTable table(
            Remotable::propertyTable(),
            {soap::property("Partes", &Carga2::FPartes), soap::property("Nome", &Carga2::FNome)});
        return table;
    }
    const soap::PropertyTable& properties() const override { return propertyTable(); }
};
// Adds no members, but has its own typeid, so a lookup by class can tell the element from the type
// it is based on.
class Carga : public Carga2
{
};
// A C++ class can be registered only once, so a second unit needs this separate one to reuse the
// XML name Carga.
class CargaProducao2 : public Carga2
{
};

enum class Modal { Rodoviario, Aereo };
// The argument only selects the overload and its value is not read. The names follow the
// enumerators, so index 1 is Aereo in both.
const QStringList& xmlNames(Modal)
{
    static const QStringList names{"Rodoviario", "Aereo"};
    return names;
}

const QString kNs = QStringLiteral("http://tempuri.org/");
const QString kModelo = QStringLiteral("http://schemas.datacontract.org/2004/07/Frete.Modelo");

class RegistryTest : public ::testing::Test
{
protected:
    // Clearing beforehand as well keeps entries registered elsewhere in the process out of the
    // counts that the tests compare.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        interfaces.clear();
        types.clear();
    }
    // The steps of one document-style interface.
    template <class I> static void registerFrete(const QString& unit)
    {
        interfaces.registerInterface<I>(unit, "IFrete", kNs, "utf-8");
        // The placeholder is stored as written; the entry and the listing both still show
        // %operationName%.
        interfaces.registerDefaultSoapAction<I>(kNs + "IFrete/%operationName%");
        interfaces.registerInvokeOptions<I>(soap::Style::Document);
        interfaces.registerReturnName<I>("Cotar", "CotarResult");
        interfaces.registerParamNamespace<I>("Cotar", "cargas", kModelo, "CargaModelo");
        interfaces.registerResultNamespace<I>("Cotar", kModelo + ".Retorno");
    }
    // Bound to the singletons themselves, so clear() empties the same objects that instance()
    // returns to other callers.
    static inline soap::InvokableRegistry& interfaces = soap::InvokableRegistry::instance();
    static inline soap::RemotableTypeRegistry& types = soap::RemotableTypeRegistry::instance();
};

TEST_F(RegistryTest, AnInterfaceIsFoundByNameAndByTypeWithWhatItsStepsRegistered)
{
    registerFrete<Frete>("UnidadeFrete");

    const soap::InterfaceInfo* byName = interfaces.find("IFrete");
    ASSERT_NE(byName, nullptr);
    // Unit and name joined by a dot reach the same entry as the bare name. The comparison is by
    // address, so an equal copy would fail.
    EXPECT_EQ(interfaces.find("UnidadeFrete.IFrete"), byName);
    EXPECT_EQ(interfaces.find(typeid(Frete)), byName);
    EXPECT_EQ(interfaces.find("IOutra"), nullptr);
    EXPECT_EQ(interfaces.find(typeid(Outra)), nullptr);

    EXPECT_EQ(byName->ns, kNs);
    EXPECT_EQ(byName->soapAction, "http://tempuri.org/IFrete/%operationName%");
    EXPECT_EQ(byName->encoding, "utf-8");
    EXPECT_EQ(byName->style, soap::Style::Document);
    ASSERT_EQ(byName->operations.size(), 2u);
    EXPECT_EQ(byName->operations[0].name, "Cotar");
    EXPECT_EQ(byName->operations[1].name, "Cancelar");

    const soap::Method* cotar = byName->operation("Cotar");
    ASSERT_NE(cotar, nullptr);
    EXPECT_EQ(soap::InterfaceInfo::returnNameText(*cotar), "[ReturnName=\"CotarResult\"]");
    // Only cargas was given a namespace, so the step must leave its neighbour token untouched.
    EXPECT_EQ(cotar->parameters[0].xmlNamespace, "");
    EXPECT_EQ(cotar->parameters[1].xmlNamespace, kModelo);
    EXPECT_EQ(cotar->parameters[1].arrayItemName, "CargaModelo");
    EXPECT_EQ(cotar->result->xmlType, "RetornoCotar");
    EXPECT_EQ(cotar->result->xmlNamespace, kModelo + ".Retorno");
    // A result the interface does not declare gets one of unknown type.
    interfaces.registerResultNamespace<Frete>("Cancelar", kModelo);
    // Cancelar was declared with nullopt, so this dereference is valid only because the step above
    // created a result. The pointer byName still sees the change.
    EXPECT_EQ(byName->operation("Cancelar")->result->xmlType, "");
}

TEST_F(RegistryTest, RegisteringTheSameNameOrTypeTwiceIsRefused)
{
    registerFrete<Frete>("UnidadeFrete");
    // Same unit and name with another type; the same type under another name.
    EXPECT_THROW(interfaces.registerInterface<FreteProducao>("UnidadeFrete", "IFrete", kNs, ""),
                 soap::RegistryError);
    EXPECT_THROW(interfaces.registerInterface<Frete>("OutraUnidade", "IOutroFrete", kNs, ""),
                 soap::RegistryError);
    // An interface that declares one operation twice.
    EXPECT_THROW(interfaces.registerInterface<Outra>("UnidadeFrete", "IOutra", kNs, ""),
                 soap::RegistryError);
    // A refused registration leaves nothing behind: of the four attempts only the first counts,
    // and its return name is intact.
    EXPECT_EQ(interfaces.interfaces().size(), 1u);
    EXPECT_EQ(interfaces.find("IFrete")->operation("Cotar")->returnName, "CotarResult");
}

TEST_F(RegistryTest, StepsForWhatWasNotRegisteredAreRefused)
{
    // Nothing is registered at this point, so the very step that succeeds inside registerFrete
    // throws here.
    EXPECT_THROW(interfaces.registerDefaultSoapAction<Frete>("x"), soap::RegistryError);
    registerFrete<Frete>("UnidadeFrete");
    // Names must match exactly: "Cotr" is no operation, and "carga" below is no parameter because
    // the declared one is "cargas".
    EXPECT_THROW(interfaces.registerReturnName<Frete>("Cotr", "CotrResult"), soap::RegistryError);
    EXPECT_THROW(interfaces.registerParamNamespace<Frete>("Cotar", "carga", kModelo),
                 soap::RegistryError);
    // Throws because Carga2 is not registered yet, although Partes is an array. After
    // registerClass the refusal of Nome has another cause: the property is not an array.
    EXPECT_THROW(types.registerArrayItemName<Carga2>("Partes", "Parte"), soap::RegistryError);
    types.registerClass<Carga2>("UnidadeFrete", "Carga", kModelo);
    EXPECT_THROW(types.registerArrayItemName<Carga2>("Nome", "Parte"), soap::RegistryError);
}

TEST_F(RegistryTest, TwoUnitsDeclaringOneInterfaceRegisterSeparately)
{
    registerFrete<Frete>("Frete");
    registerFrete<FreteProducao>("FreteProd");

    // With two units holding IFrete the bare name is ambiguous, and find throws instead of
    // choosing one. Callers then need findAll, the unit-qualified name or the type.
    EXPECT_THROW(interfaces.find("IFrete"), soap::RegistryError);
    EXPECT_EQ(interfaces.findAll("IFrete").size(), 2u);
    EXPECT_EQ(interfaces.find("FreteProd.IFrete")->type, std::type_index(typeid(FreteProducao)));
    EXPECT_EQ(interfaces.find(typeid(Frete))->unit, "Frete");

    interfaces.unregisterUnit("Frete");
    // One holder is left, so the bare name works again. Unit names are compared whole: withdrawing
    // "Frete" does not take "FreteProd" with it.
    EXPECT_EQ(interfaces.find("IFrete")->unit, "FreteProd");
}

TEST_F(RegistryTest, ATypeIsFoundByXmlNameAndByClass)
{
    types.registerClass<Carga2>("Frete", "Carga", kModelo);
    // Uses the same XML name and namespace as the class above without being a duplicate, since
    // find returns the class and findElement the element.
    types.registerElement<Carga, Carga2>("Frete", "Carga", kModelo);
    types.registerArray<Carga2>("Frete", "ArrayOfCarga", kModelo);
    types.registerEnum<Modal>("Frete", "Modal", kModelo + ".Enumeradores");
    types.registerArrayItemName<Carga2>("Partes", "CargaModelo");

    const soap::TypeInfo* type = types.find("Carga", kModelo);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->kind, soap::TypeInfo::Kind::Class);
    EXPECT_EQ(type->type, std::type_index(typeid(Carga2)));
    // The expected text is the readable C++ name including its namespace, so moving or renaming
    // the class changes it.
    EXPECT_EQ(type->cppName, "(anonymous namespace)::Carga2");
    EXPECT_EQ(types.find(typeid(Carga2)), type);
    EXPECT_EQ(types.find("Carga", "urn:outro"), nullptr);

    const soap::TypeInfo* element = types.findElement("Carga", kModelo);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(types.find(typeid(Carga)), element);
    EXPECT_EQ(element->baseType, std::type_index(typeid(Carga2)));
    // The element class inherits the item names of its type's class.
    EXPECT_EQ(types.arrayItemName(typeid(Carga), "Partes"), "CargaModelo");
    // The pointer has the base type, so the cast is what proves that create() built a Carga and
    // not the Carga2 it is based on.
    std::unique_ptr<soap::Remotable> made = element->create();
    EXPECT_NE(dynamic_cast<Carga*>(made.get()), nullptr);

    const soap::TypeInfo* array = types.findByXmlName("ArrayOfCarga");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->kind, soap::TypeInfo::Kind::Array);
    EXPECT_EQ(types.findArrayOf(typeid(Carga2)), array);
    const soap::TypeInfo* modal = types.findByXmlName("Modal");
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->enumValues, QStringList({"Rodoviario", "Aereo"}));
    EXPECT_EQ(types.find(typeid(Modal)), modal);
    EXPECT_EQ(types.findByXmlName("Carga"), nullptr); // classes go by name and namespace
}

TEST_F(RegistryTest, DuplicateTypesAreRefusedButAnotherUnitMayReuseTheXmlName)
{
    types.registerClass<Carga2>("Frete", "Carga", kModelo);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_THROW((types.registerClass<CargaProducao2, Carga2>("Frete", "Carga", kModelo)),
                 soap::RegistryError);
    EXPECT_THROW(types.registerClass<Carga2>("FreteProd", "Carga2", kModelo), soap::RegistryError);
    // Classes and enums share one set of names within a unit, so an enum cannot take the name of a
    // class in the same namespace.
    EXPECT_THROW(types.registerEnum<Modal>("Frete", "Carga", kModelo), soap::RegistryError);
    types.registerEnum<Modal>("Frete", "Modal", kModelo);
    // Another unit may reuse an XML name but not a C++ type: Modal already belongs to "Frete".
    EXPECT_THROW(types.registerEnum<Modal>("FreteProd", "Modal", kModelo), soap::RegistryError);

    types.registerClass<CargaProducao2, Carga2>("FreteProd", "Carga", kModelo);
    EXPECT_EQ(types.findAll("Carga", kModelo).size(), 2u);
    // Unlike an interface name, a shared type name does not throw; passing the unit as third
    // argument reaches the later one.
    EXPECT_EQ(types.find("Carga", kModelo)->unit, "Frete"); // the first registered
    EXPECT_EQ(types.find("Carga", kModelo, "FreteProd")->type,
              std::type_index(typeid(CargaProducao2)));
}

TEST_F(RegistryTest, WithdrawingAUnitOrCuttingBackLeavesTheOthers)
{
    registerFrete<Frete>("Frete");
    types.registerClass<Carga2>("Frete", "Carga", kModelo);
    // The marks are entry counts, here one each. Truncating to them later drops what was
    // registered after this point, so they must be taken before FreteProd registers.
    const std::size_t interfacesMark = interfaces.count();
    const std::size_t typesMark = types.count();
    registerFrete<FreteProducao>("FreteProd");
    types.registerClass<CargaProducao2, Carga2>("FreteProd", "Carga", kModelo);

    interfaces.truncate(interfacesMark);
    types.truncate(typesMark);
    EXPECT_EQ(interfaces.find("IFrete")->unit, "Frete");
    EXPECT_EQ(types.findAll("Carga", kModelo).size(), 1u);

    interfaces.unregisterUnit("Frete");
    types.unregisterUnit("Frete");
    EXPECT_TRUE(interfaces.interfaces().empty());
    EXPECT_TRUE(types.types().empty());
    // Registering again after the withdrawal is no duplicate.
    EXPECT_NO_THROW(registerFrete<Frete>("Frete"));
}

TEST_F(RegistryTest, TheListingShowsEachInterfaceItsOperationsAndTheTypes)
{
    registerFrete<Frete>("UnidadeFrete");
    // None of the later steps run for this interface, so the listing shows the defaults: no
    // action, no encoding and style rpc.
    interfaces.registerInterface<Rastreio>("UnidadeRpc", "IRastreio", "urn:rpc", "");
    types.registerArray<Carga2>("UnidadeFrete", "ArrayOfCarga", kModelo);
    types.registerEnum<Modal>("UnidadeFrete", "Modal", kModelo);
    types.registerClass<Carga2>("UnidadeFrete", "Carga", kModelo);
    types.registerArrayItemName<Carga2>("Partes", "CargaModelo");

    const QStringList lines = soap::listRegistries(interfaces, types).split(u'\n');
    EXPECT_EQ(lines.mid(0, 3),
              QStringList({
                  "UnidadeFrete.IFrete 2 operations namespace=http://tempuri.org/ "
                  "action=http://tempuri.org/IFrete/%operationName% encoding=utf-8 "
                  "style=document",
                  "  Cotar(token: int, cargas: ? {" + kModelo +
                      "} [ArrayItemName=\"CargaModelo\"]) -> RetornoCotar {" + kModelo +
                      ".Retorno} [ReturnName=\"CotarResult\"]",
                  "  Cancelar(...)",
              }));
    EXPECT_EQ(lines.mid(3, 2),
              QStringList({"UnidadeRpc.IRastreio 1 operations namespace=urn:rpc action=(none) "
                           "encoding=(none) style=rpc",
                           "  Posicao(...)"}));
    // The array, the enum and the class make three. These checks use contains, so the order of the
    // type lines stays open.
    EXPECT_TRUE(lines.contains("types 3"));
    EXPECT_TRUE(lines.contains("  UnidadeFrete enum Modal {" + kModelo +
                               "} (anonymous namespace)::Modal (Rodoviario, Aereo)"));
    EXPECT_TRUE(
        lines.contains("  UnidadeFrete class Carga {" + kModelo +
                       "} (anonymous namespace)::Carga2 Partes[ArrayItemName=\"CargaModelo\"]"));
}

} // namespace
