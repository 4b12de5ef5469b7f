// Declared column types hold for every writer, as Oracle enforces them: too long a text, too many
// digits, a text that is no number or no date are refused with Oracle's errors; numbers are
// rounded to the column's scale and texts in the session's date format become dates.

#include "ErpdbFixture.h"

#include <map>

using namespace erpdbtest;

namespace {

struct TypeCase
{
    const char* name;
    const char* table; // "LOTE" or "COMPRA"
    const char* column;
    std::string value;  // SQL literal
    std::string stored; // quote(column) after the insert, when it succeeds
    std::string error;  // the whole error, when it fails
};

std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string literal(const std::string& text)
{
    return "'" + text + "'";
}

} // namespace

class ErpdbColumnTypes : public ErpdbTest
{
protected:
    void SetUp() override
    {
        ErpdbTest::SetUp();
        // The installation's date format (DD/MM/YYYY) and decimal comma, as the plug-in sets.
        exec("SELECT \"korta.set_nls_parameters\"()");
        givenCompany(1);
        givenWarehouse(10, 1);
        givenMaterial(100, 1, 1, 10);
        givenBatch(1, 1, day(10, 3, 2024));
    }

    // The insert of a batch or request with one column set to `value`.
    std::string insertWith(const std::string& table, const std::string& column,
                           const std::string& value)
    {
        std::map<std::string, std::string> row;
        std::string target;
        if (table == "LOTE") {
            target = "korta_mat.SOLICITACAO_LOTE";
            row = {{"ID_SOLICITACAO_LOTE", "2"},
                   {"CODIGO_EMPRESA", "1"},
                   {"DATA_SOLICITACAO", "45000"},
                   {"DESCRICAO", "'LOTE'"}};
        } else {
            target = "korta_mat.SOLICITACAO_COMPRA";
            row = {{"ANO_SOLICITACAO", "2024"}, {"NUMERO_SOLICITACAO", "7"},
                   {"CODIGO_EMPRESA", "1"},     {"DATA", "45000"},
                   {"CODIGO_MATERIAL", "100"},  {"QUANTIDADE", "1"}};
        }
        row[column] = value;
        std::string columns, values;
        for (const auto& [c, v] : row) {
            columns += (columns.empty() ? "" : ", ") + c;
            values += (values.empty() ? "" : ", ") + v;
        }
        return "INSERT INTO " + target + " (" + columns + ") VALUES (" + values + ")";
    }

    std::string storedOf(const std::string& table, const std::string& column)
    {
        const std::string sql =
            table == "LOTE"
                ? "SELECT quote(" + column +
                      ") FROM korta_mat.SOLICITACAO_LOTE WHERE ID_SOLICITACAO_LOTE = 2"
                : "SELECT quote(" + column +
                      ") FROM korta_mat.SOLICITACAO_COMPRA WHERE NUMERO_SOLICITACAO = 7";
        return text(sql).value_or("<no row>");
    }
};

TEST_F(ErpdbColumnTypes, InsertsStoreWhatTheDeclaredTypeHoldsOrFailAsOracleDoes)
{
    const std::string dateOf15Dec2026 = sqlNumber(day(15, 12, 2026));
    const TypeCase cases[] = {
        {"text of exactly the length", "LOTE", "DESCRICAO", literal(repeat("x", 100)),
         literal(repeat("x", 100)), ""},
        {"text one character too long", "LOTE", "DESCRICAO", literal(repeat("x", 150)), "",
         "ORA-12899: value too large for column \"KORTA_MAT\".\"SOLICITACAO_LOTE\".\"DESCRICAO\" "
         "(actual: 150, maximum: 100)"},
        {"accented letters count as one character each", "LOTE", "DESCRICAO",
         literal(repeat("ç", 100)), literal(repeat("ç", 100)), ""},
        {"CHAR(1) takes one character only", "COMPRA", "APROVADO", "'SS'", "",
         "ORA-12899: value too large for column \"KORTA_MAT\".\"SOLICITACAO_COMPRA\".\"APROVADO\" "
         "(actual: 2, maximum: 1)"},
        {"too many digits for NUMBER(1)", "LOTE", "PRIORIDADE", "12345", "",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"a text that is no number into a NUMBER key", "LOTE", "ID_SOLICITACAO_LOTE", "'abc'", "",
         "ORA-01722: invalid number"},
        {"a number written as text is converted", "LOTE", "ID_SOLICITACAO_LOTE", "'2'", "2", ""},
        {"rounded to the scale of NUMBER(15,4)", "COMPRA", "QUANTIDADE", "1.23456789", "1.2346",
         ""},
        {"half rounds away from zero", "COMPRA", "QUANTIDADE", "2.00005", "2.0001", ""},
        {"the session's decimal comma in a text", "COMPRA", "QUANTIDADE", "'1,5'", "1.5", ""},
        {"eleven digits before the point fit NUMBER(15,4)", "COMPRA", "QUANTIDADE", "99999999999.5",
         "99999999999.5", ""},
        {"twelve digits before the point do not", "COMPRA", "QUANTIDADE", "123456789012", "",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"rounding may carry past the precision", "COMPRA", "QUANTIDADE", "99999999999.99996", "",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"NUMBER(10) rounds to a whole number", "COMPRA", "NUMERO_SOLICITACAO", "6.5", "7", ""},
        {"a date in the session's format is converted", "LOTE", "DATA_SOLICITACAO", "'15/12/2026'",
         dateOf15Dec2026, ""},
        {"a date with a time the format lacks", "LOTE", "DATA_SOLICITACAO", "'15/12/2026 10:00'",
         "", "ORA-01830: date format picture ends before converting entire input string"},
        {"the type is checked before the reference", "LOTE", "CODIGO_ALMOXARIFADO", "'1O'", "",
         "ORA-01722: invalid number"},
        {"a text that is no date", "LOTE", "DATA_SOLICITACAO", "'amanhã'", "",
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"a batch has origin L only", "LOTE", "ORIGEM", "'P'", "",
         "CHECK constraint failed: CK_SOLICITACAO_LOTE_ORIGEM"},
        {"batch priority is 0 or 1", "LOTE", "PRIORIDADE", "2", "",
         "CHECK constraint failed: CK_SOLICITACAO_LOTE_PRIORIDADE"},
        {"request priority is 0 or 1", "COMPRA", "PRIORIDADE", "3", "",
         "CHECK constraint failed: CK_SOLICITACAO_COMPRA_PRIORIDADE"},
        {"a priority of 1", "LOTE", "PRIORIDADE", "1", "1", ""},
        // A day count is a date only within Oracle's calendar (SYSDATE + 1e15 once went in).
        {"a day count past 9999", "LOTE", "DATA_SOLICITACAO", "ora_sysdate() + 1e15", "",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"a day count before 4712 BC", "LOTE", "DATA_SOLICITACAO", "-1e15", "",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"an infinite day count", "LOTE", "DATA_SOLICITACAO", "1e308 * 10", "",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"the last day of 9999", "LOTE", "DATA_SOLICITACAO", "2958465.5", "2958465.5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sql = insertWith(c.table, c.column, c.value);
        if (!c.error.empty()) {
            EXPECT_EQ(errorOf(sql), c.error);
            EXPECT_EQ(storedOf(c.table, c.column), "<no row>");
            continue;
        }
        exec(sql);
        // A rounded row is still one row inserted by the statement.
        EXPECT_EQ(sqlite3_changes(db()), 1);
        EXPECT_EQ(storedOf(c.table, c.column), c.stored);
        exec("DELETE FROM korta_mat.SOLICITACAO_COMPRA; DELETE FROM korta_mat.SOLICITACAO_LOTE "
             "WHERE ID_SOLICITACAO_LOTE <> 1");
    }
}

TEST_F(ErpdbColumnTypes, UpdatesAreCheckedAndConvertedLikeInserts)
{
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "P", 1);
    EXPECT_EQ(
        errorOf("UPDATE korta_mat.SOLICITACAO_LOTE SET DESCRICAO = '" + repeat("y", 101) + "'"),
        "ORA-12899: value too large for column \"KORTA_MAT\".\"SOLICITACAO_LOTE\"."
        "\"DESCRICAO\" (actual: 101, maximum: 100)");
    EXPECT_EQ(text("SELECT DESCRICAO FROM korta_mat.SOLICITACAO_LOTE"), "LOTE");

    // The batch detail writes its header into the requests as texts.
    exec("UPDATE korta_mat.SOLICITACAO_COMPRA SET QUANTIDADE = '2,345678', "
         "PREVISAO_ENTREGA = '01/02/2025', CODIGO_ALMOXARIFADO = '10' WHERE ID_SOLICITACAO_LOTE = "
         "1");
    EXPECT_EQ(sqlite3_changes(db()), 1);
    EXPECT_EQ(text("SELECT quote(QUANTIDADE) || ' ' || quote(PREVISAO_ENTREGA) || ' ' || "
                   "quote(CODIGO_ALMOXARIFADO) FROM korta_mat.SOLICITACAO_COMPRA"),
              "2.3457 " + sqlNumber(day(1, 2, 2025)) + " 10");
    EXPECT_EQ(errorOf("UPDATE korta_mat.SOLICITACAO_COMPRA SET DATA = '32/01/2025'"),
              "ORA-01847: day of month must be between 1 and last day of month");
    EXPECT_EQ(number("SELECT DATA FROM korta_mat.SOLICITACAO_COMPRA"), day(10, 3, 2024));
}

TEST_F(ErpdbColumnTypes, EverySchemaFileEnforcesItsTypes)
{
    // One table of each schema file, written as the host and the tools write them.
    EXPECT_EQ(errorOf("INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
                      "(123456, 'X')"),
              "ORA-01438: value larger than specified precision allowed for this column");
    EXPECT_EQ(errorOf("UPDATE korta.USUARIO SET NOME = '" + repeat("n", 300) + "'")
                  .rfind("ORA-12899: value too large for column \"KORTA\".\"USUARIO\".\"NOME\"", 0),
              0u);
    EXPECT_EQ(errorOf("INSERT INTO korta_rh.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME) VALUES "
                      "('x1', 'N')"),
              "ORA-01722: invalid number");
}

TEST_F(ErpdbColumnTypes, TheErrorFunctionGivesEachTypeErrorInPortuguese)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ORA-12899: value too large for column \"KORTA_MAT\".\"SOLICITACAO_LOTE\".\"DESCRICAO\" "
         "(actual: 150, maximum: 100)",
         "O texto informado para o campo KORTA_MAT.SOLICITACAO_LOTE.DESCRICAO tem 150 "
         "caracteres; o máximo permitido é 100."},
        {"ORA-01438: value larger than specified precision allowed for this column",
         "Valor maior que o permitido para o campo."},
        {"ORA-01722: invalid number", "Número inválido."},
        {"ORA-01861: literal does not match format string",
         "A data informada não corresponde ao formato esperado."},
        {"ORA-01830: date format picture ends before converting entire input string",
         "A data informada não corresponde ao formato esperado."},
        {"ORA-01858: a non-numeric character was found where a numeric was expected",
         "A data informada não corresponde ao formato esperado."},
        {"CHECK constraint failed: CK_SOLICITACAO_LOTE_ORIGEM",
         "A origem de um lote de solicitações de compra deve ser \"L\"."},
        {"CHECK constraint failed: CK_SOLICITACAO_COMPRA_PRIORIDADE",
         "A prioridade da compra deve ser 0 (normal) ou 1 (prioritária)."},
    };
    for (const auto& [raw, message] : cases) {
        SCOPED_TRACE(raw);
        erpdb_session* s = session();
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db(s), "SELECT \"korta.pkg_erro.mensagem_erro\"(?1)", -1,
                                     &stmt, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(stmt, 1, raw.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), message);
        sqlite3_finalize(stmt);
    }
}
