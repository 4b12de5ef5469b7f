/*
 * Fills the test database with INSERT statements put together as text, and reads a finished PDF
 * back as plain text. SetUp points TMPDIR at the test's own folder and calls givenBase, whose rows
 * the builders then refer to by fixed codes: company 1, warehouse 10, employee 5, service order
 * 77. A test creates a material before its stock, and a batch before its requests, because each
 * request copies fields from the batch row. Free text goes into the SQL through texto and
 * fractional numbers through numero.
 */
#pragma once
// Data for the closing tests: one company with a logo, a warehouse, an employee, a service
// order, and builders for materials, stock records, movements, last purchases, batches and
// their requests. The temporary folder (TMPDIR) is a fresh directory of each test.

#include "CompanyLogo.h"
#include "ErpDatabase.h"
#include "TempDir.h"
#include "data/U_Rotinas.h"
#include "db/Query.h"

#include <QSize>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fechamentoteste {

// Returns a complete SQL literal, outer quotes included, so callers add none. Quotes inside are
// doubled: D'AGUA becomes 'D''AGUA'.
inline std::string texto(const std::string& valor)
{
    std::string out = "'";
    for (char c : valor)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Seventeen significant digits let a double survive the trip through text. The stream's default of
// six would turn 12345.678 into 12345.7 and spoil the rounding tests, while 12.5 still comes out
// as 12.5.
inline std::string numero(double valor)
{
    std::ostringstream out;
    out.precision(17);
    out << valor;
    return out.str();
}

// What `pdftotext -layout` reads from the PDF bytes; pages separated by form feeds.
inline std::string textoPdf(const db::Blob& pdf, const testsupport::TempDir& pasta)
{
    // The name is fixed, so a second call in the same test overwrites the first PDF.
    const std::string arquivo = pasta.file("lido.pdf");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // pdftotext opens the file. A named stream would have to be closed first.
    std::ofstream(arquivo, std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    std::string saida;
    // The lone dash sends the text to standard output, and 2>&1 mixes in error messages, so a
    // failing test prints them. If the pipe can't be opened the result is empty.
    if (FILE* pipe = popen(("pdftotext -layout '" + arquivo + "' - 2>&1").c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
            saida.append(buffer.data(), n);
        pclose(pipe);
    }
    return saida;
}

// Splits at whitespace and joins with single spaces, so line breaks and form feeds vanish too. Use
// it to look for phrases, not to count lines or pages.
inline std::string comEspacosSimples(const std::string& texto)
{
    std::istringstream in(texto);
    std::string palavra;
    std::string out;
    while (in >> palavra)
        out += (out.empty() ? "" : " ") + palavra;
    return out;
}

class FechamentoTest : public testsupport::ErpTest
{
protected:
    void SetUp() override
    {
        // Must come first, since givenBase below already runs statements against the database.
        ErpTest::SetUp();
        // Copied into a string because setenv may invalidate the pointer getenv returned. An unset
        // variable is kept as an empty string.
        m_tmpdirAnterior = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", tmp.path().c_str(), 1);
        givenBase();
    }
    // The environment belongs to the whole process, so without this later tests would inherit a
    // path to this test's folder. An empty saved value means the variable is removed again.
    void TearDown() override
    {
        if (m_tmpdirAnterior.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_tmpdirAnterior.c_str(), 1);
    }

    // The order follows the references: the company before its logo and set_empresa, the family
    // before its group.
    void givenBase()
    {
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES "
             "(1, 'METALURGICA EXEMPLO LTDA')");
        testsupport::givenCompanyLogo(1, QSize(60, 20), Qt::darkBlue);
        // The double quotes make the dot part of the function's name; without them it would be
        // read as a schema separator.
        exec("SELECT \"korta.pkg_korta.set_empresa\"(1)");
        exec("INSERT INTO korta_mat.unidade_medida VALUES ('UN', 'UNIDADE')");
        exec("INSERT INTO korta_mat.familia (codigo_familia, nome) VALUES (1, 'MANUTENCAO')");
        exec("INSERT INTO korta_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES "
             "(1, 1, 'ROLAMENTOS')");
        givenAlmoxarifado(10, "ALMOX CENTRAL");
        exec("INSERT INTO korta_rh.funcionario (codigo_funcionario, nome, username) VALUES "
             "(5, 'JOAO DA SILVA', 'TESTE')");
        // Dates are stored as numbers, hence encodeDate. This description is the one the report's
        // header is expected to show.
        exec("INSERT INTO korta_man.ordem_servico (sequencial_ordem_servico, codigo_empresa, "
             "data_abertura, descricao_ordem_servico) VALUES (77, 1, " +
             numero(db::encodeDate(2024, 1, 2)) + ", 'TROCA DO ROLAMENTO DA PRENSA')");
    }

    void givenAlmoxarifado(int codigo, const std::string& nome)
    {
        exec("INSERT INTO korta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) "
             "VALUES (" +
             std::to_string(codigo) + ", " + texto(nome) + ", 1)");
    }

    // Creates no stock record, so on its own the material doesn't reach the report. The warehouse
    // here is the material's own; a request names its warehouse separately.
    void givenMaterial(int codigo, const std::string& nome, const std::string& xyz = "X",
                       int almoxarifado = 10)
    {
        exec("INSERT INTO korta_mat.material (codigo_material, nome, codigo_familia, "
             "codigo_grupo, codigo_unidade_medida, codigo_almoxarifado, xyz) VALUES (" +
             std::to_string(codigo) + ", " + texto(nome) + ", 1, 1, 'UN', " +
             std::to_string(almoxarifado) + ", " + texto(xyz) + ")");
    }

    // Holds only the limits and the active flag. The quantity on hand that tests expect comes from
    // givenMovimento.
    void givenEstoque(int material, int almoxarifado = 10, int ativo = 1, double minimo = 2,
                      double maximo = 20)
    {
        exec("INSERT INTO korta_mat.estoque (codigo_material, codigo_almoxarifado, "
             "estoque_minimo, estoque_maximo, ativo) VALUES (" +
             std::to_string(material) + ", " + std::to_string(almoxarifado) + ", " +
             numero(minimo) + ", " + numero(maximo) + ", " + std::to_string(ativo) + ")");
    }

    // A stock entry (priced) or issue `diasAtras` days before now.
    void givenMovimento(int material, char tipo, double quantidade, double valorUnitario,
                        double diasAtras = 40)
    {
        // Static, so numbers go on rising across the tests of one run and no id is used twice.
        static int id = 0;
        // Company 1 and warehouse 10 are fixed, so stock in another warehouse gets no movements
        // from this builder.
        exec("INSERT INTO korta_mat.movimento_estoque (id_movimento_estoque, codigo_empresa, "
             "codigo_almoxarifado, codigo_material, data, tipo_movimento, quantidade, "
             "valor_unitario) VALUES (" +
             std::to_string(++id) + ", 1, 10, " + std::to_string(material) + ", " +
             numero(agora() - diasAtras) + ", '" + tipo + "', " + numero(quantidade) + ", " +
             numero(valorUnitario) + ")");
    }

    // A purchase order issued before the batches' date.
    void givenUltimaCompra(int material, double valorUnitario)
    {
        static int numeroOrdem = 0;
        // One number serves as both the order's number and the item's id, as each order gets
        // exactly one item.
        const std::string n = std::to_string(++numeroOrdem);
        exec("INSERT INTO korta_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, "
             "codigo_empresa, data_emissao, situacao) VALUES (2024, " +
             n + ", 1, " + numero(db::encodeDate(2024, 2, 1)) + ", 'E')");
        exec("INSERT INTO korta_mat.item_ordem_compra (id_item_compra, ano_ordem_compra, "
             "numero_ordem_compra, codigo_material, quantidade, quantidade_recebida, "
             "valor_unitario) VALUES (" +
             n + ", 2024, " + n + ", " + std::to_string(material) + ", 1, 1, " +
             numero(valorUnitario) + ")");
    }

    // The description is fixed and differs from the service order's, which lets a test check that
    // it is not printed.
    void givenLote(int id, int tipo = 1, int prioridade = 0,
                   const std::string& usoInterno = "USO DA MANUTENCAO")
    {
        exec("INSERT INTO korta_mat.solicitacao_lote (id_solicitacao_lote, codigo_empresa, "
             "data_solicitacao, descricao, tipo, codigo_almoxarifado, codigo_funcionario, "
             "sequencial_ordem_servico, prioridade, uso_interno) VALUES (" +
             std::to_string(id) + ", 1, " + numero(dataLote) + ", 'LOTE DE TESTE', " +
             std::to_string(tipo) + ", 10, 5, 77, " + std::to_string(prioridade) + ", " +
             texto(usoInterno) + ")");
    }

    // Type, priority, date and internal use are copied from the batch at the time of the insert.
    // If the batch doesn't exist, the SELECT finds no row and nothing is inserted, without an
    // error, so call givenLote first.
    void givenSolicitacao(int lote, int numeroSolicitacao, int material, double quantidade,
                          const std::string& aprovado = "P",
                          const std::string& observacao = "PORTARIA", int almoxarifado = 10)
    {
        exec("INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao, "
             "id_solicitacao_lote, origem, codigo_empresa, data, codigo_material, quantidade, "
             "codigo_unidade_medida, marca, tipo, forma, codigo_funcionario, codigo_almoxarifado, "
             "sequencial_ordem_servico, prioridade, uso_interno, observacao, aprovado) "
             "SELECT 2024, " +
             std::to_string(numeroSolicitacao) + ", l.id_solicitacao_lote, 'L', 1, " +
             "l.data_solicitacao, " + std::to_string(material) + ", " + numero(quantidade) +
             ", 'UN', 'SKF', l.tipo, 1, 5, " + std::to_string(almoxarifado) +
             ", 77, l.prioridade, l.uso_interno, " + texto(observacao) + ", " + texto(aprovado) +
             " FROM korta_mat.solicitacao_lote l WHERE l.id_solicitacao_lote = " +
             std::to_string(lote));
    }

    // A material with an active stock record, movements and a last purchase: printable.
    void givenMaterialCompleto(int codigo, const std::string& nome, double custo = 12.5,
                               double ultimaCompra = 13.75)
    {
        givenMaterial(codigo, nome);
        // The defaults give an active record in warehouse 10, the one givenSolicitacao also uses
        // by default.
        givenEstoque(codigo);
        // The entry is dated before the issue, so the balance goes 0, 10, 7 and never below zero.
        givenMovimento(codigo, 'E', 10, custo, 60);
        // One day back falls in the current month, except on the first of a month, when it falls
        // in the previous one.
        givenMovimento(codigo, 'S', 3, 0, 1);
        givenUltimaCompra(codigo, ultimaCompra);
    }

    // Counted in days, which is why givenMovimento can subtract diasAtras directly.
    static double agora() { return DataHoraServidor(); }

    // GoogleTest builds a new fixture object for each test, so this folder exists before SetUp
    // points TMPDIR at it and isn't shared between tests.
    testsupport::TempDir tmp;
    // Date of the batches givenLote creates.
    double dataLote = db::encodeDate(2024, 3, 4);

private:
    std::string m_tmpdirAnterior;
};

} // namespace fechamentoteste
