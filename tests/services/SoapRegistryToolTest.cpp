// tools/soap-registry on the built plug-in: what loading the library registered, listed.

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Execucao
{
    int status = -1;
    QString saida;
    QString erros;
};

Execucao executa(const QStringList& argumentos)
{
    QProcess processo;
    processo.start(QStringLiteral(SOAP_REGISTRY_TOOL), argumentos);
    EXPECT_TRUE(processo.waitForFinished(60000));
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
            QString::fromUtf8(processo.readAllStandardError())};
}

TEST(SoapRegistryToolTest, ListsEveryInterfaceTheLoadedLibraryRegisteredInItsOrder)
{
    const Execucao e = executa({QStringLiteral(SOLCOMPRA_PLUGIN)});
    ASSERT_EQ(e.status, 0) << e.erros.toStdString();

    QStringList cabecalhos;
    QString tipos;
    for (const QString& linha : e.saida.split(u'\n', Qt::SkipEmptyParts)) {
        if (linha.startsWith(u' '))
            continue;
        if (linha.startsWith(QStringLiteral("types ")))
            tipos = linha;
        else
            cabecalhos << linha.section(u' ', 0, 1);
    }
    EXPECT_EQ(cabecalhos, QStringList({
                              "WS_CEP.ISDMCep 9",
                              "WSIntegracaoRavex.SiviraFullWebServiceSoap 27",
                              "WSIntegracaoRavex.SiviraFullWebServiceHttpGet 11",
                              "WSIntegracaoRavex.SiviraFullWebServiceHttpPost 11",
                              "WSIntegracaoSafeTrace.LeitorCarnesWS 1",
                              "WS_PamCard.WSTransacional 1",
                              "InvoiceCareServices1.InvoiceCareServicesSoap 2",
                              "WSCargas.ICargas 101",
                              "WSNFe.INFe 34",
                              "WSCTe.ICTe 42",
                              "WSMDFe.IMDFe 11",
                              "U_RoterizacaoVisilogWS.VisiLog_Rotas_PRO_WSSoap 3",
                              "ApisulLog.ISMP 12",
                              "U_AverbacaoSeguroATM.ATMWebSvrPortType 7",
                              "WS_MDE.ISDM 9",
                              "ApisulLogProd.ISMP 12",
                          }));
    EXPECT_EQ(tipos, "types 15");
    EXPECT_TRUE(e.saida.contains("  execute(request: requestTO {urn:solcompra:provedor:"
                                 "WSTransacional}) -> responseTO {urn:solcompra:provedor:"
                                 "WSTransacional} [ArrayItemName=\"fields\"] "
                                 "[ReturnName=\"return\"]\n"))
        << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains("WS_PamCard::requestTO fields[ArrayItemName=\"fields\"]\n"));
    EXPECT_FALSE(e.erros.contains("could not")) << e.erros.toStdString();
}

TEST(SoapRegistryToolTest, SaysWhyALibraryCannotBeLoaded)
{
    const Execucao e = executa({QStringLiteral("/nonexistent/libsolcompra.so")});
    EXPECT_EQ(e.status, 1);
    EXPECT_TRUE(e.erros.contains("/nonexistent/libsolcompra.so")) << e.erros.toStdString();
    EXPECT_EQ(e.saida, "");

    EXPECT_EQ(executa({}).status, 2);
}

} // namespace
