/*
 * Prints the purchase requests of one batch as a PDF held in memory. The constructor loads the
 * statement and builds the whole layout once: a page header with the batch's data, a detail band
 * for each item and a footer. geraPdf then opens the query for a batch and renders, and can be
 * called again for another one. Texts and figures are bound to columns by name; the logo, the
 * check boxes and the user name are set by the beforePrint handler, which finds them by element
 * name. A name changed in one place has to change in the others.
 */
#include "U_RelatorioFechamento.h"

#include "data/U_Rotinas.h"
#include "report/model/CheckBox.h"
#include "report/model/DataText.h"
#include "report/model/Image.h"
#include "report/model/Label.h"
#include "report/model/Memo.h"
#include "report/model/Shape.h"
#include "report/model/SystemData.h"
#include "report/render/Renderer.h"

#include <QBuffer>

#include <string_view>

// c_dados picks the batch's requests and keeps those whose company, employee or warehouse has no
// match, through outer joins. c_estoque adds the stock, consumption and price figures, and is
// stricter: an item is listed only when its material exists and has an active stock record in the
// request's warehouse, where a record without a warehouse counts as being in the material's
// default one. The list is built on the first call and shared by reference afterwards.
const std::vector<std::string>& SqlRelatorioFechamento()
{
    // Prices and costs are cast to two decimals as the report prints them, wide enough for
    // every value the ERP stores (NUMBER(15,4)): a narrower cast fails the whole report.
    static const std::vector<std::string> linhas = {
        "with c_dados as (",
        "select s.id_solicitacao_lote chave_lote,",
        "       s.ano_solicitacao||'/'||s.id_solicitacao_lote numero,",
        "       emp.codigo_empresa,",
        "       '('||emp.codigo_empresa||') '||emp.razao_social empresa,",
        "       trunc(s.data) data,",
        "       s.descricao_ordem_servico descricao,",
        "       s.tipo,",
        "       alm.codigo_almoxarifado,",
        "       alm.codigo_almoxarifado||' - '||alm.nome almoxarifado,",
        "       func.codigo_funcionario||' - '||func.nome solicitante,",
        "       s.sequencial_ordem_servico ordem_servico,",
        "       s.prioridade prioridade_compra,",
        "       s.uso_interno,",
        "       s.id_solicitacao_compra chave_solicitacao,",
        "       s.ano_solicitacao,",
        "       s.numero_solicitacao,",
        "       s.ano_solicitacao||'/'||s.numero_solicitacao solicitacao,",
        "       s.codigo_material,",
        "       s.material descricao_material,",
        "       s.marca,",
        "       s.quantidade,",
        "       s.unidade_medida,",
        "       s.observacao",
        "  from korta_mat.v_solicitacao_compra_usuario s,",
        "       korta_fis.empresa emp,",
        "       korta_rh.funcionario func,",
        "       korta_mat.almoxarifado alm",
        " where s.codigo_empresa = emp.codigo_empresa(+)",
        "   and s.codigo_funcionario = func.codigo_funcionario(+)",
        "   and s.codigo_almoxarifado = alm.codigo_almoxarifado(+)",
        "   AND s.id_solicitacao_lote = :id_solicitacao_lote",
        "),",
        "c_estoque as (",
        "select c.*,",
        "       korta_mat.estoque_atual_almoxarifado(m.codigo_material,c.codigo_almoxarifado, "
        "sysdate) estoque_atual,",
        "       nvl(e.estoque_minimo, m.estoque_minimo) estoque_minimo,",
        "       nvl(e.estoque_maximo, m.estoque_maximo) estoque_maximo,",
        "       korta_mat.saidas(m.codigo_material, trunc(sysdate, 'MONTH'), sysdate, "
        "a.codigo_empresa) consumo_mes_atual,",
        "       korta_mat.saidas(m.codigo_material, add_months(trunc(sysdate, 'MONTH'), - 1), "
        "last_day(add_months(sysdate, - 1)), a.codigo_empresa) consumo_mes_anterior,",
        "       nvl(korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre(m.codigo_material, "
        "c.data, a.codigo_empresa),0) consumo_medio_trimestral,",
        "       nvl(korta_mat.pkg_solicitacao_compra.quantidade_solicitacao(m.codigo_material, "
        "c.codigo_almoxarifado, c.codigo_empresa, c.data, c.ano_solicitacao, "
        "c.numero_solicitacao),0) qtde_solicitacao_pendente,",
        "       nvl(korta_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, "
        "c.codigo_empresa),0) oc_pendente,",
        "       cast(nvl(korta_mat.pkg_solicitacao_compra.valor_ultima_compra(m.codigo_material,"
        "c.data, c.codigo_empresa),0) as number(15,2)) preco_ultima_compra,",
        "       cast(korta_mat.custo_medio(m.codigo_material, sysdate, c.codigo_empresa) as "
        "number(15,2)) custo_medio,",
        "       m.xyz classificacao",
        "  from c_dados c,",
        "       korta_mat.estoque e,",
        "       korta_mat.material m,",
        "       korta_mat.almoxarifado a",
        " where c.codigo_material = e.codigo_material(+)",
        "   and c.codigo_material = m.codigo_material",
        "   and m.codigo_almoxarifado = a.codigo_almoxarifado",
        "   and nvl(e.codigo_almoxarifado,m.codigo_almoxarifado) = c.codigo_almoxarifado",
        "   and e.ativo = 1",
        ")",
        " select e.*",
        "   from c_estoque e",
        "  order by e.codigo_material",
    };
    // The column aliases are the contract with the layout, which binds to them in upper case, as
    // Oracle returns unquoted names. On 15 March of a common year the consumption columns cover 1
    // to 15 March and 1 to 28 February.
    return linhas;
}

namespace {

// Sections for positive and negative values, both with two decimals like the number(15,2) casts of
// the columns that use it.
constexpr const char* kFormatoValor = "#,0.00;-#,0.00";

// Returns the element by reference so that the caller can adjust it. The height is 4 whatever the
// font size, so the 14-point title sets its own 7.
report::Label& rotulo(report::Band& band, const char* texto, double left, double top, double width,
                      double pontos = 8, bool negrito = false)
{
    auto& label = band.add<report::Label>({}, left, top, width, 4);
    label.setText(texto);
    label.setFont("Arial", pontos, negrito);
    return label;
}

// The column name doubles as the element's name.
report::DataText& campo(report::Band& band, const char* nome, double left, double top, double width,
                        double pontos = 8, bool negrito = false)
{
    auto& text = band.add<report::DataText>(nome, left, top, width, 4);
    text.setField(nome);
    text.setFont("Arial", pontos, negrito);
    return text;
}

// Right-aligned so that figures printed under each other line up by their last digit.
report::DataText& valor(report::Band& band, const char* nome, double left, double top, double width)
{
    auto& text = campo(band, nome, left, top, width);
    text.setAlignment(report::Alignment::Right);
    return text;
}

report::Shape& linha(report::Band& band, double top)
{
    auto& line = band.add<report::Shape>({}, 0, top, band.width(), 0.5);
    line.setKind(report::Shape::Kind::HorizontalLine);
    line.setAlignToBand(true);
    return line;
}

// The box is bound to no column: nome is how RelatorioFechamentoBeforePrint finds it to tick it.
report::CheckBox& caixa(report::Band& band, const char* nome, const char* legenda, double left,
                        double top, double width)
{
    auto& box = band.add<report::CheckBox>(nome, left, top, width, 3.2);
    box.setCaption(legenda);
    box.setFont("Arial", 8);
    return box;
}

// One entry places both the title in the header and the field in the detail band, so the two stay
// aligned when it is moved. Entries leave at least 1 mm between columns: the first ends at 1 + 13
// = 14 and the next starts at 15. formato is set only for the two money columns.
struct Coluna
{
    const char* titulo;
    const char* campo;
    double left;
    double width;
    bool direita;
    const char* formato = "";
};

// Columns of the detail band and their titles in the header, left to right.
constexpr Coluna kColunas[] = {
    {"Chave", "CHAVE_SOLICITACAO", 1, 13, false},
    {"Solicitação", "SOLICITACAO", 15, 19, false},
    {"Código", "CODIGO_MATERIAL", 35, 12, true},
    {"Material", "DESCRICAO_MATERIAL", 49, 40, false},
    {"Classif.", "CLASSIFICACAO", 90, 10, false},
    {"Marca", "MARCA", 101, 13, false},
    {"Qtde", "QUANTIDADE", 115, 11, true},
    {"Und", "UNIDADE_MEDIDA", 127, 11, false},
    {"Custo Médio", "CUSTO_MEDIO", 139, 18, true, kFormatoValor},
    {"Ult Compra", "PRECO_ULTIMA_COMPRA", 158, 18, true, kFormatoValor},
};
// Follows the last entry of kColunas with the same 1 mm gap: 158 + 18 = 176. At 25 wide the
// remarks end at 202, within the 215.9 - 2 * 6.35 = 203.2 that a Letter page leaves between the
// margins.
constexpr double kObservacaoLeft = 177;

// The buffer writes straight into bytes, which is declared first so that it outlives the buffer.
// The result is a copy and depends on neither.
db::Blob documentoPdf(const report::Document& documento)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    report::Renderer::writePdf(documento, buffer);
    buffer.close();
    return db::Blob(bytes.begin(), bytes.end());
}

} // namespace

// Everything that does not depend on the batch is done here once; the query itself stays closed
// until abreConsulta.
RelatorioFechamento::RelatorioFechamento()
{
    m_query.setDatabaseName("Data_Base");
    for (const auto& linha : SqlRelatorioFechamento())
        m_query.sql().add(linha);
    // Expressions the engine cannot type.
    m_query.declareField("DATA", db::FieldType::DateTime);
    m_query.declareField("CUSTO_MEDIO", db::FieldType::Float);
    m_query.declareField("PRECO_ULTIMA_COMPRA", db::FieldType::Float);
    criaRelatorio();
}

// Places the elements from top to bottom in millimetres, each measured from the top of its own
// band. Meant to run once, from the constructor: a second call would add the bands again.
void RelatorioFechamento::criaRelatorio()
{
    using report::BandKind;
    m_report.setTitle("Solicitação de Compra");
    m_report.setPageSize(report::PageSize::Letter);
    m_report.setOrientation(report::Orientation::Portrait);
    m_report.setUnit(report::Unit::Millimetre);
    m_report.setMargins({6.35, 6.35, 6.35, 6.35});
    m_report.setFont(QFont("Arial", 8));
    // The report keeps the address of m_pipe, and the handler below keeps this, so the object has
    // to stay where it was built for as long as it prints.
    m_report.setDataSource(&m_pipe);
    m_report.setDevice(report::Report::Device::Pdf);
    m_report.beforePrint = [this](report::Report& relatorio) {
        RelatorioFechamentoBeforePrint(relatorio);
    };

    auto& cabecalho = m_report.addBand(BandKind::PageHeader, "Cabecalho");
    cabecalho.setHeight(88.6);
    cabecalho.add<report::Image>("LogoEmpresa", 0, 0, 47.9, 16.1).setStretch(true);
    auto& titulo = rotulo(cabecalho, "Solicitação de Compra", cabecalho.width() / 2, 4,
                          cabecalho.width() / 2, 14, true);
    titulo.setHeight(7);
    titulo.setAlignment(report::Alignment::Center);
    linha(cabecalho, 17.5);
    auto& barra = cabecalho.add<report::Shape>({}, 0, 18.5, cabecalho.width(), 8.2);
    barra.setKind(report::Shape::Kind::Rectangle);
    barra.setBrush(QColor(0xE9, 0xE9, 0xE9));
    barra.setPenWidth(0);
    barra.setAlignToBand(true);
    rotulo(cabecalho, "Chave:", 2, 20.5, 12, 9);
    campo(cabecalho, "CHAVE_LOTE", 15, 20.5, 30, 9, true);
    rotulo(cabecalho, "Número", 60, 20.5, 14, 9);
    campo(cabecalho, "NUMERO", 75, 20.5, 40, 9, true);

    struct Linha
    {
        const char* legenda;
        const char* campo;
    };
    const Linha linhas[] = {
        {"Empresa:", "EMPRESA"}, {"Data:", "DATA"}, {"Descrição:", "DESCRICAO"}};
    // The running position of the header rows, 4.5 apart. Three rows from 29 bring it to 42.5, the
    // type row to 47, three more to 60.5 and the priority row to 65.
    double top = 29;
    for (const auto& l : linhas) {
        rotulo(cabecalho, l.legenda, 2, top, 25);
        campo(cabecalho, l.campo, 28, top, 170);
        top += 4.5;
    }
    rotulo(cabecalho, "Tipo Solicitação", 2, top, 25);
    caixa(cabecalho, "ckbEstoque", "Estoque", 28, top + 0.3, 25);
    caixa(cabecalho, "ckbAplicacaoDireta", "Aplicação Direta", 56, top + 0.3, 35);
    top += 4.5;
    const Linha outras[] = {{"Almoxarifado", "ALMOXARIFADO"},
                            {"Solicitante", "SOLICITANTE"},
                            {"Ordem Serviço", "ORDEM_SERVICO"}};
    for (const auto& l : outras) {
        rotulo(cabecalho, l.legenda, 2, top, 25);
        campo(cabecalho, l.campo, 28, top, 170);
        top += 4.5;
    }
    caixa(cabecalho, "ckbPrioridadeCompra", "", 2, top + 0.3, 4);
    rotulo(cabecalho, "Prioridade Compra?", 7, top, 40);
    top += 4.5;
    rotulo(cabecalho, "Uso Interno", 2, top, 25);
    // Takes the height left over by the rows above: 77.5 - 65 = 12.5, ending 1 before the line at
    // 78.5. One more row would cut it to 8. It may not stretch, because that line and the column
    // titles stand at fixed positions under it.
    auto& usoInterno = cabecalho.add<report::Memo>("USO_INTERNO", 28, top, 172, 77.5 - top);
    usoInterno.setField("USO_INTERNO");
    usoInterno.setFont("Arial", 8);
    usoInterno.setStretch(false);
    linha(cabecalho, 78.5);
    for (const auto& coluna : kColunas) {
        auto& t = rotulo(cabecalho, coluna.titulo, coluna.left, 81, coluna.width, 8, true);
        if (coluna.direita)
            t.setAlignment(report::Alignment::Right);
    }
    rotulo(cabecalho, "Observação", kObservacaoLeft, 81, 25, 8, true);
    linha(cabecalho, 86);

    auto& detalhe = m_report.addBand(BandKind::Detail, "Detalhe");
    // Holds the stock box, which ends at 10.5 + 30 = 40.5, and the remarks, which end at 1.5 + 37
    // = 38.5. The height also decides how many items fit a page: 279.4 less margins of 12.7, the
    // header's 88.6 and the footer's 5 leaves 173.1, and 4 * 43.1 = 172.4. At 43.3 the fourth item
    // would no longer fit.
    detalhe.setHeight(43.1);
    detalhe.setFrame(report::Frame::all());
    for (const auto& coluna : kColunas) {
        auto& c = campo(detalhe, coluna.campo, coluna.left, 1.5, coluna.width);
        if (coluna.direita)
            c.setAlignment(report::Alignment::Right);
        c.setDisplayFormat(coluna.formato);
        // Long names and brands take a second line, and no third that would run into the
        // stock box below; numbers and units stay whole on one.
        c.setWordWrap(coluna.campo == std::string_view("DESCRICAO_MATERIAL") ||
                      coluna.campo == std::string_view("MARCA"));
        // The field ends at 1.5 + 6 = 7.5, which leaves 3 before the stock box.
        c.setHeight(6);
    }
    auto& observacao = detalhe.add<report::Memo>("OBSERVACAO", kObservacaoLeft, 1.5, 25, 37);
    observacao.setField("OBSERVACAO");
    observacao.setFont("Arial", 8);
    // Longer remarks do not enlarge the band, so the items of a page keep the same height.
    observacao.setStretch(false);

    // The "Estoque" box under the first columns.
    auto& quadro = detalhe.add<report::Shape>({}, 1, 10.5, 125, 30);
    quadro.setKind(report::Shape::Kind::Rectangle);
    rotulo(detalhe, "Estoque", 3, 11.5, 30, 8, true);
    // The underline is added after rotulo has set the font, since setting the font again would
    // replace it.
    auto sublinhado = [&](const char* texto, double left) {
        rotulo(detalhe, texto, left, 16.5, 30, 8, true).font().setUnderline(true);
    };
    sublinhado("Estoque", 3);
    sublinhado("Consumo", 60);
    const Linha estoque[] = {
        {"Atual", "ESTOQUE_ATUAL"}, {"Mínimo", "ESTOQUE_MINIMO"}, {"Máximo", "ESTOQUE_MAXIMO"}};
    const Linha consumo[] = {{"Mês Atual", "CONSUMO_MES_ATUAL"},
                             {"Mês Anterior", "CONSUMO_MES_ANTERIOR"},
                             {"Solicitações Pendentes", "QTDE_SOLICITACAO_PENDENTE"}};
    // Starts over, now measured from the top of the detail band. The rows fall at 22, 27 and 32,
    // and the last ends at 36, inside the box that closes at 40.5.
    top = 22;
    // One loop prints the two lists side by side, so both need exactly three entries; a fourth in
    // either means changing the bound and checking the height of the box.
    for (std::size_t i = 0; i < 3; ++i) {
        rotulo(detalhe, estoque[i].legenda, 3, top, 20);
        valor(detalhe, estoque[i].campo, 24, top, 30);
        rotulo(detalhe, consumo[i].legenda, 60, top, 32);
        valor(detalhe, consumo[i].campo, 93, top, 30);
        top += 5;
    }

    auto& rodape = m_report.addBand(BandKind::PageFooter, "Rodape");
    rodape.setHeight(5);
    linha(rodape, 0);
    rotulo(rodape, "solcompra - Solicitação de Compra", 1, 1, 60);
    // This text is a placeholder for the layout: the beforePrint handler looks the label up by
    // this name and replaces the whole text, prefix included.
    auto& usuario = rodape.add<report::Label>("ppNomeUsuario", 70, 1, 50, 4);
    usuario.setText("Usuário: ");
    usuario.setFont("Arial", 8);
    auto& emissao = rodape.add<report::SystemData>({}, 125, 1, 50, 4);
    emissao.setKind(report::SystemData::Kind::DateTime);
    emissao.setFormat("dd/mm/yyyy hh:nn");
    emissao.setPrefix("Emissão: ");
    emissao.setFont("Arial", 8);
    // Ends at 175 + 27 = 202, the right edge of the remarks column above.
    auto& pagina = rodape.add<report::SystemData>({}, 175, 1, 27, 4);
    pagina.setKind(report::SystemData::Kind::PageNumber);
    pagina.setPrefix("Pag. ");
    pagina.setFont("Arial", 8);
    pagina.setAlignment(report::Alignment::Right);
}

// Installed as beforePrint by criaRelatorio. It sets each of its elements again on every run,
// apart from the logo, because the same report object may still hold the values of the batch
// printed before.
void RelatorioFechamento::RelatorioFechamentoBeforePrint(report::Report& relatorio)
{
    auto& logo = relatorio.element<report::Image>("LogoEmpresa");
    // The tag marks the logo as already looked up: 0 on the first run, 1 afterwards. It is set
    // before the lookup, so a company without a logo is not asked for it again on the next print.
    if (logo.isEnabled() && logo.tag() == 0) {
        logo.setTag(1);
        if (const auto imagem = LogotipoEmpresa())
            logo.setPicture(*imagem);
        else
            logo.clearPicture();
    }

    auto& estoque = relatorio.element<report::CheckBox>("ckbEstoque");
    auto& aplicacaoDireta = relatorio.element<report::CheckBox>("ckbAplicacaoDireta");
    // Cleared first, so that an empty result or a null type leaves both boxes unticked instead of
    // keeping the previous batch's tick.
    estoque.setChecked(false);
    aplicacaoDireta.setChecked(false);
    // The current row speaks for the whole batch here, and without a row no value is asked for.
    const db::Variant tipo = m_pipe.isEmpty() ? db::Variant() : m_pipe.value("TIPO");
    if (!tipo.isNull()) {
        // Type 1 ticks the first box, type 2 the second, and any other number neither.
        estoque.setChecked(tipo.toFloat() == 1);
        aplicacaoDireta.setChecked(tipo.toFloat() == 2);
    }
    const db::Variant prioridade =
        m_pipe.isEmpty() ? db::Variant() : m_pipe.value("PRIORIDADE_COMPRA");
    // Null and 0 leave the box clear; any other number ticks it.
    relatorio.element<report::CheckBox>("ckbPrioridadeCompra")
        .setChecked(!prioridade.isNull() && prioridade.toFloat() != 0);

    relatorio.element<report::Label>("ppNomeUsuario").setText("Usuário: " + UsuarioBanco());
}

// Closes before changing the parameter, so that open runs the statement with the new id instead of
// keeping the rows of the last batch. The id arrives as a double and is bound as a 64-bit integer,
// 1523.0 becoming 1523; a fraction would be dropped.
void RelatorioFechamento::abreConsulta(double idSolicitacaoLote)
{
    m_query.close();
    m_query.paramByName("ID_SOLICITACAO_LOTE")
        .setValue(db::Variant(static_cast<std::int64_t>(idSolicitacaoLote)));
    m_query.open();
}

// Queries again on each call, even for the batch printed last.
db::Blob RelatorioFechamento::geraPdf(double idSolicitacaoLote)
{
    abreConsulta(idSolicitacaoLote);
    return imprimePdf();
}

// Prints the rows of the batch abreConsulta opened last, so it has to come after that call. The
// report is first laid out into a document, which documentoPdf then turns into bytes.
db::Blob RelatorioFechamento::imprimePdf()
{
    return documentoPdf(m_report.layout());
}
