// The demo installation: demo.sql, plus what SQL cannot make by itself (logos and the closing
// reports of closed batches).

#include "Dates.h"
#include "EmbeddedSql.h"
#include "Images.h"
#include "Init.h"
#include "Udf.h"

#include <cmath>

namespace erpdb {
namespace {

// demo_dia(n[, hours]): the build's day plus n days, at 00:00 or at the given hour.
void demoDia(Args& a)
{
    const auto days = a.number(0);
    if (!days)
        return a.resultNull();
    const double today = std::floor(a.session().clock() + 1.0 / 172800.0);
    double value = today + *days;
    if (a.count() > 1 && !a.isNull(1))
        value += std::round(*a.number(1) * 3600.0) / 86400.0;
    a.resultDate(value);
}

void storeLogos(Session& s)
{
    struct Logo
    {
        int company;
        images::Rgb background, accent;
        const char* initials;
    };
    const Logo logos[] = {
        {1, {0x1F, 0x3A, 0x68}, {0xE8, 0x8D, 0x14}, "KORTA"},
        {2, {0x2E, 0x6B, 0x30}, {0xC9, 0xA2, 0x27}, "ARB"},
        {3, {0x1F, 0x3A, 0x68}, {0x5B, 0xA4, 0xD9}, "KORTA-ITJ"},
        {4, {0x5A, 0x5A, 0x5A}, {0x8B, 0xC3, 0x4A}, "VV"},
    };
    for (const auto& logo : logos) {
        const auto png = images::logoPng(182, 61, logo.background, logo.accent, logo.initials);
        Statement st =
            s.prepare("UPDATE korta_fis.EMPRESA SET LOGOTIPO = ?1 WHERE CODIGO_EMPRESA = ?2");
        st.bindBlob(1, png.data(), png.size()).bind(2, logo.company);
        st.run();
    }
}

void storeClosingReports(Session& s)
{
    std::vector<long long> batches;
    {
        Statement closed =
            s.prepare("SELECT ID_SOLICITACAO_LOTE FROM korta_mat.SOLICITACAO_LOTE"
                      " WHERE DATA_FECHAMENTO IS NOT NULL AND USUARIO_FECHAMENTO IS NOT NULL"
                      "   AND RELATORIO_APROVACAO IS NULL");
        while (closed.step())
            batches.push_back(closed.integer(0));
    }
    for (long long id : batches) {
        std::vector<std::string> lines;
        std::string header;
        {
            Statement batch = s.prepare(
                "SELECT l.DESCRICAO, e.RAZAO_SOCIAL, to_char(l.DATA_SOLICITACAO, 'DD/MM/YYYY'),"
                "       l.USUARIO_FECHAMENTO, to_char(l.DATA_FECHAMENTO, 'DD/MM/YYYY HH24:MI')"
                "  FROM korta_mat.SOLICITACAO_LOTE l"
                "  JOIN korta_fis.EMPRESA e ON e.CODIGO_EMPRESA = l.CODIGO_EMPRESA"
                " WHERE l.ID_SOLICITACAO_LOTE = ?1");
            batch.bind(1, id);
            if (!batch.step())
                continue;
            header = "Solicitação de Compra - Lote " + std::to_string(id);
            lines.push_back("Empresa: " + batch.text(1));
            lines.push_back("Data: " + batch.text(2) + "   Descrição: " + batch.text(0));
            lines.push_back("Fechada por " + batch.text(3) + " em " + batch.text(4));
            lines.push_back("");
        }
        Statement items = s.prepare(
            "SELECT s.ANO_SOLICITACAO || '/' || s.NUMERO_SOLICITACAO, s.CODIGO_MATERIAL, m.NOME,"
            "       to_char(s.QUANTIDADE, 'FM999G990D00'), s.CODIGO_UNIDADE_MEDIDA"
            "  FROM korta_mat.SOLICITACAO_COMPRA s"
            "  JOIN korta_mat.MATERIAL m ON m.CODIGO_MATERIAL = s.CODIGO_MATERIAL"
            " WHERE s.ID_SOLICITACAO_LOTE = ?1 ORDER BY s.CODIGO_MATERIAL");
        items.bind(1, id);
        while (items.step())
            lines.push_back(items.text(0) + "  " + items.text(1) + "  " + items.text(2) + "  " +
                            items.text(3) + " " + items.text(4));
        const auto pdf = images::simplePdf(header, lines);
        Statement store = s.prepare("UPDATE korta_mat.SOLICITACAO_LOTE SET RELATORIO_APROVACAO = "
                                    "?1 WHERE ID_SOLICITACAO_LOTE = ?2");
        store.bindBlob(1, pdf.data(), pdf.size()).bind(2, id);
        store.run();
    }
}

} // namespace

void loadDemo(Session& s)
{
    define<demoDia>(s, "demo_dia", 1, Volatile);
    define<demoDia>(s, "demo_dia", 2, Volatile);
    const char* script = embeddedSql("demo.sql");
    if (!script)
        throw std::runtime_error("demo.sql is not built in");
    execute(s.db(), script);
    storeLogos(s);
    storeClosingReports(s);
}

} // namespace erpdb
