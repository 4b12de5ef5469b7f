// The error dialog, the accounting inconsistency screen and its printed report.

#include "ScreenRegistry.h"

#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "ui/core/Application.h"

#include <string>

namespace {

void executa(const std::string& sql)
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql(sql);
    q.execSql();
}

// What the online accounting records when it refuses a posting, for this session only (the
// rows go when the session ends). Recorded once per run.
void registraInconsistencias()
{
    static bool registradas = false;
    if (registradas)
        return;
    registradas = true;
    std::string longa = "Conta contábil 1.1.05.002 (Estoque de materiais de manutenção) exige "
                        "centro de custo, mas o lançamento não informou nenhum;";
    longa += " o centro de custo 4.2.01 da requisição está encerrado desde 31/12/2024 e não "
             "pode receber lançamentos; cadastre o rateio no plano de contas ou informe outro "
             "centro de custo ativo e refaça a contabilização do documento.";
    struct Linha
    {
        int empresa;
        const char* data;
        int chave;
        const char* especie;
        const char* documento;
        std::string descricao;
    };
    const Linha linhas[] = {
        {1, "03/02/2025", 4812, "NOTA FISCAL ENTRADA", "000.045.877", "Conta contábil inativa"},
        {1, "03/02/2025", 4809, "BAIXA ESTOQUE", "REQ-2025/118", longa},
        {1, "04/02/2025", 4830, "NOTA FISCAL ENTRADA", "000.045.902",
         "Histórico padrão não cadastrado para a operação 1.102"},
        {1, "05/02/2025", 4851, "DEVOLUCAO", "000.001.233",
         "Período contábil 02/2025 fechado para a empresa"}};
    for (const Linha& l : linhas) {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql("select korta_fis.pkg_inconsistencia_contabil.registra_inconsistencia("
                 ":empresa, to_date(:data, 'DD/MM/YYYY'), :chave, :especie, :documento, "
                 ":descricao) from dual");
        q.paramByName("empresa").setAsInteger(l.empresa);
        q.paramByName("data").setAsText(l.data);
        q.paramByName("chave").setAsInteger(l.chave);
        q.paramByName("especie").setAsText(l.especie);
        q.paramByName("documento").setAsText(l.documento);
        q.paramByName("descricao").setAsText(l.descricao);
        q.open();
    }
    executa("BEGIN  KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
}

// A real refusal of the database (a company without its legal name); it writes nothing.
QString erroDoBanco()
{
    try {
        executa("insert into korta_fis.empresa (codigo_empresa, razao_social) "
                "values (9999, null)");
    } catch (const db::DatabaseError& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("ORA-01400: cannot insert NULL into (KORTA_FIS.EMPRESA.RAZAO_SOCIAL)");
}

const screens::Registration erro("F_Erro", [] {
    auto* dialogo = ui::Application::instance()->createForm<TF_Erro>();
    dialogo->PreparaMensagem(erroDoBanco());
    return dialogo;
});

const screens::Registration inconsistencias("F_ProcessarContabilizacaoInconsistencia", [] {
    registraInconsistencias();
    return ui::Application::instance()->createForm<TF_ProcessarContabilizacaoInconsistencia>();
});

const screens::Registration relatorio =
    screens::Registration::report("Relatorio_Inconsistencias", [](const QString& pdf) {
        registraInconsistencias();
        auto* tela =
            ui::Application::instance()->createForm<TF_ProcessarContabilizacaoInconsistencia>();
        try {
            tela->Relatorio.printToPdf(pdf.toStdString());
        } catch (...) {
            tela->free();
            throw;
        }
        tela->free();
    });

} // namespace
