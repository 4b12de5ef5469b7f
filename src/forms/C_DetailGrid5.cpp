#include "C_DetailGrid5.h"

namespace {

TVarianteDetailGrid variante()
{
    TVarianteDetailGrid v;
    v.legenda = QStringLiteral("F_DetailGrid5");
    v.largura = 525;
    v.altura = 347;
    v.bordaAjustavel = false;
    v.larguraBotao = 65;
    v.separadores = true;
    v.dicaNovo = QStringLiteral("Gravar e inserir um registro");
    v.dicaGrava = QStringLiteral("Gravar e fechar a tela");
    v.dicaSair = QStringLiteral("Fechar a janela");
    v.atalhoModifica1 = QKeySequence(Qt::Key_Return);
    v.traduzBotoes = true;
    v.perguntasDaTabela = true;
    v.saidaNosChamadores = true;
    v.saidaSoDeDBEdit = false;
    v.consultaRestauraEstados = true;
    v.focoInicialTolerante = false;
    v.primeiroCampoDoDesenho = true;
    return v;
}

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* owner, std::string name,
                               std::vector<std::string> classChain)
    : TDetailGridComum(owner, std::move(name), std::move(classChain), "TF_DetailGrid5", variante(),
                       "siLang_F_DetailGrid5"),
      siLang_F_DetailGrid5(tabelaTraducao())
{
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno)
{
    ExcluiComResposta(MTable, Pergunta, Retorno);
}

void TF_DetailGrid5::CliqueTitulo(ui::GridColumn& Column)
{
    OrdenaPelaColuna(Column);
}
