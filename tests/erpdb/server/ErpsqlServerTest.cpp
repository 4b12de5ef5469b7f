// erpsql --server answers the demo's questions as erpsql --db does: the same statements, the
// same binds, the same printed rows; and on the server too a session without the role only
// reads.

#include "Pg.h"
#include "ServerDemo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef ERPSQL_BINARY
#error "ERPSQL_BINARY must name the erpsql program"
#endif

namespace servertest {
namespace {

// Starts the erpsql program through the shell and checks its exit status and printed text, with
// standard output and standard error gathered in one string. The first test puts each question to
// the embedded database and to the server and requires the same output from both. The second feeds
// an update on standard input to the server and follows it through three cases: no role, a wrong
// password, and the right password from a settings file. serverConninfo must run before erpsql is
// pointed at the server, because it also sets the password variable that the child process
// inherits.
struct Output
{
    std::string out;
    int status = -1;
};

// Runs erpsql with the arguments (each quoted for the shell), standard error kept apart.
Output erpsql(const std::vector<std::string>& args, const std::string& input = "")
{
    std::string command = ERPSQL_BINARY;
    for (const auto& a : args) {
        // Inside single quotes the shell takes everything literally except the quote itself, so
        // each quote closes the string, adds an escaped one and opens it again: it's becomes
        // 'it'\''s'.
        std::string quoted = "'";
        for (char c : a)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += " " + quoted + "'";
    }
    // The file is written even for empty input, so the program meets end of file instead of
    // waiting on the terminal. Every run reuses the same name, which works because pclose waits
    // for one run to end before the next begins.
    const std::string inputFile = testing::TempDir() + "erpsql-input.sql";
    FILE* in = std::fopen(inputFile.c_str(), "w");
    std::fputs(input.c_str(), in);
    std::fclose(in);
    command += " < '" + inputFile + "' 2>&1";
    Output o;
    FILE* p = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    // Reads until the pipe is closed, so the program never stalls on a full pipe while pclose
    // waits for it.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), p))
        o.out.append(buffer.data(), n);
    // pclose returns a wait status; WEXITSTATUS takes the exit code out of it.
    o.status = WEXITSTATUS(pclose(p));
    return o;
}

// The login's password reaches erpsql as libpq's environment variable, not on its command line.
std::string serverConninfo()
{
    const std::string login = ServerDemo::instance().login("demo", "");
    setenv("PGPASSWORD", kLoginPassword, 1);
    // Drops everything from the user onwards, since the user is passed with --user. If " user=" is
    // not found, the whole string is kept.
    return login.substr(0, login.find(" user="));
}

TEST(ErpsqlServer, PrintsTheSameRowsAsTheEmbeddedDatabase)
{
    const auto& demo = ServerDemo::instance();
    const std::string server = serverConninfo();
    struct Question
    {
        std::vector<std::string> binds;
        std::string sql;
    };
    // The binds are a flat list of arguments, each value preceded by its own -p. The last question
    // writes :P and :p but gets one bind, so both spellings must reach the same value. SYSDATE is
    // used in a condition and never printed, as two runs would show different moments.
    const Question questions[] = {
        {{"-p", "F:n=1"},
         "SELECT CODIGO_MATERIAL, NOME, ESTOQUE_MINIMO, DATA_VISTO, TIPO_MATERIAL FROM "
         "KORTA_MAT.MATERIAL WHERE CODIGO_FAMILIA = :F ORDER BY CODIGO_MATERIAL"},
        {{},
         "SELECT ID_SOLICITACAO_LOTE, DESCRICAO, DATA_SOLICITACAO, DATA_FECHAMENTO, PRIORIDADE "
         "FROM KORTA_MAT.SOLICITACAO_LOTE ORDER BY ID_SOLICITACAO_LOTE"},
        {{"-p", "E:n=1", "-p", "D:d=01/06/2025"},
         "SELECT ANO_SOLICITACAO, NUMERO_SOLICITACAO, MATERIAL, QUANTIDADE, UNIDADE_MEDIDA, DATA "
         "FROM KORTA_MAT.V_SOLICITACAO_COMPRA_USUARIO WHERE CODIGO_EMPRESA = :E AND DATA >= :D "
         "ORDER BY ANO_SOLICITACAO, NUMERO_SOLICITACAO"},
        {{}, "SELECT COUNT(*) AS N FROM KORTA_MAT.V_SOLICITACAO_COMPRA_USUARIO"},
        {{"-p", "U=DEMO"},
         "SELECT NOME, CODIGO_EMPRESA_PADRAO FROM KORTA.USUARIO WHERE USERNAME = :U"},
        // Oracle's words the server spells otherwise: the driver translates them.
        {{},
         "SELECT USER AS U, COUNT(*) AS N FROM KORTA_MAT.SOLICITACAO_LOTE WHERE "
         "DATA_SOLICITACAO <= SYSDATE"},
        {{"-p", "P=1"},
         "SELECT ID_SOLICITACAO_LOTE FROM KORTA_MAT.SOLICITACAO_LOTE MINUS SELECT "
         "ID_SOLICITACAO_LOTE FROM KORTA_MAT.SOLICITACAO_LOTE WHERE PRIORIDADE = :P OR "
         "PRIORIDADE = :p + 1 ORDER BY 1"},
    };
    for (const auto& q : questions) {
        // The two argument lists differ only in where the data is; user, binds and statement are
        // the same.
        std::vector<std::string> embeddedArgs = {"--db", demo.dir(), "--user", "DEMO"};
        std::vector<std::string> serverArgs = {"--server", server, "--user", "DEMO"};
        for (const auto& b : q.binds) {
            embeddedArgs.push_back(b);
            serverArgs.push_back(b);
        }
        embeddedArgs.push_back(q.sql);
        serverArgs.push_back(q.sql);
        const Output e = erpsql(embeddedArgs);
        const Output s = erpsql(serverArgs);
        EXPECT_EQ(e.status, 0) << e.out;
        EXPECT_EQ(s.status, 0) << s.out;
        EXPECT_EQ(s.out, e.out) << q.sql;
        // Two empty answers would also be equal, so a question that finds no rows counts as a
        // failure.
        EXPECT_EQ(e.out.find("(0 rows)"), std::string::npos) << q.sql;
    }
}

TEST(ErpsqlServer, WritesNeedTheInstallationsRoleThere)
{
    const std::string server = serverConninfo();
    // Setting MARCA to itself still needs the right to write but leaves the shared demo data as it
    // was.
    const std::string update =
        "UPDATE KORTA_MAT.SOLICITACAO_COMPRA SET MARCA = MARCA WHERE ID_SOLICITACAO_COMPRA = 1;\n";
    const Output refused = erpsql({"--server", server, "--user", "DEMO"}, update);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("ORA-01031: insufficient privileges"), std::string::npos)
        << refused.out;
    const Output wrong = erpsql({"--server", server, "--user", "DEMO"},
                                "SET ROLE KORTA_USER IDENTIFIED BY nada\n/\n" + update);
    EXPECT_NE(wrong.out.find("ORA-01979"), std::string::npos) << wrong.out;
    EXPECT_EQ(wrong.out.find("nada"), std::string::npos) << "the password is never repeated";
    // The settings file supplies the role's password, so the same update now passes without the
    // password appearing among the arguments or in the input.
    const std::string settings = testing::TempDir() + "erpsql-server.conf";
    FILE* f = std::fopen(settings.c_str(), "w");
    std::fprintf(f, "ERPDB_ROLE_PASSWORD=%s\n", kRolePassword);
    std::fclose(f);
    const Output allowed =
        erpsql({"--server", server, "--user", "DEMO", "--settings", settings}, update);
    EXPECT_EQ(allowed.status, 0) << allowed.out;
    EXPECT_NE(allowed.out.find("1 row(s) affected"), std::string::npos) << allowed.out;
    // A password on the command line is refused before anything runs.
    const Output onCommandLine =
        erpsql({"--server", server, "--user", "DEMO", "SET ROLE KORTA_USER IDENTIFIED BY segredo"});
    // Status 2 sets this refusal apart from status 1, which the refused update above ended with.
    EXPECT_EQ(onCommandLine.status, 2);
}

} // namespace
} // namespace servertest
