// The stock panel of the user request detail with what sits beside it (the suggested quantity,
// the consumption chart, the approval rule of a batch request) on the demo's first batch
// request of a material with movements; and the question a save asks when the material
// already waits in other requests or open orders.

#include "ScreenRegistry.h"

#include "purchase/U_CompraDuplicada.h"
#include "purchase/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/core/Application.h"
#include "ui/dialogs/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// The first batch request of company 1 whose material has stock movements and less stock than
// its maximum, so the panel suggests a quantity.
void primeiraComMovimento(db::Query& q)
{
    q.setDatabaseName("Data_Base");
    q.sql().add("SELECT /*prg# 9402*/ s.id_solicitacao_lote, s.id_solicitacao_compra,");
    q.sql().add("       s.codigo_material, s.codigo_empresa, s.codigo_almoxarifado");
    q.sql().add("  FROM korta_mat.solicitacao_compra s");
    q.sql().add(" WHERE s.codigo_empresa = 1 AND s.id_solicitacao_lote IS NOT NULL");
    q.sql().add("   AND EXISTS (SELECT 1 FROM korta_mat.movimento_estoque m");
    q.sql().add("                WHERE m.codigo_material = s.codigo_material)");
    q.sql().add("   AND korta_mat.estoque_atual_almoxarifado(s.codigo_material,");
    q.sql().add("         s.codigo_almoxarifado, sysdate) <");
    q.sql().add("       (SELECT nvl(e.estoque_maximo, m.estoque_maximo)");
    q.sql().add("          FROM korta_mat.estoque e, korta_mat.material m");
    q.sql().add("         WHERE m.codigo_material = s.codigo_material");
    q.sql().add("           AND e.codigo_material = m.codigo_material");
    q.sql().add("           AND e.codigo_almoxarifado = s.codigo_almoxarifado)");
    q.sql().add(" ORDER BY s.id_solicitacao_lote, s.numero_solicitacao");
    q.open();
    if (q.eof())
        throw std::runtime_error("the demo has no batch request of a material with movements");
}

ui::Form* abrePainel()
{
    db::Query demo;
    primeiraComMovimento(demo);
    auto consulta = std::make_shared<db::Query>("Q_SolicitacaoCompra");
    auto atualiza = std::make_shared<db::UpdateSql>("UPD_SolicitacaoCompra");
    db::Query& q = *consulta;
    q.setDatabaseName("Data_Base");
    q.setSql(kSqlSolicitacoesDoLote);
    q.paramByName("id_solicitacao_lote").setValue(demo.field(0).value());
    atualiza->insertSql().setText(kSqlInsereSolicitacaoLote);
    atualiza->modifySql().setText(kSqlAlteraSolicitacao);
    atualiza->deleteSql().setText(kSqlExcluiSolicitacao);
    q.setCachedUpdates(true);
    q.setUpdateObject(atualiza.get());
    q.open();
    q.locate("ID_SOLICITACAO_COMPRA", demo.field(1).value());
    auto* f = ui::Application::instance()->createForm<TF_Detalhe_Solicitacao_Compra_Usuario>();
    f->vOrigem = "L";
    QObject::connect(f, &QObject::destroyed, [consulta, atualiza] {});
    f->MainTable = &q;
    f->Altera();
    return f;
}

// The real question box, photographed while it is up and then answered No.
class FotografaPergunta : public ui::QtDialogService
{
public:
    explicit FotografaPergunta(QString arquivo) : m_arquivo(std::move(arquivo)) {}
    int messageBox(const ui::MessageRequest& request) override
    {
        QTimer::singleShot(100, [this] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa)
                return;
            m_gravou = caixa->grab().save(m_arquivo);
            for (QAbstractButton* b : caixa->buttons())
                if (caixa->buttonRole(b) == QMessageBox::NoRole)
                    return b->click();
            caixa->reject();
        });
        return QtDialogService::messageBox(request);
    }
    bool gravou() const { return m_gravou; }

private:
    QString m_arquivo;
    bool m_gravou = false;
};

void perguntaCompraDuplicada(const QString& pdf)
{
    QString png = pdf;
    png.replace(QStringLiteral(".pdf"), QStringLiteral(".png"));
    db::Query demo;
    primeiraComMovimento(demo);
    // As a new request of the same material, company and warehouse would be asked.
    const TComprasExistentes existentes = ComprasExistentes(
        demo.field(2).value(), demo.field(3).value(), demo.field(4).value(), {}, {});
    if (existentes.vazio())
        throw std::runtime_error("the demo material waits in no other request or order");
    FotografaPergunta servico(png);
    ui::Dialogs::setService(&servico);
    // Asked in front of the request detail, whose table words it in the session's language.
    auto* tela = ui::Application::instance()->createForm<TF_Detalhe_Solicitacao_Compra_Usuario>();
    ui::Dialogs::confirm(MensagemCompraDuplicada(existentes, tela), ui::MessageButtons::YesNo,
                         tela);
    tela->release();
    ui::Dialogs::setService(nullptr);
    if (!servico.gravou())
        throw std::runtime_error("could not write " + png.toStdString());
}

const screens::Registration painel("F_Detalhe_Solicitacao_Compra_Usuario_Painel", abrePainel);
const screens::Registration pergunta =
    screens::Registration::report("Pergunta_Compra_Duplicada", perguntaCompraDuplicada);

} // namespace
