// The closing report of a purchase request batch, for the demo batch with the most printed
// requests.

#include "ScreenRegistry.h"

#include "purchase/U_RelatorioFechamento.h"

#include "db/Query.h"

#include <QFile>

#include <stdexcept>

namespace {

// The batch whose requests have the most active stock records in their warehouses.
long long loteDeDemonstracao()
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql("SELECT s.id_solicitacao_lote, COUNT(*) itens"
             "  FROM korta_mat.solicitacao_compra s, korta_mat.estoque e"
             " WHERE e.codigo_material = s.codigo_material"
             "   AND e.codigo_almoxarifado = s.codigo_almoxarifado"
             "   AND e.ativo = 1"
             "   AND s.id_solicitacao_lote IS NOT NULL"
             " GROUP BY s.id_solicitacao_lote"
             " ORDER BY 2 DESC, 1");
    q.open();
    if (q.isEmpty())
        throw std::runtime_error("the database has no batch with printable requests");
    return q.fieldByName("ID_SOLICITACAO_LOTE").asInteger();
}

const screens::Registration relatorio =
    screens::Registration::report("RelatorioFechamento", [](const QString& pdf) {
        RelatorioFechamento fechamento;
        const db::Blob bytes = fechamento.geraPdf(static_cast<double>(loteDeDemonstracao()));
        QFile arquivo(pdf);
        if (!arquivo.open(QIODevice::WriteOnly) ||
            arquivo.write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            throw std::runtime_error("could not write " + pdf.toStdString());
    });

} // namespace
