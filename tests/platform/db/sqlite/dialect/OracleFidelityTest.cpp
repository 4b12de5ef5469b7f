// The application's Oracle SQL on the real ERP database (the demo installation), through the
// sqlite driver as the plug-in runs it: each row is what Oracle answers, or the error Oracle
// raises, for the same statement.

#include "DialectTestData.h"
#include "ErpDatabase.h"
#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include "db/DatabaseError.h"
#include "db/Query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

struct RunCase
{
    const char* name;
    const char* sql;
    const char* expected; // the first column of the first row, "NULL", or "ERROR: <fragment>"
};

class OracleFidelity : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db::sqlite::registerSqliteDriver();
        s_erp = new testsupport::ErpDatabase(ERPDB_CONTENT_DEMO, "DEMO");
    }
    static void TearDownTestSuite()
    {
        delete s_erp;
        s_erp = nullptr;
    }
    void SetUp() override
    {
        base.adoptHandle(s_erp->native(), "SQLITE");
        run("BEGIN KORTA.SET_NLS_PARAMETERS; END;");
    }
    void TearDown() override
    {
        if (base.inTransaction())
            base.rollback();
        base.detachHandle();
    }

    static long long run(const std::string& sql)
    {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql(sql);
        return q.execSql();
    }

    // The first column of the first row as text ("NULL" for null), or "ERROR: " and the
    // database's message.
    static std::string firstValue(db::Query& q)
    {
        try {
            q.open();
            if (q.eof())
                return "<no row>";
            const db::Field& f = q.field(0);
            return f.isNull() ? "NULL" : f.asText();
        } catch (const std::exception& e) {
            return std::string("ERROR: ") + e.what();
        }
    }
    static std::string firstValue(const std::string& sql)
    {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql(sql);
        return firstValue(q);
    }

    static void expectCase(const RunCase& c, const std::string& actual)
    {
        const std::string expected = c.expected;
        if (expected.rfind("ERROR: ", 0) == 0)
            EXPECT_NE(actual.find(expected.substr(7)), std::string::npos)
                << c.name << "\n  " << c.sql << "\n  gave: " << actual;
        else
            EXPECT_EQ(actual, expected) << c.name << "\n  " << c.sql;
    }

    static testsupport::ErpDatabase* s_erp;
    db::Database base{"Data_Base", "SQLITE"};
};

testsupport::ErpDatabase* OracleFidelity::s_erp = nullptr;

TEST_F(OracleFidelity, StatementsAnswerAsOracleOrFailWithItsError)
{
    const RunCase cases[] = {
        {"division is exact", "select 10 / 4 from dual", "2.5"},
        {"division by zero", "select 1 / 0 from dual",
         "ERROR: ORA-01476: divisor is equal to zero"},
        {"division by a zero column", "select count(*) / (count(*) - count(*)) from dual",
         "ERROR: ORA-01476"},
        {"division by null is null", "select nvl(1 / null, 7) from dual", "7"},
        {"concatenation up to 4000 bytes", "select length(rpad('x', 3999, 'x') || 'y') from dual",
         "4000"},
        {"concatenation over 4000 bytes", "select rpad('x', 4000, 'x') || 'y' from dual",
         "ERROR: ORA-01489: result of string concatenation is too long"},
        {"scalar subquery with one row",
         "select (select e.codigo_empresa from korta_fis.empresa e where e.codigo_empresa = 1) "
         "from dual",
         "1"},
        {"scalar subquery with several rows",
         "select (select e.codigo_empresa from korta_fis.empresa e) from dual",
         "ERROR: ORA-01427: single-row subquery returns more than one row"},
        {"scalar subquery without rows is null",
         "select nvl((select e.codigo_empresa from korta_fis.empresa e where 1 = 0), -1) from dual",
         "-1"},
        {"correlated scalar subquery per row",
         "select count(*) - (select count(*) from korta_fis.empresa) from korta_fis.empresa e "
         "where e.razao_social = (select x.razao_social from korta_fis.empresa x where "
         "x.codigo_empresa = e.codigo_empresa)",
         "0"},
        {"aggregate subquery always has one row",
         "select count(*) from korta_fis.empresa e where e.codigo_empresa = (select "
         "min(x.codigo_empresa) from korta_fis.empresa x)",
         "1"},
        {"column defined twice in a WITH query and read",
         "with c as (select 1 a, 2 a from dual) select a from c",
         "ERROR: ORA-00918: column ambiguously defined"},
        {"column defined twice in a derived table under a star",
         "select * from (select e.codigo_empresa, f.codigo_empresa from korta_fis.empresa e, "
         "korta_fis.filial f where f.codigo_empresa = e.codigo_empresa)",
         "ERROR: ORA-00918"},
        {"DATE literal", "select to_char(date '2024-02-29', 'DD/MM/YYYY') from dual", "29/02/2024"},
        {"DATE literal compared with a stored date",
         "select count(*) - (select count(*) from korta_mat.solicitacao_lote) from "
         "korta_mat.solicitacao_lote where data_solicitacao > date '1900-01-01' and "
         "data_solicitacao < date '2900-01-01'",
         "0"},
        {"ROWNUM", "select descricao from korta_mat.solicitacao_lote where rownum <= 2",
         "ERROR: ROWNUM is not supported"},
        {"FOR UPDATE",
         "select descricao from korta_mat.solicitacao_lote where id_solicitacao_lote = 1 for "
         "update",
         "ERROR: SELECT ... FOR UPDATE is not supported"},
        {"CONNECT BY",
         "select codigo_conta_contabil from korta_fis.conta_contabil start with "
         "codigo_conta_contabil_pai is null connect by prior codigo_conta_contabil = "
         "codigo_conta_contabil_pai",
         "ERROR: CONNECT BY"},
        {"a text equal to a number",
         "select case when '10' = 10 then 'igual' else 'diferente' end "
         "from dual",
         "igual"},
        {"a text that is no number compared with one", "select 1 from dual where 'dez' = 10",
         "ERROR: ORA-01722"},
        {"DECODE reads the expression as its first search value's type",
         "select decode('0', 0, 'todos', 'um') from dual", "todos"},
        {"DECODE with a text first search value", "select decode(1, '1', 'um', 'outro') from dual",
         "um"},
    };
    for (const auto& c : cases)
        expectCase(c, firstValue(c.sql));
}

// Regression: (10:00 - 00:00) * 24 gave 9.99999999994179, whose TRUNC was 9.
TEST_F(OracleFidelity, DateArithmeticIsExactToTheSecond)
{
    const RunCase cases[] = {
        {"hours between two times of a day",
         "select (to_date('15/12/2026 10:00','DD/MM/YYYY HH24:MI') - "
         "to_date('15/12/2026','DD/MM/YYYY')) * 24 from dual",
         "10"},
        {"TRUNC of the hours",
         "select trunc((to_date('15/12/2026 10:00','DD/MM/YYYY HH24:MI') - "
         "to_date('15/12/2026','DD/MM/YYYY')) * 24) from dual",
         "10"},
        {"seconds across the turn of a year",
         "select (to_date('01/01/2025 00:00:01','DD/MM/YYYY HH24:MI:SS') - "
         "to_date('31/12/2024 23:59:59','DD/MM/YYYY HH24:MI:SS')) * 86400 from dual",
         "2"},
        {"whole days across a leap day",
         "select to_date('01/03/2024','DD/MM/YYYY') - to_date('28/02/2024','DD/MM/YYYY') from dual",
         "2"},
        {"a fraction of a day short of midnight",
         "select to_char(to_date('31/12/2024','DD/MM/YYYY') + 0.99999, 'DD/MM/YYYY HH24:MI:SS') "
         "from dual",
         "31/12/2024 23:59:59"},
        {"still before the next day",
         "select case when to_date('31-12-2024','DD-MM-YYYY') + 0.99999 < "
         "to_date('01-01-2025','DD-MM-YYYY') then 'antes' else 'depois' end from dual",
         "antes"},
        {"an hour before midnight of a new year",
         "select to_char(to_date('01/01/2025','DD/MM/YYYY') - 1/24, 'DD/MM/YYYY HH24:MI') from "
         "dual",
         "31/12/2024 23:00"},
        {"a day and a half after a DATE literal",
         "select to_char(date '2024-02-28' + 1.5, 'DD/MM/YYYY HH24:MI') from dual",
         "29/02/2024 12:00"},
        {"SYSDATE less itself", "select sysdate - sysdate from dual", "0"},
    };
    for (const auto& c : cases)
        expectCase(c, firstValue(c.sql));
}

// Service order 7001 opened at 15/12/2026 10:30, pre-closed at 20:30 the same day; 7002 opened
// on 16/12/2026 at midnight. In the test's transaction, rolled back after it.
void setKnownDates()
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql("update korta_man.ordem_servico set data_abertura = case sequencial_ordem_servico "
             "when 7001 then to_date('15/12/2026 10:30','DD/MM/YYYY HH24:MI') else "
             "to_date('16/12/2026','DD/MM/YYYY') end, data_pre_encerramento = case "
             "sequencial_ordem_servico when 7001 then to_date('15/12/2026 20:30','DD/MM/YYYY "
             "HH24:MI') end where sequencial_ordem_servico in (7001, 7002)");
    ASSERT_EQ(q.execSql(), 2);
}

// A column computed as a date is a date field, printed as a date, with nothing declared.
TEST_F(OracleFidelity, ComputedDatesComeBackAsDates)
{
    base.startTransaction();
    setKnownDates();
    const char* const os =
        " from korta_man.ordem_servico o where o.sequencial_ordem_servico = 7001";
    // Each statement with the display text of its first non-null value ("" for no date).
    const std::string cases[][2] = {
        {"select add_months(to_date('31-01-2024','DD-MM-YYYY'),1) from dual", "29/02/2024"},
        {"select o.data_abertura + 1 d" + std::string(os), "16/12/2026 10:30:00"},
        {"select data_abertura - 1/24" + std::string(os), "15/12/2026 09:30:00"},
        {"select trunc(data_abertura)" + std::string(os), "15/12/2026"},
        {"select last_day(o.data_abertura) as fim" + std::string(os), "31/12/2026 10:30:00"},
        {"select nvl(data_encerramento, trunc(data_abertura))" + std::string(os), "15/12/2026"},
        {"select case when 1 = 1 then o.data_pre_encerramento end" + std::string(os),
         "15/12/2026 20:30:00"},
        {"select decode(o.codigo_empresa, 1, trunc(o.data_abertura), sysdate)" + std::string(os),
         "15/12/2026"},
        {"select max(data_abertura)" + std::string(os), "15/12/2026 10:30:00"},
        {"select (select trunc(x.data_abertura) from korta_man.ordem_servico x where "
         "x.sequencial_ordem_servico = o.sequencial_ordem_servico)" +
             std::string(os),
         "15/12/2026"},
        {"select x.d from (select trunc(data_abertura) + 2 d from korta_man.ordem_servico where "
         "sequencial_ordem_servico = 7001) x",
         "17/12/2026"},
        {"with c as (select data_abertura + 0.5 quando" + std::string(os) +
             ") select quando from c",
         "15/12/2026 22:30:00"},
        {"select null from dual union all select to_date('01/02/2024','DD/MM/YYYY') from dual",
         "01/02/2024"},
        // Not dates: a difference of dates is a number, and so is a count.
        {"select o.data_pre_encerramento - o.data_abertura" + std::string(os), ""},
        {"select count(*)" + std::string(os), ""},
        {"select to_char(data_abertura, 'DD/MM/YYYY')" + std::string(os), ""},
    };
    for (const auto& [sql, shown] : cases) {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql(sql);
        try {
            q.open();
        } catch (const std::exception& e) {
            ADD_FAILURE() << sql << ": " << e.what();
            continue;
        }
        const db::Field& f = q.field(0);
        while (!q.eof() && f.isNull())
            q.next();
        ASSERT_FALSE(q.eof()) << sql;
        if (shown.empty()) {
            EXPECT_NE(f.type(), db::FieldType::DateTime) << sql;
            continue;
        }
        EXPECT_EQ(f.type(), db::FieldType::DateTime) << sql;
        EXPECT_EQ(f.displayText(), shown) << sql;
    }
}

// Oracle converts between DATE and text in the session's format (DD/MM/YYYY here): a text
// compared with a date is read as a date, a date where a text is wanted is written as one.
TEST_F(OracleFidelity, DatesAndTextsConvertInTheSessionFormat)
{
    base.startTransaction();
    setKnownDates();
    const std::string os = " from korta_man.ordem_servico where sequencial_ordem_servico = 7001";
    const std::string count = "select count(*) from korta_man.ordem_servico where ";
    const std::string only7001 = " and sequencial_ordem_servico = 7001";
    const std::string cases[][2] = {
        // A text compared with a date is a date.
        {count + "data_abertura < '01/01/1900'", "0"},
        {count + "data_abertura > '14/12/2026'" + only7001, "1"},
        {count + "'16/12/2026' > data_abertura" + only7001, "1"},
        {count + "data_abertura = '15/12/2026'" + only7001, "0"}, // 10:30 is not midnight
        {count + "trunc(data_abertura) = '15/12/2026'" + only7001, "1"},
        {count + "data_abertura between '15/12/2026' and '16/12/2026'" + only7001, "1"},
        {count + "trunc(data_abertura) in ('14/12/2026', '15/12/2026')" + only7001, "1"},
        {count + "data_abertura + 1 >= '16/12/2026'" + only7001, "1"},
        {count + "data_abertura < 'ontem'", "ERROR: ORA-01858"},
        // A date where a text is wanted is written in the session's format.
        {"select 'Aberta em ' || data_abertura" + os, "Aberta em 15/12/2026"},
        {"select data_abertura || ' (' || sequencial_ordem_servico || ')'" + os,
         "15/12/2026 (7001)"},
        {"select data_abertura + 1 || ''" + os, "16/12/2026"},
        {"select to_char(data_abertura)" + os, "15/12/2026"},
        {"select upper(data_abertura)" + os, "15/12/2026"},
        {"select length(data_abertura)" + os, "10"},
        {"select substr(data_abertura, 4)" + os, "12/2026"},
        {count + "upper(data_abertura) like '%/12/2026'" + only7001, "1"},
        {count + "data_abertura like '15/%'" + only7001, "1"},
        {count + "data_abertura not like '15/%'" + only7001, "0"},
        // Arithmetic on stored dates is exact to the second.
        {"select (data_pre_encerramento - data_abertura) * 24" + os, "10"},
        {"select trunc((data_pre_encerramento - data_abertura) * 24 * 60)" + os, "600"},
        {"select to_char(data_abertura + 1/24, 'DD/MM/YYYY HH24:MI:SS')" + os,
         "15/12/2026 11:30:00"},
        // A number turned into text takes the installation's decimal character.
        {"select to_char(1.5) from dual", "1,5"},
        {"select to_char(-0.25) from dual", "-,25"}, // no zero before the separator
        {"select to_char(10) from dual", "10"},
    };
    for (const auto& [sql, expected] : cases)
        expectCase({"conversion", sql.c_str(), expected.c_str()}, firstValue(sql));
}

// A date bound as text is read in the session's format; one bound as a date is taken as it is.
TEST_F(OracleFidelity, ABindComparedWithADateIsReadAsADate)
{
    base.startTransaction();
    setKnownDates();
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql("select count(*) from korta_man.ordem_servico where sequencial_ordem_servico in "
             "(7001, 7002) and data_abertura >= :desde");
    const std::pair<db::Variant, const char*> cases[] = {
        {db::Variant("15/12/2026"), "2"},
        {db::Variant("16/12/2026"), "1"},
        {db::Variant::fromDate(2026, 12, 15, 12), "1"},
        {db::Variant("15/13/2026"), "ERROR: ORA-01843"},
        {db::Variant("31/02/2026"), "ERROR: ORA-01839"},
        {db::Variant("32/01/2026"), "ERROR: ORA-01847"},
    };
    for (const auto& [bound, expected] : cases) {
        q.close();
        q.paramByName("desde").setValue(bound);
        expectCase({"bind", "data_abertura >= :desde", expected}, firstValue(q));
    }
    // The user reads both day errors in the same words.
    for (const char* error : {"ORA-01839: date not valid for month specified",
                              "ORA-01847: day of month must be between 1 and last day of month"})
        EXPECT_EQ(firstValue(std::string("select korta.pkg_erro.mensagem_erro('") + error +
                             "') from dual"),
                  "Dia do mês inválido na data informada.")
            << error;
}

// Regression: the stock panel's DECODE missed a warehouse bound as the text '0'.
TEST_F(OracleFidelity, DecodeMatchesABindOfAnotherType)
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql("select decode(:codigo_almoxarifado, 0, 'todos', 'um') from dual");
    for (const char* bound : {"0", "00"}) {
        q.close();
        q.paramByName("codigo_almoxarifado").setValue(db::Variant(bound));
        EXPECT_EQ(firstValue(q), "todos") << bound;
    }
    q.close();
    q.paramByName("codigo_almoxarifado").setValue(db::Variant("7"));
    EXPECT_EQ(firstValue(q), "um");
}

// The plug-in writes through the driver with parameters set as text, as the batch detail does;
// the declared types hold on that path too, and the error function words the refusals.
TEST_F(OracleFidelity, WritesThroughTheDriverKeepTheDeclaredTypes)
{
    base.startTransaction();
    db::Query update;
    update.setDatabaseName("Data_Base");
    update.setSql("update korta_mat.solicitacao_lote set descricao = :descricao, prioridade = "
                  ":prioridade, data_solicitacao = :data where id_solicitacao_lote = 1");
    update.paramByName("descricao").setValue(db::Variant("Lote revisado"));
    update.paramByName("prioridade").setValue(db::Variant("1"));
    update.paramByName("data").setValue(db::Variant("15/12/2026"));
    EXPECT_EQ(update.execSql(), 1);
    EXPECT_EQ(firstValue("select to_char(data_solicitacao, 'DD/MM/YYYY') || ' ' || prioridade "
                         "from korta_mat.solicitacao_lote where id_solicitacao_lote = 1"),
              "15/12/2026 1");

    update.paramByName("descricao").setValue(db::Variant(std::string(101, 'x')));
    std::string error;
    try {
        update.execSql();
    } catch (const db::DatabaseError& e) {
        error = e.message();
    }
    EXPECT_NE(error.find("ORA-12899: value too large for column "
                         "\"KORTA_MAT\".\"SOLICITACAO_LOTE\".\"DESCRICAO\" (actual: 101, maximum: "
                         "100)"),
              std::string::npos)
        << error;
    db::Query message;
    message.setDatabaseName("Data_Base");
    message.setSql("select korta.pkg_erro.mensagem_erro(:erro) from dual");
    message.paramByName("erro").setValue(db::Variant(error));
    EXPECT_EQ(firstValue(message), "O texto informado para o campo "
                                   "KORTA_MAT.SOLICITACAO_LOTE.DESCRICAO tem 101 caracteres; o "
                                   "máximo permitido é 100.");

    update.paramByName("descricao").setValue(db::Variant("Lote"));
    update.paramByName("prioridade").setValue(db::Variant("abc"));
    EXPECT_THROW(update.execSql(), db::DatabaseError);
    base.rollback();
}

// Every statement of the application prepares on the demo database: the names several ERP
// tables share (DESCRICAO, CODIGO_EMPRESA, ATIVO, ...) leave none of its unqualified
// references ambiguous, and every table, view, column and routine it names exists.
TEST_F(OracleFidelity, EveryApplicationStatementPreparesOnTheErpDatabase)
{
    auto file = dialect_test::readStatements(dialect_test::dataFile("statements.sql"));
    file.statements.push_back({"batch list main query", kSqlListaLotes}); // the screen's copy
    auto& connection = static_cast<db::sqlite::SqliteConnection&>(base.connection());
    int prepared = 0;
    for (const auto& s : file.statements) {
        if (s.sql.find("IDENTIFIED BY") != std::string::npos ||
            s.sql.find("identified by") != std::string::npos)
            continue;
        std::string translated;
        try {
            translated = connection.translate(s.sql);
        } catch (const std::exception& e) {
            ADD_FAILURE() << s.name << ": " << e.what();
            continue;
        }
        // A block's statements come one per line group; each must prepare.
        sqlite3_stmt* stmt = nullptr;
        const char* tail = translated.c_str();
        while (tail && *tail) {
            const int rc = sqlite3_prepare_v2(s_erp->native(), tail, -1, &stmt, &tail);
            EXPECT_EQ(rc, SQLITE_OK)
                << s.name << ": " << sqlite3_errmsg(s_erp->native()) << "\nin:\n"
                << translated;
            sqlite3_finalize(stmt);
            if (rc != SQLITE_OK)
                break;
            ++prepared;
        }
    }
    EXPECT_GE(prepared, 60);
}

} // namespace
