// The web service units: the sixteen interfaces in their order with their namespaces, actions,
// encodings, styles and operations; the document-style steps; the data classes given in full;
// registering, withdrawing and registering again.

#include "services/ServicosWeb.h"
#include "services/ApisulLog.h"
#include "services/ApisulLogProd.h"
#include "services/WS_PamCard.h"
#include "soap/InvokableRegistry.h"
#include "soap/RegistryListing.h"
#include "soap/RemotableTypeRegistry.h"

#include "XmlEvents.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Ends in a slash, so the expected actions are formed by appending the interface name or the
// operation placeholder directly.
const QString kPadrao = QStringLiteral("http://tempuri.org/");
// Namespace of the data classes; appending ".Retorno" gives the one used for the result types.
const QString kModelo =
    QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo");

// The registry is a single instance for the whole process, so what one test leaves in it is seen
// by the next.
soap::InvokableRegistry& interfaces()
{
    return soap::InvokableRegistry::instance();
}
soap::RemotableTypeRegistry& tipos()
{
    return soap::RemotableTypeRegistry::instance();
}
// A text picture of both registries, used to tell whether two states are equal without comparing
// entry by entry.
QString listagem()
{
    return soap::listRegistries(interfaces(), tipos());
}

// Registers the units before each test and empties the registries afterwards. The final clear()
// calls also remove anything a test added itself, which matters because registering a name that is
// already present throws.
class ServicosWebTest : public ::testing::Test
{
protected:
    void SetUp() override { RegistraServicosWeb(); }
    void TearDown() override
    {
        RemoveServicosWeb();
        interfaces().clear();
        tipos().clear();
    }
};

TEST_F(ServicosWebTest, SixteenInterfacesInUnitOrderWithTheirProtocol)
{
    // What one interface must look like in the registry. The action is a template compared
    // literally, with %operationName% still in place.
    struct Esperado
    {
        const char* nome;
        std::size_t operacoes;
        QString ns;
        QString acao;
        const char* codificacao;
        soap::Style estilo;
    };
    const QString ravex = QStringLiteral("urn:solcompra:provedor:SiviraFullWebService");
    const auto doc = soap::Style::Document;
    const auto rpc = soap::Style::Rpc;
    // The position in this table is part of the check, as entries are compared by index. Encodings
    // are compared with their case, so "UTF-8" and "utf-8" are different values here, and
    // WSTransacional must have an empty one.
    const Esperado esperados[] = {
        {"WS_CEP.ISDMCep", 9, "urn:U_SDM-ISDMCep", "urn:U_SDM-ISDMCep#%operationName%", "utf-8",
         rpc},
        {"WSIntegracaoRavex.SiviraFullWebServiceSoap", 27, ravex, ravex + "/%operationName%",
         "utf-8", doc},
        {"WSIntegracaoRavex.SiviraFullWebServiceHttpGet", 11, ravex, "", "utf-8", rpc},
        {"WSIntegracaoRavex.SiviraFullWebServiceHttpPost", 11, ravex, "", "utf-8", rpc},
        {"WSIntegracaoSafeTrace.LeitorCarnesWS", 1, "urn:solcompra:provedor:LeitorCarnesWS", "",
         "UTF-8", doc},
        {"WS_PamCard.WSTransacional", 1, "urn:solcompra:provedor:WSTransacional", "", "", doc},
        {"InvoiceCareServices1.InvoiceCareServicesSoap", 2, kPadrao, kPadrao + "%operationName%",
         "utf-8", doc},
        {"WSCargas.ICargas", 101, kPadrao, kPadrao + "ICargas/%operationName%", "utf-8", doc},
        {"WSNFe.INFe", 34, kPadrao, kPadrao + "INFe/%operationName%", "utf-8", doc},
        {"WSCTe.ICTe", 42, kPadrao, kPadrao + "ICTe/%operationName%", "utf-8", doc},
        {"WSMDFe.IMDFe", 11, kPadrao, kPadrao + "IMDFe/%operationName%", "utf-8", doc},
        {"U_RoterizacaoVisilogWS.VisiLog_Rotas_PRO_WSSoap", 3, kPadrao, kPadrao + "%operationName%",
         "utf-8", doc},
        {"ApisulLog.ISMP", 12, kPadrao, kPadrao + "ISMP/%operationName%", "utf-8", doc},
        {"U_AverbacaoSeguroATM.ATMWebSvrPortType", 7, "urn:ATMWebSvr",
         "urn:ATMWebSvr#%operationName%", "ISO-8859-1", rpc},
        {"WS_MDE.ISDM", 9, "urn:U_SDM-ISDM", "urn:U_SDM-ISDM#%operationName%", "utf-8", rpc},
        {"ApisulLogProd.ISMP", 12, kPadrao, kPadrao + "ISMP/%operationName%", "utf-8", doc},
    };
    const auto& registradas = interfaces().interfaces();
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(registradas.size(), std::size(esperados));
    for (std::size_t i = 0; i < registradas.size(); ++i) {
        const soap::InterfaceInfo& r = registradas[i];
        const Esperado& e = esperados[i];
        SCOPED_TRACE(e.nome);
        EXPECT_EQ(r.qualifiedName(), e.nome);
        EXPECT_EQ(r.operations.size(), e.operacoes);
        EXPECT_EQ(r.ns, e.ns);
        EXPECT_EQ(r.soapAction, e.acao);
        EXPECT_EQ(r.encoding, e.codificacao);
        EXPECT_EQ(r.style, e.estilo);
        EXPECT_TRUE(r.wsdlService.isEmpty() && r.wsdlPort.isEmpty());
        std::set<QString> nomes;
        // insert() reports false for a name already in the set, so an operation registered twice
        // in one interface fails with its name.
        for (const soap::Method& m : r.operations)
            EXPECT_TRUE(nomes.insert(m.name).second) << m.name.toStdString() << " twice";
    }
}

TEST_F(ServicosWebTest, OperationsKeepTheirDeclarationOrder)
{
    // Looks an interface up by its short name, which works here because none of the names asked
    // for is shared by two units.
    auto nomes = [](const char* interface) {
        QStringList n;
        for (const soap::Method& m : interfaces().find(interface)->operations)
            n << m.name;
        return n;
    };
    // Both interfaces have nine operations, so mid(6) leaves the last three.
    EXPECT_EQ(nomes("ISDMCep").mid(6),
              QStringList({"AS_Execute", "ConsultaCep", "ConsultaEndereco"}));
    EXPECT_EQ(nomes("ISDM").mid(6),
              QStringList({"AS_Execute", "XmlArmazenado", "ConsultaNotasDestinadas"}));
    // The two lists are compared with each other, so the GET and POST variants must keep the same
    // operations in the same order.
    EXPECT_EQ(nomes("SiviraFullWebServiceHttpGet"), nomes("SiviraFullWebServiceHttpPost"));
    EXPECT_EQ(nomes("ICargas").first(), "GerarEncaixeRetira");
    EXPECT_EQ(nomes("ICargas").last(), "AtualizarPrevisaoEntrega");
    EXPECT_EQ(nomes("ICTe").last(), "EnviarCTe");
    EXPECT_EQ(nomes("INFe").last(), "VincularNotaFiscal");
    EXPECT_EQ(nomes("ATMWebSvrPortType"),
              QStringList({"averbaCTe", "averbaCTe20", "averbaNFe", "averbaNFe20", "averbaATM",
                           "listaErros", "AddBackMail"}));
}

// Document-style operations return an element called after the operation plus "Result", such as
// InsereSMPResult, and rpc ones have no return name. WSTransacional is the document-style
// exception; its return name is checked in the next test.
TEST_F(ServicosWebTest, DocumentStyleOperationsHaveReturnNamesAndRpcOnesNone)
{
    for (const soap::InterfaceInfo& i : interfaces().interfaces()) {
        for (const soap::Method& m : i.operations) {
            SCOPED_TRACE((i.qualifiedName() + "." + m.name).toStdString());
            if (i.style == soap::Style::Rpc) {
                EXPECT_EQ(m.returnName, "");
            } else if (i.name != "WSTransacional") {
                EXPECT_EQ(m.returnName, m.name + "Result");
            }
        }
    }
    // Needs the unit in front, since ISMP alone is ambiguous.
    const soap::InterfaceInfo* ismp = interfaces().find("ApisulLogProd.ISMP");
    EXPECT_EQ(soap::InterfaceInfo::returnNameText(*ismp->operation("InsereSMP")),
              "[ReturnName=\"InsereSMPResult\"]");
}

// The array and its items share the name fields, so the XML must nest fields inside fields. The
// registry entries are checked first, then the text written for a request with one item.
TEST_F(ServicosWebTest, TransactionalServiceReturnsFieldsNamedFields)
{
    const soap::Method* execute = interfaces().find("WSTransacional")->operation("execute");
    ASSERT_NE(execute, nullptr);
    EXPECT_EQ(soap::InterfaceInfo::returnNameText(*execute), "[ReturnName=\"return\"]");
    EXPECT_EQ(execute->result->xmlType, "responseTO");
    EXPECT_EQ(execute->result->arrayItemName, "fields");
    EXPECT_EQ(tipos().arrayItemName(typeid(WS_PamCard::requestTO), "fields"), "fields");
    const soap::TypeInfo* resposta = tipos().findByXmlName("responseTO");
    ASSERT_NE(resposta, nullptr);
    EXPECT_EQ(resposta->kind, soap::TypeInfo::Kind::Array);
    // responseTO is registered as an array, so the type of its items has to be known as well as
    // its own.
    EXPECT_EQ(resposta->itemType, std::type_index(typeid(WS_PamCard::fieldTO)));

    WS_PamCard::requestTO pedido;
    std::vector<std::unique_ptr<WS_PamCard::fieldTO>> campos;
    campos.push_back(std::make_unique<WS_PamCard::fieldTO>());
    // Ownership of the items moves into the request, leaving campos with nothing for the test to
    // use.
    pedido.setfields(std::move(campos));
    const QString ns = QStringLiteral("urn:solcompra:provedor:WSTransacional");
    // Elements are listed as they close, children before parents, each as path, namespace in
    // braces and text. The one fieldTO has nothing assigned, so its text is empty and the entry
    // ends in a space.
    EXPECT_EQ(xmlElements(pedido.toXml(ns, "requestTO")),
              QStringList({"requestTO/fields/fields {" + ns + "} ",
                           "requestTO/fields {" + ns + "} ", "requestTO {" + ns + "} "}));
}

// Two units declare an interface and data classes with the same names. They must stay separate
// entries, each reachable by its unit or its C++ type, while describing the same protocol.
TEST_F(ServicosWebTest, BothUnitsDeclaringISMPRegisterItAndItsTypesSeparately)
{
    // The short name fits two interfaces, so the lookup must throw instead of picking one.
    EXPECT_THROW(interfaces().find("ISMP"), soap::RegistryError);
    const soap::InterfaceInfo* teste = interfaces().find("ApisulLog.ISMP");
    const soap::InterfaceInfo* producao = interfaces().find("ApisulLogProd.ISMP");
    ASSERT_TRUE(teste && producao);
    EXPECT_NE(teste->type, producao->type);
    EXPECT_EQ(interfaces().find(typeid(ApisulLogProd::ISMP)), producao);

    // Runs the same checks on both units, so a difference in how either describes its operations
    // shows up.
    for (const soap::InterfaceInfo* i : {teste, producao}) {
        const soap::Method* insere = i->operation("InsereSMP");
        EXPECT_EQ(insere->parameters[0].name, "token");
        EXPECT_EQ(insere->parameters[0].xmlType, "int");
        EXPECT_EQ(insere->parameters[1].name, "smp");
        EXPECT_EQ(insere->parameters[1].xmlNamespace, kModelo);
        EXPECT_EQ(insere->result->xmlType, "RetornoInsereSMP");
        EXPECT_EQ(insere->result->xmlNamespace, kModelo + ".Retorno");
        const soap::Param& pontos = i->operation("InserePontoSMP")->parameters[1];
        EXPECT_EQ(pontos.name, "listPontoSMP");
        EXPECT_EQ(pontos.arrayItemName, "SMPPontoModeloIntegracao");
        // The result type is "Retorno" plus the operation name: InsereSMP gives RetornoInsereSMP.
        for (const soap::Method& m : i->operations)
            EXPECT_EQ(m.result->xmlType, "Retorno" + m.name);
    }

    // The name stands for a class ending in 2 and for an element class based on it, in each of the
    // two units: 2 x 2 = 4.
    EXPECT_EQ(tipos().findAll("SMPResumidaModeloIntegracao", kModelo).size(), 4u);
    // Naming the unit narrows the four entries down, and the answer is the type, not the element
    // of the same name.
    EXPECT_EQ(tipos().find("SMPResumidaModeloIntegracao", kModelo, "ApisulLogProd")->type,
              std::type_index(typeid(ApisulLogProd::SMPResumidaModeloIntegracao2)));
    const soap::TypeInfo* elemento = tipos().find(typeid(ApisulLog::SMPResumidaModeloIntegracao));
    ASSERT_NE(elemento, nullptr);
    EXPECT_EQ(elemento->kind, soap::TypeInfo::Kind::Element);
    EXPECT_EQ(elemento->xmlName, "SMPResumidaModeloIntegracao");
    EXPECT_EQ(elemento->baseType, std::type_index(typeid(ApisulLog::SMPResumidaModeloIntegracao2)));
    EXPECT_NE(tipos().find(typeid(ApisulLogProd::RetornoInsereSMP2)), nullptr);
    EXPECT_NE(tipos().findElement("RetornoInsereSMP", kModelo + ".Retorno"), nullptr);
}

// An element is written only once its setter has been called. The first XML therefore holds just
// the number and the plate, and the second holds the fields set later as well.
TEST_F(ServicosWebTest, SmpSummaryWritesOnlyItsAssignedElements)
{
    ApisulLogProd::SMPResumidaModeloIntegracao smp;
    smp.setNumeroSMP(123456);
    smp.setPlaca("RST4E56");
    const QString meio = smp.toXml(kModelo, "SMPResumidaModeloIntegracao");
    EXPECT_EQ(xmlElements(meio),
              QStringList({"SMPResumidaModeloIntegracao/NumeroSMP {" + kModelo + "} 123456",
                           "SMPResumidaModeloIntegracao/Placa {" + kModelo + "} RST4E56",
                           "SMPResumidaModeloIntegracao {" + kModelo + "} "}));

    // Set after the number and the plate yet expected before them: the output keeps a fixed
    // element order, whatever the order of the setter calls.
    smp.setCNPJTransportadora("12.345.678/0001-90");
    // The offset is given in seconds, -3 * 3600 = -10800, and must come out as -03:00 with the
    // local time of 06:00 unchanged.
    smp.setDataInicioViagem(std::make_unique<soap::XSDateTime>(
        QDateTime(QDate(2025, 1, 2), QTime(6, 0), Qt::OffsetFromUTC, -3 * 3600)));
    // An empty string still counts as assigned, so the element is written without text and its
    // Specified flag is true.
    smp.setDocumentoControle("");
    smp.setFrota("F-07");
    smp.setStatus("Em viagem");
    EXPECT_EQ(
        xmlElements(smp.toXml(kModelo, "SMPResumidaModeloIntegracao")),
        QStringList({
            "SMPResumidaModeloIntegracao/CNPJTransportadora {" + kModelo + "} 12.345.678/0001-90",
            "SMPResumidaModeloIntegracao/DataInicioViagem {" + kModelo +
                "} 2025-01-02T06:00:00.000-03:00",
            "SMPResumidaModeloIntegracao/DocumentoControle {" + kModelo + "} ",
            "SMPResumidaModeloIntegracao/Frota {" + kModelo + "} F-07",
            "SMPResumidaModeloIntegracao/NumeroSMP {" + kModelo + "} 123456",
            "SMPResumidaModeloIntegracao/Placa {" + kModelo + "} RST4E56",
            "SMPResumidaModeloIntegracao/Status {" + kModelo + "} Em viagem",
            "SMPResumidaModeloIntegracao {" + kModelo + "} ",
        }));
    EXPECT_TRUE(smp.DocumentoControle_Specified());
    EXPECT_EQ(smp.DataInicioViagem()->value().date(), QDate(2025, 1, 2));
}

TEST_F(ServicosWebTest, RegisteringAgainAfterRemovalGivesTheSameRegistries)
{
    const QString primeira = listagem();
    RemoveServicosWeb();
    // Withdrawing the units has to empty both registries by itself, as clear() is not called
    // before this check.
    EXPECT_TRUE(interfaces().interfaces().empty());
    EXPECT_TRUE(tipos().types().empty());
    RegistraServicosWeb();
    EXPECT_EQ(listagem(), primeira);
}

// The refused call must neither add entries nor remove those of the first registration, so the
// listing is the same before and after.
TEST_F(ServicosWebTest, ASecondRegistrationIsRefusedAndLeavesTheFirst)
{
    const QString primeira = listagem();
    EXPECT_THROW(RegistraServicosWeb(), soap::RegistryError);
    EXPECT_EQ(listagem(), primeira);
}

// A process where another library registered one of the units' names first.
class Conflito : public soap::Invokable
{
public:
    // No operations are needed, because the clash is about the unit and interface name alone.
    static std::vector<soap::Method> methods() { return {}; }
};

// A plain TEST, since the fixture would register the units before the conflicting name could be
// put in place. WSCTe.ICTe is tenth in the expected order, so nine interfaces come before the
// clash in that order, and none of them may remain.
TEST(ServicosWebConflito, AFailedRegistrationLeavesNothingOfTheUnitsBehind)
{
    interfaces().registerInterface<Conflito>("WSCTe", "ICTe", "urn:outro", "utf-8");
    EXPECT_THROW(RegistraServicosWeb(), soap::RegistryError);
    ASSERT_EQ(interfaces().interfaces().size(), 1u);
    // The namespace tells the foreign entry from the unit's own ICTe, so the survivor must be the
    // one registered first.
    EXPECT_EQ(interfaces().interfaces().front().ns, "urn:outro");
    EXPECT_TRUE(tipos().types().empty());
    // There is no TearDown here, and a leftover entry would make a later fixture's registration
    // throw.
    interfaces().clear();
}

} // namespace
