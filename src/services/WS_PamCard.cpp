/*
 * Describes the payment service's single operation and registers what a call needs: the interface
 * with its document style and answer names, then the request, field and answer types.
 */
#include "services/WS_PamCard.h"

#include "services/Servicos.h"

namespace WS_PamCard {

namespace {
const QString kUnidade = QStringLiteral("WS_PamCard");
} // namespace

const soap::PropertyTable& requestTO::propertyTable()
{
    // Built once, on the first call: the base class's properties plus fields, which is bound to
    // the member Ffields.
    static const soap::PropertyTable table(Remotable::propertyTable(),
                                           {soap::property("fields", &requestTO::Ffields)});
    return table;
}

std::vector<soap::Method> WSTransacional::methods()
{
    using namespace servicos;
    return {metodo("execute", {param("request", "requestTO", kNamespacePamCard)},
                   param("", "responseTO", kNamespacePamCard))};
}

void registra()
{
    using namespace servicos;
    auto& registro = soap::InvokableRegistry::instance();
    registraRpc<WSTransacional>(kUnidade, QStringLiteral("WSTransacional"), kNamespacePamCard, {},
                                {});
    // registraRpc makes the basic registration; this sets the document style on top of it.
    registro.registerInvokeOptions<WSTransacional>(soap::Style::Document);
    // methods() leaves the result unnamed, so its element name, return, is given here.
    registro.registerReturnName<WSTransacional>(QStringLiteral("execute"),
                                                QStringLiteral("return"));
    registro.registerResultNamespace<WSTransacional>(QStringLiteral("execute"), kNamespacePamCard,
                                                     QStringLiteral("fields"));

    auto& tipos = soap::RemotableTypeRegistry::instance();
    tipos.registerClass<requestTO>(kUnidade, QStringLiteral("requestTO"), kNamespacePamCard);
    tipos.registerClass<fieldTO>(kUnidade, QStringLiteral("fieldTO"), kNamespacePamCard);
    // responseTO is an array of fieldTO and not a class, hence registerArray.
    tipos.registerArray<fieldTO>(kUnidade, QStringLiteral("responseTO"), kNamespacePamCard);
    // The items of the request's array take the same name as the property that holds them.
    tipos.registerArrayItemName<requestTO>(QStringLiteral("fields"), QStringLiteral("fields"));
}

} // namespace WS_PamCard
