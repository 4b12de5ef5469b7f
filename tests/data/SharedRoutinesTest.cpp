/*
 * Exercises the shared routines against the ERP test database: questions about the session,
 * company name and logo, sequences, lookups, material blocking and unsaved changes. Tests fill the
 * tables through the fixture and then call a routine; most routines take no connection, so they
 * depend on the one the fixture set up. Detaching that connection's handle shows which answers
 * need no query and what a failing query gives. EscolheValor needs no database and is tested
 * without the fixture.
 */
#include "CompanyLogo.h"
#include "ErpDatabase.h"
#include "data/U_Rotinas.h"
#include "db/DatabaseError.h"

#include <gtest/gtest.h>

namespace {

class SharedRoutinesTest : public testsupport::ErpTest {
protected:
    void givenCompany(int code, const std::string& name)
    {
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (" +
             std::to_string(code) + ", '" + name + "')");
    }
    void givenMaterial(int code, char situacao)
    {
        // OR IGNORE lets a test add several materials: from the second call on, family 1 and group
        // 1 are already there.
        exec("INSERT OR IGNORE INTO korta_mat.familia (codigo_familia, nome) VALUES (1, 'Geral')");
        exec("INSERT OR IGNORE INTO korta_mat.grupo (codigo_familia, codigo_grupo, nome) "
             "VALUES (1, 1, 'Geral')");
        exec("INSERT INTO korta_mat.material (codigo_material, nome, codigo_familia, codigo_grupo,"
             " situacao) VALUES (" + std::to_string(code) + ", 'Parafuso', 1, 1, '" +
             std::string(1, situacao) + "')");
    }
    // Every entry gets the same date, so the date cannot tell which is the latest; a higher id,
    // inserted later, has to.
    void givenBlockHistory(int id, int material, char tipo)
    {
        exec("INSERT INTO korta_mat.historico_bloqueio_material (id_historico_bloqueio_material,"
             " codigo_material, tipo, data) VALUES (" + std::to_string(id) + ", " +
             std::to_string(material) + ", '" + std::string(1, tipo) + "', 45000)");
    }
};

TEST_F(SharedRoutinesTest, SessionQuestions)
{
    EXPECT_EQ(UsuarioBanco(), "TESTE");
    // Pins the server clock so the result can be compared exactly, including its fraction of a
    // day.
    erpdb_set_sysdate(erp.session(), 45658.75);
    EXPECT_DOUBLE_EQ(DataHoraServidor(), 45658.75);
    givenCompany(12, "Metalúrgica Ávila Ltda");
    exec("INSERT INTO korta.usuario_empresa (username, codigo_empresa) VALUES ('TESTE', 12)");
    // The double quotes make the whole dotted text one function name.
    exec("SELECT \"korta.pkg_korta.set_empresa\"(12)");
    const db::Variant empresa = EmpresaAtual();
    // The type is checked apart from the value, since a text "12" could convert to the same
    // integer.
    EXPECT_EQ(empresa.type(), db::Variant::Type::Integer);
    EXPECT_EQ(empresa.toInteger(), 12);
}

TEST_F(SharedRoutinesTest, CompanyNameIsUpperCasedOrAllForNoCompany)
{
    givenCompany(12, "Metalúrgica Ávila Ltda");
    // The accented letters must change too, which an ASCII-only upper-casing would leave as ú and
    // Á mixed.
    EXPECT_EQ(NomeEmpresa(12), "METALÚRGICA ÁVILA LTDA");
    EXPECT_EQ(NomeEmpresa(99), "");
    base.detachHandle(); // no query may run for these
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
}

TEST_F(SharedRoutinesTest, NextSequenceValueTrimsTheNameAndHidesTheCause)
{
    // The starting value is not fixed, so the test relies on the step: a second call with the bare
    // lower-case name must give first + 1, which shows that both spellings reach the same
    // sequence.
    const double first = ProximoSequencial("  KORTA_MAT.SQ_SOLICITACAO_LOTE\t\r\n");
    EXPECT_EQ(ProximoSequencial("korta_mat.sq_solicitacao_lote"), first + 1);
    struct Case {
        const char* given;
        const char* message;
    };
    // The message repeats the name trimmed but in the case given. Text that is no plain name gets
    // the same message, with nothing of the database's own error in it.
    for (const Case& c : {Case{" KORTA_MAT.SQ_NAO_EXISTE ", "Sequence KORTA_MAT.SQ_NAO_EXISTE não existe!"},
                          Case{"DUAL; DELETE FROM X", "Sequence DUAL; DELETE FROM X não existe!"}}) {
        try {
            ProximoSequencial(c.given);
            ADD_FAILURE() << c.given;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(SharedRoutinesTest, SingleValueLookup)
{
    givenCompany(1, "Alfa");
    givenCompany(2, "Beta");
    // Both warehouses are called Central, so only the extra condition on the company can tell 10
    // from 11.
    exec("INSERT INTO korta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) "
         "VALUES (10, 'Central', 1), (11, 'Central', 2)");
    EXPECT_EQ(BuscaValor("KORTA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 2).toText(),
              "Beta");
    // A key without a row gives null and does not throw.
    EXPECT_TRUE(BuscaValor("KORTA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 7).isNull());
    EXPECT_EQ(BuscaValor("KORTA_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "NOME",
                         "CODIGO_EMPRESA = 2", "Central")
                  .toInteger(),
              11);
    // Several rows: the first one.
    EXPECT_FALSE(BuscaValor("KORTA_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "NOME", "", "Central")
                     .isNull());
    // A key that would change the statement is only ever a bound value.
    EXPECT_TRUE(BuscaValor("KORTA_FIS.EMPRESA", "RAZAO_SOCIAL", "RAZAO_SOCIAL", "",
                           "x' OR '1'='1")
                    .isNull());
    // A table name cannot be a bound value, so an argument naming two tables has to end in an
    // error.
    EXPECT_THROW(BuscaValor("KORTA_FIS.EMPRESA e, DUAL", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1),
                 db::DatabaseError);
}

TEST_F(SharedRoutinesTest, ConfigurationValue)
{
    exec("UPDATE korta.config_korta SET utiliza_baixa_solicit_compra = 1");
    EXPECT_EQ(ValorConfiguracao("Utiliza_Baixa_Solicit_Compra").toInteger(), 1);
    // An unknown column is an error, whereas a known column in an empty table, as below, gives
    // null.
    EXPECT_THROW(ValorConfiguracao("NAO_EXISTE"), db::DatabaseError);
    exec("DELETE FROM korta.config_korta");
    EXPECT_TRUE(ValorConfiguracao("Utiliza_Baixa_Solicit_Compra").isNull());
}

TEST_F(SharedRoutinesTest, LatestBlockHistoryEntryDecides)
{
    // The newest history entry outweighs the material's own situation, which counts only when
    // there is no history. Material 300 is 'B' itself but its entry says 'D', so it is not
    // blocked; 200 has no entry and its own 'B' blocks it. The unknown 999 counts as not blocked.
    givenMaterial(100, 'D');
    givenBlockHistory(1, 100, 'B');
    givenBlockHistory(2, 100, 'D'); // unblocked later
    givenMaterial(200, 'B');        // no history: its own situation
    givenMaterial(300, 'B');
    givenBlockHistory(3, 300, 'D');
    givenMaterial(400, 'D');
    EXPECT_FALSE(VerificaBloqueioMaterial(100));
    EXPECT_TRUE(VerificaBloqueioMaterial(200));
    EXPECT_FALSE(VerificaBloqueioMaterial(300));
    EXPECT_FALSE(VerificaBloqueioMaterial(400));
    EXPECT_FALSE(VerificaBloqueioMaterial(999));
    // Entry 4 is now the newest for 100 and blocks it, although its own situation is still 'D'.
    givenBlockHistory(4, 100, 'B');
    EXPECT_TRUE(VerificaBloqueioMaterial(100));
}

TEST_F(SharedRoutinesTest, CompanyLogo)
{
    givenCompany(1, "Alfa");
    exec("INSERT INTO korta.usuario_empresa (username, codigo_empresa) VALUES ('TESTE', 1)");
    exec("SELECT \"korta.pkg_korta.set_empresa\"(1)");
    EXPECT_FALSE(LogotipoEmpresa().has_value());

    // Width and height differ so that swapping them would show.
    testsupport::givenCompanyLogo(1, QSize(8, 4), Qt::red);
    const auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(8, 4));

    // Four bytes that form no image give an empty result, not an exception.
    exec("UPDATE korta_fis.empresa SET logotipo = X'00010203'");
    EXPECT_FALSE(LogotipoEmpresa().has_value());
    base.detachHandle();
    EXPECT_FALSE(LogotipoEmpresa().has_value()); // a failing query gives none too
}

TEST_F(SharedRoutinesTest, UnsavedChangesOfTheCurrentRecord)
{
    // A null data set is accepted and counts as unchanged.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    givenCompany(1, "Alfa");
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql("select codigo_empresa, razao_social, logotipo from korta_fis.empresa");
    q.setCachedUpdates(true);
    EXPECT_FALSE(RegistroAlterado(&q)); // closed
    q.open();
    EXPECT_FALSE(RegistroAlterado(&q)); // browsing

    // The answer comes from comparing values, not from being in edit mode: "Alfa" to "Outra" is a
    // change, and back to "Alfa" is none.
    q.edit();
    q.fieldByName("razao_social").setAsText("Outra");
    EXPECT_TRUE(RegistroAlterado(&q));
    q.fieldByName("razao_social").setAsText("Alfa"); // changed back
    EXPECT_FALSE(RegistroAlterado(&q));
    // The logo was null, so a single byte is enough to count as a change.
    q.fieldByName("logotipo").setAsBlob(db::Blob{1});
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();

    q.insert();
    EXPECT_FALSE(RegistroAlterado(&q)); // a new record with every field null
    q.fieldByName("razao_social").setAsText("Nova");
    EXPECT_TRUE(RegistroAlterado(&q));
}

TEST(EscolheValorTest, PicksByTruth)
{
    EXPECT_EQ(EscolheValor(1, "a", "b").toText(), "a");
    EXPECT_EQ(EscolheValor(0, "a", "b").toText(), "b");
    EXPECT_EQ(EscolheValor("True", 1, 2).toInteger(), 1);
    EXPECT_EQ(EscolheValor("false", 1, 2).toInteger(), 2);
    // Text that is neither true nor false throws; it does not quietly pick the second value.
    EXPECT_THROW(EscolheValor("talvez", 1, 2), db::ConversionError);
}

} // namespace
