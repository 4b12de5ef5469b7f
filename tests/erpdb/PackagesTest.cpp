// The ERP's session, permission, language, error-message, role and accounting-inconsistency
// routines.

#include "ErpdbFixture.h"

#include <chrono>

using namespace erpdbtest;

// The routines are called as SQL functions with quoted dotted names. Some keep state in the
// session, such as the current company and the pending inconsistencies; others answer from tables.
// Tests therefore often open a second session as OUTRO, to show what one session's calls leave
// unchanged in the other.
class ErpdbPackages : public ErpdbTest
{
};

TEST_F(ErpdbPackages, CurrentCompanyBelongsToEachSession)
{
    // Both sessions write before either reads, so a value shared between them would come back as 7
    // twice.
    erpdb_session* other = openSession("OUTRO");
    exec("SELECT \"korta.pkg_korta.set_empresa\"(5)");
    exec("SELECT \"korta.pkg_korta.set_empresa\"(7)", other);
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_empresa\"()"), 5);
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_empresa\"()", other), 7);
}

TEST_F(ErpdbPackages, CurrentCompanyIsPackageStateThatARollbackKeeps)
{
    // A company kept in a table row would be undone by the ROLLBACK; 12 must still be there
    // afterwards.
    exec("BEGIN; SELECT \"korta.pkg_korta.set_empresa\"(12); ROLLBACK");
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_empresa\"()"), 12);
}

TEST_F(ErpdbPackages, ASessionStartsWithTheUsersDefaultCompany)
{
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_empresa\"()"), std::nullopt);
    // The default is written before OUTRO's session opens, because the test is about the value a
    // session starts with. TESTE has no default and reads null.
    exec("UPDATE korta.USUARIO SET CODIGO_EMPRESA_PADRAO = 3 WHERE USERNAME = 'OUTRO'");
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_empresa\"()", openSession("OUTRO")), 3);
}

TEST_F(ErpdbPackages, PermissionsComeFromTheUsersRowAndAreNullWithoutOne)
{
    // The three flags are for insert, update and delete in that order, so 1, 0, 1 would show
    // update swapped with either neighbour.
    exec("INSERT INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', 1, 0, 1)");
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_no_insert\"()"), 1);
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_no_update\"()"), 0);
    // The odd capitals are deliberate input: SQLite matches function names without regard to case.
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_NO_DELETE\"()"), 1);
    erpdb_session* other = openSession("OUTRO");
    // No row gives null rather than 0, so a caller that wants a plain flag has to wrap the call in
    // nvl, as the next check does.
    EXPECT_EQ(number("SELECT \"korta.pkg_korta.get_no_insert\"()", other), std::nullopt);
    EXPECT_EQ(number("SELECT nvl(\"korta.pkg_korta.get_no_delete\"(), 0)", other), 0);
}

TEST_F(ErpdbPackages, CompanyPermissionFollowsTheUsersCompanies)
{
    givenCompany(1);
    givenCompany(2);
    // Existing grants are cleared first, leaving TESTE with company 2 alone. Company 1 then exists
    // but is not granted, a different case from the unknown 99; both give 0.
    exec("DELETE FROM korta.USUARIO_EMPRESA WHERE USERNAME = 'TESTE';"
         "INSERT INTO korta.USUARIO_EMPRESA VALUES ('TESTE', 2)");
    EXPECT_EQ(number("SELECT \"korta.permissao_empresa\"(1)"), 0);
    EXPECT_EQ(number("SELECT \"korta.permissao_empresa\"(2)"), 1);
    EXPECT_EQ(number("SELECT \"korta.permissao_empresa\"(99)"), 0) << "unknown company";
    // A null company gives 0, not null, so the result can be compared directly.
    EXPECT_EQ(number("SELECT \"korta.permissao_empresa\"(NULL)"), 0);
    // Company 0 in the user's rows grants every company; an inactive user has none.
    erpdb_session* other = openSession("OUTRO");
    EXPECT_EQ(number("SELECT \"korta.permissao_empresa\"(1)", other), 1);
    // OUTRO's session is already open, so the new 0 shows that the user's row is read again at the
    // call and not remembered from the start.
    exec("UPDATE korta.USUARIO SET ATIVO = 0 WHERE USERNAME = 'OUTRO'");
    EXPECT_EQ(number("SELECT \"korta.permissao_empresa\"(1)", other), 0);
}

TEST_F(ErpdbPackages, SessionParametersArePrivateToTheSessionThatWroteThem)
{
    erpdb_session* other = openSession("OUTRO");
    // Both sessions use the name *BDE*LANGUAGE with different values, so neither a key clash nor a
    // leak between them would go unnoticed.
    exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE, N_VALUE) VALUES "
         "('*BDE*LANGUAGE', '2', 1), ('*BDE*DEFAULT COMPANY', '12', 2), ('OUTRA COISA', 'x', 3)");
    exec(
        "INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)",
        other);
    // The asterisks are plain characters to LIKE; % is the wildcard, so 'OUTRA COISA' stays out.
    EXPECT_EQ(rows("SELECT NAME, C_VALUE FROM korta.KORTA_SESSION WHERE NAME LIKE '*BDE*%' ORDER "
                   "BY N_VALUE"),
              (std::vector<std::vector<std::string>>{{"*BDE*LANGUAGE", "2"},
                                                     {"*BDE*DEFAULT COMPANY", "12"}}));
    exec("DELETE FROM korta.KORTA_SESSION WHERE NAME LIKE '*BDE*%'");
    EXPECT_EQ(rows("SELECT NAME FROM korta.KORTA_SESSION"),
              (std::vector<std::vector<std::string>>{{"OUTRA COISA"}}));
    // The DELETE above matched this name too, yet the other session's row is still there.
    EXPECT_EQ(text("SELECT C_VALUE FROM korta.KORTA_SESSION", other), "3");
    // Like a global temporary table, a session's rows end with it.
    closeSession(other);
    // The base table, read outside any session, shows the rows of all sessions. The one left is
    // TESTE's 'OUTRA COISA'; OUTRO's row went when its session closed.
    EXPECT_EQ(onFile(dir(), "SELECT count(*) FROM KORTA_SESSION_GTT", "korta.db"),
              std::vector<std::string>{"1"});
}

TEST_F(ErpdbPackages, LibraryParametersRefuseALineBreakThatWouldAddParameters)
{
    // The three cases are a line feed followed by a second parameter, a lone carriage return, and
    // a line feed in the name instead of the value.
    for (const char* values :
         {"('*BDE*LANGUAGE', '2' || char(10) || 'DATABASE NAME=/tmp/x')",
          "('*BDE*LANGUAGE', '2' || char(13))", "('*BDE*LANG' || char(10) || 'USER NAME', '2')"})
        EXPECT_EQ(errorOf(std::string("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ") +
                          values),
                  "ORA-20000: a session parameter may not hold a line break")
            << values;
    // The rule covers names that begin with *BDE*; another program's parameter may hold several
    // lines.
    exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE) VALUES ('*BDE*LANGUAGE', '2'), "
         "('OUTRO PROGRAMA', 'duas' || char(10) || 'linhas')");
    EXPECT_EQ(errorOf("UPDATE korta.KORTA_SESSION SET C_VALUE = '3' || char(10) || 'X=1' "
                      "WHERE NAME = '*BDE*LANGUAGE'"),
              "ORA-20000: a session parameter may not hold a line break");
    // A single '2' proves that the refused inserts left no row and the refused update kept the old
    // value.
    EXPECT_EQ(text("SELECT group_concat(C_VALUE, '|') FROM korta.KORTA_SESSION "
                   "WHERE NAME LIKE '*BDE*%'"),
              "2");
}

TEST_F(ErpdbPackages, SessionParameterLikeIsCaseSensitiveAsInOracle)
{
    // SQLite's LIKE ignores ASCII case by default and would count this lower-case name as a match.
    exec("INSERT INTO korta.KORTA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*bde*language', '2', "
         "1)");
    EXPECT_EQ(number("SELECT count(*) FROM korta.KORTA_SESSION WHERE NAME LIKE '*BDE*%'"), 0);
}

// One raw error and the message expected for it. The name becomes part of the test's name, so it
// must be unique and hold just letters, digits and underscores.
struct MessageCase
{
    const char* name;
    const char* raw;
    const char* expected;
};

// Googletest finds this by argument-dependent lookup, so it must stay in MessageCase's namespace;
// without it a failure would print the struct's bytes.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.raw;
}

// Joins the database fixture with the parameter interface, so each message case runs against its
// own fresh database.
class ErpdbErrorMessages : public ErpdbTest, public ::testing::WithParamInterface<MessageCase>
{
};

TEST_P(ErpdbErrorMessages, TurnRawErrorsIntoPortugueseMessages)
{
    // The raw text is bound as a parameter, so its quotes and line breaks reach the function
    // unchanged.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db(), "SELECT \"korta.pkg_erro.mensagem_erro\"(?1) mensagem", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(stmt, 1, GetParam().raw, -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const auto* t = sqlite3_column_text(stmt, 0);
    // The text belongs to the statement and must be copied before sqlite3_finalize. A null result
    // becomes a visible marker, as a std::string cannot be built from a null pointer.
    const std::string result = t ? reinterpret_cast<const char*>(t) : "<null>";
    sqlite3_finalize(stmt);
    EXPECT_EQ(result, GetParam().expected);
}

// Specific texts must win over general ones: the request key and the plain unique key both begin
// with "UNIQUE constraint failed" but get different messages. Some messages take parts of the raw
// text, as value_too_long does with the unquoted column, 130 and 120. An ORA-20001 error loses its
// prefix and the lines after the first, and an unknown error is merely trimmed.
const MessageCase kMessages[] = {
    {"unique_key_sqlite", "UNIQUE constraint failed: FAMILIA.CODIGO_FAMILIA",
     "Registro já cadastrado: já existe um registro com a mesma chave (FAMILIA.CODIGO_FAMILIA)."},
    {"unique_key_oracle", "ORA-00001: unique constraint (KORTA_MAT.PK_FAMILIA) violated",
     "Registro já cadastrado: já existe um registro com a mesma chave (KORTA_MAT.PK_FAMILIA)."},
    {"request_key_specific",
     "UNIQUE constraint failed: SOLICITACAO_COMPRA.ANO_SOLICITACAO, "
     "SOLICITACAO_COMPRA.NUMERO_SOLICITACAO",
     "Já existe uma solicitação de compra com este ano e número."},
    {"child_record_found",
     "ORA-02292: integrity constraint (KORTA_MAT.FK_ESTOQUE_MATERIAL) violated - child record "
     "found",
     "Não é possível excluir ou alterar o registro: existem registros que dependem dele "
     "(KORTA_MAT.FK_ESTOQUE_MATERIAL)."},
    {"batch_with_requests",
     "ORA-02292: integrity constraint (KORTA_MAT.FK_SOLICITACAO_COMPRA_LOTE) violated - child "
     "record found",
     "Não é possível excluir o lote: ele ainda possui solicitações de compra. Exclua as "
     "solicitações do lote primeiro."},
    {"parent_key_not_found",
     "ORA-02291: integrity constraint (KORTA_MAT.FK_MATERIAL_GRUPO) violated - parent key not "
     "found",
     "O registro faz referência a um cadastro que não existe (KORTA_MAT.FK_MATERIAL_GRUPO)."},
    {"foreign_key_sqlite", "FOREIGN KEY constraint failed",
     "Operação não permitida: o registro faz referência a um cadastro que não existe ou possui "
     "registros que dependem dele."},
    {"not_null_sqlite", "NOT NULL constraint failed: MATERIAL.NOME",
     "Campo obrigatório não informado (MATERIAL.NOME)."},
    {"not_null_oracle", "ORA-01400: cannot insert NULL into (\"KORTA_MAT\".\"MATERIAL\".\"NOME\")",
     "Campo obrigatório não informado (\"KORTA_MAT\".\"MATERIAL\".\"NOME\")."},
    {"batch_description", "NOT NULL constraint failed: SOLICITACAO_LOTE.DESCRICAO",
     "Não foi informada a descrição da solicitação de compra."},
    {"check_sqlite", "CHECK constraint failed: CK_MATERIAL_TIPO",
     "Valor inválido: a regra CK_MATERIAL_TIPO não foi atendida."},
    {"quantity_check", "CHECK constraint failed: CK_SOLICITACAO_COMPRA_QUANTIDADE",
     "A quantidade da solicitação de compra deve ser maior que zero."},
    {"value_too_large", "ORA-01438: value larger than specified precision allowed for this column",
     "Valor maior que o permitido para o campo."},
    {"value_too_long",
     "ORA-12899: value too large for column \"KORTA_MAT\".\"MATERIAL\".\"NOME\" (actual: 130, "
     "maximum: 120)",
     "O texto informado para o campo KORTA_MAT.MATERIAL.NOME tem 130 caracteres; o máximo "
     "permitido é 120."},
    {"no_data", "ORA-01403: no data found", "Nenhum registro encontrado."},
    {"locked", "database is locked",
     "O registro está sendo alterado por outro usuário. Aguarde alguns instantes e tente "
     "novamente."},
    {"application_error",
     "ORA-20001: Saldo insuficiente para a requisição\nORA-06512: at \"KORTA_MAT.PKG\", line 12",
     "Saldo insuficiente para a requisição"},
    {"unknown_passes_through", "  Erro desconhecido do fornecedor X  ",
     "Erro desconhecido do fornecedor X"},
    {"case_of_the_raw_text_does_not_matter", "not null CONSTRAINT failed: T.C",
     "Campo obrigatório não informado (T.C)."},
};

// Names the tests after the case instead of its index, so a failure or a filter points at the
// message concerned.
INSTANTIATE_TEST_SUITE_P(Cases, ErpdbErrorMessages, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErpdbPackages, ErrorMessageOfNullIsNull)
{
    // Null must not fall through to a general message: no error in, no message out.
    EXPECT_EQ(text("SELECT \"korta.pkg_erro.mensagem_erro\"(NULL)"), std::nullopt);
}

TEST_F(ErpdbPackages, ErrorMessagesAreTheInstallationsTexts)
{
    // The same raw error gives "Nenhum registro encontrado." in the table above, so the added row
    // has to take precedence over the text already there.
    exec("INSERT INTO korta.MENSAGEM_ERRO VALUES (900, 1, 'no data found', 'Nada encontrado, "
         "verifique o filtro.')");
    EXPECT_EQ(text("SELECT \"korta.pkg_erro.mensagem_erro\"('ORA-01403: no data found')"),
              "Nada encontrado, verifique o filtro.");
}

TEST_F(ErpdbPackages, SetRoleAcceptsTheInstallationsPassword)
{
    exec(std::string("SELECT ora_set_role('KORTA_USER', '") + kRolePassword + "')");
    // The role's name is accepted in either case; the password is not, as the next test shows.
    exec(std::string("SELECT ora_set_role('korta_user', '") + kRolePassword + "')");
}

TEST_F(ErpdbPackages, SetRoleRefusesAWrongPasswordWithoutRepeatingIt)
{
    const std::string message = errorOf("SELECT ora_set_role('KORTA_USER', 'SENHA-ERRADA-123')");
    EXPECT_EQ(message, "ORA-01979: missing or invalid password for role 'KORTA_USER'");
    EXPECT_EQ(message.find("SENHA-ERRADA"), std::string::npos);
    // A null password gets the same answer as a wrong one, not a null result that could pass for
    // success.
    EXPECT_EQ(errorOf("SELECT ora_set_role('KORTA_USER', NULL)"),
              "ORA-01979: missing or invalid password for role 'KORTA_USER'");
    // The right password with different case is a different password.
    std::string lowered = kRolePassword;
    // The cast matters because tolower on a negative char is undefined behaviour.
    for (auto& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(errorOf("SELECT ora_set_role('KORTA_USER', '" + lowered + "')").find("ORA-01979"),
              std::string::npos);
}

TEST_F(ErpdbPackages, SetRoleRefusesAMegabytePasswordAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    // SQLite's printf repeats the A 1048576 times, so the long password is built inside the
    // database. The one-second bound catches work that grows with the password's length.
    EXPECT_EQ(errorOf("SELECT ora_set_role('KORTA_USER', printf('%.*c', 1048576, 'A'))"),
              "ORA-01979: missing or invalid password for role 'KORTA_USER'");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ErpdbPackages, SetRoleRefusesARoleTheUserWasNotGranted)
{
    // The grant is removed outside the session, which is already open, and the next call must
    // notice. The password is right, so the refusal comes from the missing grant.
    onFile(dir(), "DELETE FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'TESTE'");
    EXPECT_EQ(errorOf(std::string("SELECT ora_set_role('KORTA_USER', '") + kRolePassword + "')"),
              "ORA-01924: role 'KORTA_USER' not granted or does not exist");
    // Role DBA gets the same wording, so the message does not tell whether a role exists.
    EXPECT_EQ(errorOf("SELECT ora_set_role('DBA', 'x')"),
              "ORA-01924: role 'DBA' not granted or does not exist");
}

TEST_F(ErpdbPackages, ANewRolePasswordReplacesTheOld)
{
    // The call takes a directory rather than a session, so its error is read with a null handle.
    // The session opened before the change must refuse the old password and accept the new one.
    ASSERT_EQ(erpdb_set_role_password(dir().c_str(), "KORTA_USER", "NOVASENHA2024"), 0)
        << erpdb_errmsg(nullptr);
    EXPECT_NE(errorOf(std::string("SELECT ora_set_role('KORTA_USER', '") + kRolePassword + "')")
                  .find("ORA-01979"),
              std::string::npos);
    exec("SELECT ora_set_role('KORTA_USER', 'NOVASENHA2024')");
}

TEST_F(ErpdbPackages, AccountingInconsistenciesAreRecordedForTheSessionThatFailed)
{
    givenCompany(1);
    erpdb_session* other = openSession("OUTRO");
    // The online accounting gathers its findings and refuses the operation.
    exec("BEGIN");
    // The finding is registered inside the transaction that is about to be rolled back. It is
    // pending at this point; grava_inconsistencia writes it to the table later.
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.registra_inconsistencia\""
         "(1, 45600, 123, 'NF ENTRADA', '000123', 'Conta contábil sem centro de custo')");
    // falha_contabilizacao ends in an error by design; CTB_ONLINE in its text marks the refusal as
    // one from the online accounting.
    const std::string refusal =
        errorOf("SELECT \"korta_fis.pkg_inconsistencia_contabil.falha_contabilizacao\"('lançamento "
                "recusado')");
    EXPECT_NE(refusal.find("CTB_ONLINE"), std::string::npos) << refusal;
    // The rollback undoes the operation but not the pending finding, which is session state. That
    // is why grava_inconsistencia can still record it afterwards.
    exec("ROLLBACK");
    // What the error handler runs afterwards.
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.grava_inconsistencia\"()");
    EXPECT_EQ(
        rows("SELECT CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, substr(DESCRICAO_ERRO, 1, 250) "
             "FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO ORDER BY DATA, ESPECIE"),
        (std::vector<std::vector<std::string>>{
            {"1", "123", "NF ENTRADA", "000123", "Conta contábil sem centro de custo"}}));
    // The recorded rows are private as well: OUTRO's session counts none.
    EXPECT_EQ(number("SELECT count(*) FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO", other), 0);
    // Two places need clearing: zera_inconsistencia drops what is pending, and the DELETE removes
    // what was already written.
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.zera_inconsistencia\"();"
         "DELETE FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO");
    EXPECT_EQ(number("SELECT count(*) FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO"), 0);
    // Recording again finds nothing pending.
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.grava_inconsistencia\"()");
    EXPECT_EQ(number("SELECT count(*) FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

TEST_F(ErpdbPackages, ZeraDropsPendingInconsistencies)
{
    // Without the zera_inconsistencia in between, the final grava_inconsistencia would write this
    // finding and the count would be 1.
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.registra_inconsistencia\""
         "(1, 45600, 1, 'X', 'Y', 'Z')");
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.zera_inconsistencia\"()");
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.grava_inconsistencia\"()");
    EXPECT_EQ(number("SELECT count(*) FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

TEST_F(ErpdbPackages, EveryDottedRoutineIsListedForTheDriver)
{
    // SQLite lists a function once for each registered argument count, so DISTINCT folds those
    // rows. The dot in the pattern leaves out the built-in functions.
    const auto names =
        rows("SELECT DISTINCT name FROM pragma_function_list WHERE name LIKE '%.%' ORDER BY name");
    std::vector<std::string> flat;
    for (const auto& r : names)
        flat.push_back(r[0]);
    // Each listed name must be present, but further dotted routines are allowed, so adding one
    // does not break the test. Renaming or dropping one of these does, and the failure prints its
    // name.
    for (const char* expected :
         {"korta.permissao_empresa", "korta.pkg_erro.mensagem_erro", "korta.pkg_korta.get_empresa",
          "korta.pkg_korta.get_no_delete", "korta.pkg_korta.get_no_insert",
          "korta.pkg_korta.get_no_update", "korta.pkg_korta.set_empresa",
          "korta.set_nls_parameters", "korta_fis.pkg_conta_contabil.possui_filhos",
          "korta_fis.pkg_inconsistencia_contabil.grava_inconsistencia",
          "korta_fis.pkg_inconsistencia_contabil.zera_inconsistencia", "korta_mat.custo_medio",
          "korta_mat.estoque_atual_almoxarifado", "korta_mat.pkg_ordem_compra.quantidade_pendente",
          "korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre",
          "korta_mat.pkg_solicitacao_compra.quantidade_solicitacao",
          "korta_mat.pkg_solicitacao_compra.valor_ultima_compra", "korta_mat.saidas"})
        EXPECT_NE(std::find(flat.begin(), flat.end(), expected), flat.end()) << expected;
}
