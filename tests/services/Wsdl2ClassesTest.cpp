// Units written by wsdl2classes from tests/services/wsdl: what they register and the XML their
// classes write; and the tool's answer to a file it cannot read.

#include "Cep.h"
#include "Frete.h"
#include "soap/InvokableRegistry.h"
#include "soap/RemotableTypeRegistry.h"

#include "XmlEvents.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kModelo = QStringLiteral("http://schemas.datacontract.org/2004/07/Frete.Modelo");
const QString kRetorno = kModelo + QStringLiteral(".Retorno");

class Wsdl2ClassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Frete::registra();
        Cep::registra();
    }
    void TearDown() override
    {
        interfaces.clear();
        types.clear();
    }
    soap::InvokableRegistry& interfaces = soap::InvokableRegistry::instance();
    soap::RemotableTypeRegistry& types = soap::RemotableTypeRegistry::instance();
};

TEST_F(Wsdl2ClassesTest, DocumentStyleServiceRegistersReturnNamesAndTypeNamespaces)
{
    const soap::InterfaceInfo* frete = interfaces.find("Frete.IFrete");
    ASSERT_NE(frete, nullptr);
    EXPECT_EQ(frete->type, std::type_index(typeid(Frete::IFrete)));
    EXPECT_EQ(frete->ns, "http://tempuri.org/");
    EXPECT_EQ(frete->soapAction, "http://tempuri.org/IFrete/%operationName%");
    EXPECT_EQ(frete->encoding, "utf-8");
    EXPECT_EQ(frete->style, soap::Style::Document);
    ASSERT_EQ(frete->operations.size(), 2u);

    const soap::Method& iniciar = frete->operations[0];
    EXPECT_EQ(iniciar.name, "IniciarViagem");
    EXPECT_EQ(soap::InterfaceInfo::returnNameText(iniciar), "[ReturnName=\"IniciarViagemResult\"]");
    ASSERT_EQ(iniciar.parameters.size(), 2u);
    EXPECT_EQ(iniciar.parameters[0].name, "token");
    EXPECT_EQ(iniciar.parameters[0].xmlType, "int");
    EXPECT_EQ(iniciar.parameters[0].xmlNamespace, "");
    EXPECT_EQ(iniciar.parameters[1].xmlType, "Viagem");
    EXPECT_EQ(iniciar.parameters[1].xmlNamespace, kModelo);
    EXPECT_EQ(iniciar.result->xmlType, "RetornoViagem");
    EXPECT_EQ(iniciar.result->xmlNamespace, kRetorno);

    const soap::Method& listar = frete->operations[1];
    EXPECT_EQ(listar.parameters[1].xmlType, "dateTime");
    EXPECT_EQ(listar.result->xmlType, "ArrayOfMotorista");
    EXPECT_EQ(listar.result->arrayItemName, "Motorista");
}

TEST_F(Wsdl2ClassesTest, RpcServiceRegistersOnlyItsInterfaceActionAndTypes)
{
    const soap::InterfaceInfo* cep = interfaces.find("ICep");
    ASSERT_NE(cep, nullptr);
    EXPECT_EQ(cep->style, soap::Style::Rpc);
    EXPECT_EQ(cep->encoding, "ISO-8859-1");
    EXPECT_EQ(cep->soapAction, "urn:Cep-ICep#%operationName%");
    const soap::Method* consulta = cep->operation("ConsultaCep");
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(consulta->returnName, "");
    EXPECT_EQ(consulta->result->xmlType, "ArrayOfCepStruct");
    EXPECT_EQ(consulta->result->xmlNamespace, "urn:Cep-ICep");

    const soap::TypeInfo* array = types.findByXmlName("ArrayOfCepStruct");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->itemType, std::type_index(typeid(Cep::CepStruct)));
    // No "2" classes and no element classes in RPC style.
    EXPECT_EQ(types.find("CepStruct", "urn:Cep-ICep")->type,
              std::type_index(typeid(Cep::CepStruct)));
    EXPECT_EQ(types.findElement("CepStruct", "urn:Cep-ICep"), nullptr);
}

TEST_F(Wsdl2ClassesTest, ClassesFollowBaseTypesAndComeInTypeAndElementPairs)
{
    const soap::TypeInfo* carreta = types.find("Carreta", kModelo);
    ASSERT_NE(carreta, nullptr);
    EXPECT_EQ(carreta->type, std::type_index(typeid(Frete::Carreta2)));
    EXPECT_EQ(carreta->baseType, std::type_index(typeid(Frete::Veiculo2)));
    const soap::TypeInfo* elemento = types.findElement("Carreta", kModelo);
    ASSERT_NE(elemento, nullptr);
    EXPECT_EQ(elemento->type, std::type_index(typeid(Frete::Carreta)));
    EXPECT_EQ(types.findElement("RetornoViagem", kRetorno)->baseType,
              std::type_index(typeid(Frete::RetornoViagem2)));

    const soap::TypeInfo* tipoCarga = types.findByXmlName("TipoCarga");
    ASSERT_NE(tipoCarga, nullptr);
    EXPECT_EQ(tipoCarga->enumValues, QStringList({"Seca", "Refrigerada", "Perigosa-Classe1"}));
    EXPECT_EQ(types.findArrayOf(typeid(Frete::Motorista2))->xmlName, "ArrayOfMotorista");
    EXPECT_EQ(types.arrayItemName(typeid(Frete::Viagem), "Motoristas"), "Motorista");

    // The base's properties come first; a property named like its class keeps its XML name.
    QStringList nomes;
    for (const soap::PropertyInfo* p : Frete::Carreta2::propertyTable().all())
        nomes << p->name;
    EXPECT_EQ(nomes, QStringList({"Placa", "Eixos", "Capacidade"}));
    Cep::CepStruct cep;
    cep.setCepStruct_(7);
    EXPECT_EQ(xmlElements(cep.toXml("urn:Cep-ICep", "CepStruct")),
              QStringList({"CepStruct/CepStruct {urn:Cep-ICep} 7", "CepStruct {urn:Cep-ICep} "}));
}

TEST_F(Wsdl2ClassesTest, AFilledAndAHalfFilledObjectWriteWhatWasAssigned)
{
    Frete::Viagem viagem;
    viagem.setNumero(77);
    EXPECT_EQ(xmlElements(viagem.toXml(kModelo, "Viagem")),
              QStringList({"Viagem/Numero {" + kModelo + "} 77", "Viagem {" + kModelo + "} "}));

    viagem.setInicio(
        std::make_unique<soap::XSDateTime>(QDateTime(QDate(2025, 6, 30), QTime(22, 15), Qt::UTC)));
    viagem.setTipoCarga(Frete::TipoCarga::Perigosa_Classe1);
    auto carreta = std::make_unique<Frete::Carreta2>();
    carreta->setPlaca("QWE9R87");
    carreta->setCapacidade(32.5);
    viagem.setVeiculo(std::move(carreta));
    std::vector<std::unique_ptr<Frete::Motorista2>> motoristas;
    motoristas.push_back(std::make_unique<Frete::Motorista2>());
    motoristas.back()->setNome("Rita");
    viagem.setMotoristas(std::move(motoristas));
    viagem.setObservacoes({"frágil", "2 paradas"});

    EXPECT_EQ(xmlElements(viagem.toXml(kModelo, "Viagem")),
              QStringList({
                  "Viagem/Numero {" + kModelo + "} 77",
                  "Viagem/Inicio {" + kModelo + "} 2025-06-30T22:15:00.000Z",
                  "Viagem/TipoCarga {" + kModelo + "} Perigosa-Classe1",
                  "Viagem/Veiculo/Placa {" + kModelo + "} QWE9R87",
                  "Viagem/Veiculo/Capacidade {" + kModelo + "} 32.5",
                  "Viagem/Veiculo {" + kModelo + "} ",
                  "Viagem/Motoristas/Motorista/Nome {" + kModelo + "} Rita",
                  "Viagem/Motoristas/Motorista {" + kModelo + "} ",
                  "Viagem/Motoristas {" + kModelo + "} ",
                  "Viagem/Observacoes {" + kModelo + "} frágil",
                  "Viagem/Observacoes {" + kModelo + "} 2 paradas",
                  "Viagem {" + kModelo + "} ",
              }));
}

int runTool(const QStringList& arguments, QString* errors)
{
    QProcess tool;
    tool.start(QStringLiteral(WSDL2CLASSES_TOOL), arguments);
    EXPECT_TRUE(tool.waitForFinished(30000));
    *errors = QString::fromUtf8(tool.readAllStandardError());
    return tool.exitCode();
}

TEST(Wsdl2ClassesTool, RefusesWhatIsNotAWsdlOrSchemaAndWritesNothing)
{
    QTemporaryDir out;
    QFile notWsdl(out.filePath("Nota.xml"));
    ASSERT_TRUE(notWsdl.open(QIODevice::WriteOnly));
    notWsdl.write("<nota><item/></nota>");
    notWsdl.close();
    QString errors;

    EXPECT_EQ(runTool({"--out", out.path(), notWsdl.fileName()}, &errors), 1);
    EXPECT_TRUE(errors.contains("neither a WSDL 1.1 document nor an XML schema"))
        << errors.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("Nota.h")));

    EXPECT_EQ(runTool({"--out", out.path(), out.filePath("falta.wsdl")}, &errors), 1);
    EXPECT_TRUE(errors.contains("falta.wsdl")) << errors.toStdString();
    EXPECT_EQ(runTool({}, &errors), 2);

    // A unit name of the caller's choice; the output is the same classes under that namespace.
    EXPECT_EQ(runTool({"--unit", "WSFrete", "--out", out.path(), WSDL_DIR "/Frete.wsdl"}, &errors),
              0);
    QFile header(out.filePath("WSFrete.h"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_TRUE(header.readAll().contains("namespace WSFrete {"));
}

} // namespace
