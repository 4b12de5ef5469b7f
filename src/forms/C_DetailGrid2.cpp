#include "C_DetailGrid2.h"

#include "ui/core/ModalResult.h"

namespace {

TVarianteDetailGrid variante()
{
    TVarianteDetailGrid v;
    v.legenda = QStringLiteral("F_DetailGrid2");
    v.largura = 535;
    v.altura = 245;
    v.bordaAjustavel = true;
    v.larguraBotao = 76;
    v.separadores = false;
    v.dicaNovo = QStringLiteral("Grava e insere um novo registro");
    v.dicaGrava = QStringLiteral("Grava e fecha a tela");
    v.dicaSair = QStringLiteral("Fechar a tela");
    v.atalhoModifica1 = QKeySequence(Qt::ALT | Qt::Key_Return);
    v.traduzBotoes = false;
    v.perguntasDaTabela = false;
    v.saidaNosChamadores = false;
    v.saidaSoDeDBEdit = true;
    v.consultaRestauraEstados = false;
    v.focoInicialTolerante = true;
    v.primeiroCampoDoDesenho = false;
    return v;
}

} // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget* owner, std::string name,
                               std::vector<std::string> classChain)
    : TDetailGridComum(owner, std::move(name), std::move(classChain), "TF_DetailGrid2", variante(),
                       "siLang_F_DetailGrid2"),
      siLang_F_DetailGrid2(tabelaTraducao())
{
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable)
{
    ExcluiComResposta(MTable, true, ui::mrNo);
}
