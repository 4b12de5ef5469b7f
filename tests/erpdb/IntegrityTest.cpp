// Keys and references: refusals worded as Oracle words them, with the constraint's name, also
// across schema files.

#include "ErpdbFixture.h"

using namespace erpdbtest;

// The set-up seeds one company, warehouse, material and batch, so a test adds just the row it
// wants refused. errorOf returns the refusal for an exact comparison, and a following query shows
// what the tables then hold.
class ErpdbIntegrity : public ErpdbTest
{
protected:
    void SetUp() override
    {
        // The base class opens the session first. Then parents precede children: the warehouse
        // names company 1, the material warehouse 10 and the batch company 1.
        ErpdbTest::SetUp();
        givenCompany(1);
        givenWarehouse(10, 1);
        givenMaterial(100, 1, 1, 10);
        givenBatch(1, 1, day(10, 3, 2024));
    }
};

TEST_F(ErpdbIntegrity, ABatchWithRequestsCannotBeDeleted)
{
    // The last argument puts the request into batch 1; left at its default 0, it would be a single
    // request and nothing would hold the batch.
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "P", 1);
    EXPECT_EQ(errorOf("DELETE FROM korta_mat.SOLICITACAO_LOTE WHERE ID_SOLICITACAO_LOTE = 1"),
              "ORA-02292: integrity constraint (KORTA_MAT.FK_SOLICITACAO_COMPRA_LOTE) violated - "
              "child record found");
    EXPECT_EQ(number("SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE"), 1);
    // exec fails the test on an error, so this also shows that the batch can go once its requests
    // are gone.
    exec("DELETE FROM korta_mat.SOLICITACAO_COMPRA; DELETE FROM korta_mat.SOLICITACAO_LOTE");
}

TEST_F(ErpdbIntegrity, ARequestMustNameAnExistingMaterial)
{
    // Company 1 exists and the quantity is valid, which leaves material 999 as the sole reason to
    // refuse.
    EXPECT_EQ(
        errorOf("INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
                "CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE) VALUES (2024, 1, 1, 45000, "
                "999, 1)"),
        "ORA-02291: integrity constraint (KORTA_MAT.FK_SOLICITACAO_COMPRA_MATERIAL) violated - "
        "parent key not found");
}

TEST_F(ErpdbIntegrity, ReferencesAcrossSchemaFilesAreChecked)
{
    // Company 9 is missing. SQLite's own foreign keys stay within one database file, so a
    // reference from korta_mat to korta_fis needs a check of its own.
    EXPECT_EQ(
        errorOf("INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
                "CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE) VALUES (2024, 1, 9, 45000, "
                "100, 1)"),
        "ORA-02291: integrity constraint (KORTA_MAT.FK_SOLICITACAO_COMPRA_EMPRESA) violated - "
        "parent key not found");
    EXPECT_EQ(
        errorOf("UPDATE korta_mat.SOLICITACAO_LOTE SET CODIGO_FUNCIONARIO = '77'"),
        "ORA-02291: integrity constraint (KORTA_MAT.FK_SOLICITACAO_LOTE_FUNCIONARIO) violated - "
        "parent key not found");
    // With employee 77 present the same UPDATE passes, so the refusal came from the missing parent
    // and not from the quoted number.
    givenEmployee(77, "");
    exec("UPDATE korta_mat.SOLICITACAO_LOTE SET CODIGO_FUNCIONARIO = '77'");
    EXPECT_EQ(number("SELECT CODIGO_FUNCIONARIO FROM korta_mat.SOLICITACAO_LOTE"), 77);
    EXPECT_EQ(
        errorOf("DELETE FROM korta_rh.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 77"),
        "ORA-02292: integrity constraint (KORTA_MAT.FK_SOLICITACAO_LOTE_FUNCIONARIO) violated - "
        "child record found");
    // Warehouses and batches both hang on the company; either refusal is right.
    const std::string company = errorOf("DELETE FROM korta_fis.EMPRESA WHERE CODIGO_EMPRESA = 1");
    // rfind with position 0 is a starts-with test: it gives 0 on a match at the front and npos
    // otherwise.
    EXPECT_EQ(company.rfind("ORA-02292: integrity constraint (KORTA_MAT.FK_", 0), 0u) << company;
    EXPECT_EQ(number("SELECT count(*) FROM korta_fis.EMPRESA"), 1);
    // Null references are not checked.
    exec("UPDATE korta_mat.SOLICITACAO_LOTE SET CODIGO_FUNCIONARIO = NULL");
}

TEST_F(ErpdbIntegrity, RequiredColumnsAndChecksRefuseWithSqlitesWording)
{
    EXPECT_EQ(
        errorOf("INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, "
                "DATA_SOLICITACAO) VALUES (2, 1, 45000)"),
        "NOT NULL constraint failed: SOLICITACAO_LOTE.DESCRICAO");
    // Zero is the boundary value, as the check asks for QUANTIDADE > 0.
    EXPECT_EQ(
        errorOf("INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
                "CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE) VALUES (2024, 1, 1, 45000, "
                "100, 0)"),
        "CHECK constraint failed: CK_SOLICITACAO_COMPRA_QUANTIDADE");
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "P");
    const std::string duplicate = errorOf(
        "INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
        "CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE) VALUES (2024, 1, 1, 45000, 100, 1)");
    EXPECT_EQ(duplicate, "UNIQUE constraint failed: SOLICITACAO_COMPRA.ANO_SOLICITACAO, "
                         "SOLICITACAO_COMPRA.NUMERO_SOLICITACAO");
    // The raw message holds no single quote, so it can be spliced into the SQL literal as it is.
    EXPECT_EQ(text("SELECT \"korta.pkg_erro.mensagem_erro\"('" + duplicate + "')"),
              "Já existe uma solicitação de compra com este ano e número.");
}

TEST_F(ErpdbIntegrity, AStatementThatFailsOnALaterRowChangesNothing)
{
    // In autocommit a failed statement's rows would go with its transaction. An open transaction
    // shows that the statement alone is undone: the first two rows name company 1, the third the
    // missing company 8.
    exec("BEGIN");
    const std::string message = errorOf(
        "INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
        "CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE) VALUES "
        "(2024, 1, 1, 45000, 100, 1), (2024, 2, 1, 45000, 100, 1), (2024, 3, 8, 45000, 100, 1)");
    EXPECT_NE(message.find("FK_SOLICITACAO_COMPRA_EMPRESA"), std::string::npos) << message;
    EXPECT_EQ(number("SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA"), 0);
    // COMMIT succeeds only if the transaction outlived the failed statement.
    exec("COMMIT");
}

TEST_F(ErpdbIntegrity, DeletingARequestTakesItsAttachmentsAlong)
{
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "P");
    exec("INSERT INTO korta_mat.SOLICITACAO_COMPRA_ANEXOS (ID_SOLICITACAO_COMPRA_ANEXOS, "
         "ANO_SOLICITACAO, NUMERO_SOLICITACAO, NOME_ARQUIVO, ANEXO) VALUES (1, 2024, 1, 'a.txt', "
         "x'00')");
    // Unlike the batch's reference, this one does not refuse: the attachment row goes with its
    // request.
    exec("DELETE FROM korta_mat.SOLICITACAO_COMPRA");
    EXPECT_EQ(number("SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA_ANEXOS"), 0);
}

TEST_F(ErpdbIntegrity, TextBoundIntoANumberColumnIsStoredAsANumber)
{
    givenRequest(1, 1, 100, day(10, 3, 2024), 5, "P", 1);
    exec("UPDATE korta_mat.SOLICITACAO_COMPRA SET PRIORIDADE = '1', CODIGO_ALMOXARIFADO = '10' "
         "WHERE ID_SOLICITACAO_LOTE = '1'");
    // typeof shows the storage class; reading the values as text would give the same characters
    // for '10' and 10.
    EXPECT_EQ(text("SELECT typeof(PRIORIDADE) || ',' || typeof(CODIGO_ALMOXARIFADO) "
                   "FROM korta_mat.SOLICITACAO_COMPRA"),
              "integer,integer");
}
