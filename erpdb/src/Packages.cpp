// The ERP's session, permission, error-message and accounting-inconsistency routines, each
// computed from tables of the database or from the session's state.

#include "OraError.h"
#include "RolePassword.h"
#include "Text.h"
#include "Udf.h"

#include <cctype>
#include <map>
#include <vector>

namespace erpdb {
namespace {

// Whole values go to SQLite as integers and others as doubles, so a company number held as 3.0 is
// bound as 3.
void bindNumber(Statement& st, int index, const std::optional<double>& v)
{
    if (!v)
        st.bindNull(index);
    else if (*v == static_cast<double>(static_cast<long long>(*v)))
        st.bind(index, static_cast<long long>(*v));
    else
        st.bind(index, *v);
}

// KORTA.PKG_KORTA: the session's current company lives in the session, like a package
// variable (a rollback does not undo it).
void setEmpresa(Args& a)
{
    a.session().currentCompany = a.number(0);
    a.resultNull();
}

void getEmpresa(Args& a)
{
    const auto& company = a.session().currentCompany;
    if (!company)
        return a.resultNull();
    a.resultNumber(*company);
}

// The statement must take the user name as ?1 and give the flag in its first column. A user
// without a row and a NULL flag both give null, which a caller can tell from a stored 0.
void permissionFlag(Args& a, const char* sql)
{
    Statement st = a.session().prepare(sql);
    st.bind(1, a.session().user());
    if (st.step() && !st.isNull(0))
        a.resultInteger(st.integer(0));
    else
        a.resultNull();
}

void getNoInsert(Args& a)
{
    permissionFlag(a, "SELECT NO_INSERT FROM korta.PERMISSAO_USUARIO WHERE USERNAME = ?1");
}

void getNoUpdate(Args& a)
{
    permissionFlag(a, "SELECT NO_UPDATE FROM korta.PERMISSAO_USUARIO WHERE USERNAME = ?1");
}

void getNoDelete(Args& a)
{
    permissionFlag(a, "SELECT NO_DELETE FROM korta.PERMISSAO_USUARIO WHERE USERNAME = ?1");
}

// KORTA.SET_NLS_PARAMETERS: the installation's language parameters for the session.
void setNlsParameters(Args& a)
{
    Session& s = a.session();
    Statement st = s.prepare("SELECT PARAMETRO, VALOR FROM korta.PARAMETRO_NLS");
    // Names not handled below are skipped, and an empty value leaves the setting as it was.
    while (st.step()) {
        const std::string parameter = text::asciiUpper(st.text(0));
        // For NLS_NUMERIC_CHARACTERS the decimal character comes first and the group character
        // second, so ",." makes 1234.5 print as 1234,5. With fewer than two characters neither
        // changes, which keeps the pair together.
        const std::string value = st.text(1);
        if (parameter == "NLS_DATE_FORMAT" && !value.empty())
            s.nls.dateFormat = value;
        else if (parameter == "NLS_NUMERIC_CHARACTERS" && value.size() >= 2)
            s.nls.decimal = value[0], s.nls.group = value[1];
        else if (parameter == "NLS_DATE_LANGUAGE" && !value.empty())
            s.nls.dateLanguage = value;
        else if (parameter == "NLS_CURRENCY" && !value.empty())
            s.nls.currency = value;
    }
    a.resultNull();
}

// KORTA.PERMISSAO_EMPRESA: 1 when the session's user may work with the company. Answers are
// kept for the rest of the statement, which may ask once per row.
void permissaoEmpresa(Args& a)
{
    const auto company = a.number(0);
    if (!company)
        return a.resultInteger(0);
    // The pointer can be null, and then each call runs the query. Refusals are cached just like
    // permissions.
    std::map<double, int>* cache = a.session().statementPermissions();
    if (cache) {
        const auto it = cache->find(*company);
        if (it != cache->end())
            return a.resultInteger(it->second);
    }
    // The company must exist in EMPRESA and the user must be active. A USUARIO_EMPRESA row with
    // company 0 stands for every existing company: with such a row, company 7 is allowed if
    // EMPRESA has a 7 and refused otherwise.
    Statement st = a.session().prepare(
        "SELECT 1 FROM korta_fis.EMPRESA e"
        " WHERE e.CODIGO_EMPRESA = ?1"
        "   AND EXISTS (SELECT 1 FROM korta.USUARIO_EMPRESA u JOIN korta.USUARIO us"
        "                   ON us.USERNAME = u.USERNAME AND us.ATIVO = 1"
        "                WHERE u.USERNAME = ?2 AND u.CODIGO_EMPRESA IN (e.CODIGO_EMPRESA, 0))");
    bindNumber(st, 1, company);
    st.bind(2, a.session().user());
    const int allowed = st.step() ? 1 : 0;
    if (cache)
        cache->emplace(*company, allowed);
    a.resultInteger(allowed);
}

// The detail that follows a matched text: the first parenthesised part on its line, or else
// the rest of the line after an optional colon.
std::string detailAfter(const std::string& raw, std::size_t from)
{
    std::size_t end = raw.find('\n', from);
    if (end == std::string::npos)
        end = raw.size();
    const std::string line = raw.substr(from, end - from);
    const auto open = line.find('(');
    if (open != std::string::npos) {
        // Counts depth so that inner pairs stay whole: "(CHAR(10) field)" gives "CHAR(10) field".
        // If the parenthesis never closes on this line, the rest of the line is used instead.
        int depth = 0;
        for (std::size_t k = open; k < line.size(); ++k) {
            if (line[k] == '(')
                ++depth;
            else if (line[k] == ')' && --depth == 0)
                return line.substr(open + 1, k - open - 1);
        }
    }
    std::string rest = line;
    const auto first = rest.find_first_not_of(" :");
    rest = first == std::string::npos ? "" : rest.substr(first);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r' || rest.back() == '.'))
        rest.pop_back();
    return rest;
}

std::string trimText(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The words of a raw message a user message may quote: %1 the detail after the matched text;
// %0 the name before that detail, without its quotes ("KORTA_MAT"."T"."C" -> KORTA_MAT.T.C);
// %2 and %3 the first and second numbers of the detail ("actual: 150, maximum: 100").
std::string fillMessage(std::string message, const std::string& raw, std::size_t from)
{
    if (message.find('%') == std::string::npos)
        return message;
    const std::string detail = detailAfter(raw, from);
    if (message.find("%0") != std::string::npos) {
        std::size_t end = raw.find_first_of("(\n", from);
        std::string name;
        for (std::size_t k = from; k < (end == std::string::npos ? raw.size() : end); ++k)
            if (raw[k] != '"')
                name.push_back(raw[k]);
        message = text::replaceAll(message, "%0", trimText(name));
    }
    // Numbers are plain runs of digits, so signs and points separate them: "12.5" counts as 12 and
    // 5, and digits inside a name count too. A number that is not there becomes empty text.
    std::vector<std::string> numbers;
    for (std::size_t k = 0; k < detail.size();) {
        if (!std::isdigit(static_cast<unsigned char>(detail[k]))) {
            ++k;
            continue;
        }
        const std::size_t start = k;
        while (k < detail.size() && std::isdigit(static_cast<unsigned char>(detail[k])))
            ++k;
        numbers.push_back(detail.substr(start, k - start));
    }
    message = text::replaceAll(message, "%2", numbers.size() > 0 ? numbers[0] : "");
    message = text::replaceAll(message, "%3", numbers.size() > 1 ? numbers[1] : "");
    // The detail goes in last, so a "%2" or "%3" that it contains itself is not replaced.
    return text::replaceAll(message, "%1", detail);
}

// KORTA.PKG_ERRO.MENSAGEM_ERRO: the user's message for a raw database error.
void mensagemErro(Args& a)
{
    const auto raw = a.text(0);
    if (!raw)
        return a.resultNull();
    // The first rule whose TRECHO occurs in the raw text wins, whatever the letter case, so a
    // specific text needs a lower PRIORIDADE than a general one that also matches. Rules are tried
    // before the ORA-20 search below, so they can reword application errors as well.
    Statement rules = a.session().prepare(
        "SELECT TRECHO, MENSAGEM FROM korta.MENSAGEM_ERRO ORDER BY PRIORIDADE, ID_MENSAGEM_ERRO");
    while (rules.step()) {
        const std::string piece = rules.text(0);
        const auto at = text::findNoCase(*raw, piece);
        if (at == std::string::npos)
            continue;
        return a.resultText(fillMessage(rules.text(1), *raw, at + piece.size()));
    }
    // An application error (ORA-20000 to ORA-20999) carries the user's text after its code.
    for (std::size_t at = raw->find("ORA-20"); at != std::string::npos;
         at = raw->find("ORA-20", at + 1)) {
        // "ORA-20100:" has its colon at offset 9, and at least one character must follow it. The
        // text then runs to the next line that begins with ORA-, so a message of several lines
        // stays whole while the rest of the stack is dropped: "ORA-20100: No stock" followed by an
        // ORA-06512 line gives "No stock".
        if (at + 11 <= raw->size() && (*raw)[at + 9] == ':') {
            std::size_t end = raw->find("\nORA-", at);
            if (end == std::string::npos)
                end = raw->size();
            return a.resultText(trimText(raw->substr(at + 10, end - at - 10)));
        }
    }
    a.resultText(trimText(*raw));
}

// KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL. The online accounting gathers its inconsistencies in
// the session while it works (they survive the rollback of the refused operation);
// grava_inconsistencia writes them into the session's inconsistency table.
void registraInconsistencia(Args& a)
{
    // The arguments come in the column order of the INSERT in gravaInconsistencia. Until that
    // routine runs, the entry is held by the session and not by a table.
    PendingInconsistency p;
    p.codigoEmpresa = Value::fromSqlite(a.raw(0));
    p.data = Value::fromSqlite(a.raw(1));
    p.chave = Value::fromSqlite(a.raw(2));
    p.especie = Value::fromSqlite(a.raw(3));
    p.documento = Value::fromSqlite(a.raw(4));
    p.descricaoErro = Value::fromSqlite(a.raw(5));
    a.session().pendingInconsistencies.push_back(std::move(p));
    a.resultNull();
}

void falhaContabilizacao(Args& a)
{
    // The code lies in the application range, so mensagemErro strips "ORA-20100: " and shows the
    // text from CTB_ONLINE on, unless a rule matches first. A null argument gives the default
    // text.
    throw OraError(20100, "CTB_ONLINE: " + a.text(0).value_or("contabilização recusada"));
}

void gravaInconsistencia(Args& a)
{
    Session& s = a.session();
    // Belongs after the rollback of the refused operation: rows inserted before it would be undone
    // with it, and the list would already be empty.
    for (const auto& p : s.pendingInconsistencies) {
        Statement st =
            s.prepare("INSERT INTO korta_fis.INCONSISTENCIA_CONTABILIZACAO"
                      " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        st.bind(1, p.codigoEmpresa)
            .bind(2, p.data)
            .bind(3, p.chave)
            .bind(4, p.especie)
            .bind(5, p.documento)
            .bind(6, p.descricaoErro);
        st.run();
    }
    // Reached only when each insert has gone through; an exception on the way leaves the list
    // complete. A second call in a row finds it empty and writes nothing.
    s.pendingInconsistencies.clear();
    a.resultNull();
}

void zeraInconsistencia(Args& a)
{
    a.session().pendingInconsistencies.clear();
    a.resultNull();
}

// No quote, dot or blank gets through, which matters because accepted names are put into error
// texts and SQL. The unsigned char keeps bytes above 127 within the range isalnum is defined for.
bool validName(const std::string& s)
{
    if (s.empty() || s.size() > 128)
        return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#'))
            return false;
    return true;
}

// SET ROLE role IDENTIFIED BY password. The password is compared with the stored hash and
// appears in no error.
void oraSetRole(Args& a)
{
    Session& s = a.session();
    const std::string role = text::asciiUpper(a.text(0).value_or(""));
    // NONE needs neither a grant nor a password and passes an empty set of roles.
    if (role == "NONE") {
        s.setEnabledRoles({});
        return a.resultNull();
    }
    // A malformed name is shown as '?', so that arbitrary text is not repeated in the error. One
    // message serves both an unknown role and one not granted to the user, so the answer does not
    // tell which it was.
    const std::string shown = validName(role) ? role : "?";
    const std::string notGranted = "role '" + shown + "' not granted or does not exist";
    if (!validName(role))
        throw OraError(1924, notGranted);
    // The roles, grants and hashes are no table SQL may read.
    Session::Internal internal(s);
    // The join gives a row only if the role exists and is granted to this very user. It has to be
    // prepared and read while internal is in scope.
    Statement st =
        s.prepare("SELECT r.PASSWORD_REQUIRED, r.SALT, r.PASSWORD_HASH, r.ITERATIONS"
                  "  FROM main.DBA_ROLES r JOIN main.DBA_ROLE_PRIVS p ON p.GRANTED_ROLE = r.ROLE"
                  " WHERE r.ROLE = ?1 AND p.GRANTEE = ?2");
    st.bind(1, role).bind(2, s.user());
    if (!st.step())
        throw OraError(1924, notGranted);
    // Any value but NO asks for the password, so an unexpected one lands on the strict side.
    if (text::asciiUpper(st.text(0)) != "NO") {
        RolePasswordHash stored;
        auto blob = [&](int column) {
            const auto* p =
                static_cast<const std::uint8_t*>(sqlite3_column_blob(st.handle(), column));
            // sqlite3_column_blob gives null for a NULL or empty column and the byte count is then
            // 0, so the vector comes out empty.
            return std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(st.handle(), column));
        };
        stored.salt = blob(1);
        stored.hash = blob(2);
        stored.iterations = static_cast<unsigned>(st.integer(3));
        const auto password = a.text(1);
        if (!password || !verifyRolePassword(*password, stored))
            throw OraError(1979, "missing or invalid password for role '" + role + "'");
    }
    // The set passed holds this role alone. Every throw above comes before this line, so a failed
    // attempt leaves the enabled roles as they were.
    s.setEnabledRoles({role});
    a.resultNull();
}

// Cross-schema reference check used by the ERP database's triggers.
void erpdbExiste(Args& a)
{
    const std::string schema = text::lower(a.text(0).value_or(""));
    const std::string table = a.text(1).value_or("");
    const std::string column = a.text(2).value_or("");
    // Identifiers cannot be bound as parameters, so the three names become part of the SQL text
    // and are checked first, even when the value is null.
    if (!validName(schema) || !validName(table) || !validName(column))
        throw std::runtime_error("erpdb_existe: invalid name");
    // A null reference points at nothing and passes, as under a SQL foreign key.
    if (a.isNull(3))
        return a.resultInteger(1);
    Statement st = a.session().prepare("SELECT 1 FROM " + quoteIdentifier(schema) + "." +
                                       quoteIdentifier(table) + " WHERE " +
                                       quoteIdentifier(column) + " = ?1 LIMIT 1");
    st.bind(1, a.raw(3));
    a.resultInteger(st.step() ? 1 : 0);
}

} // namespace

// The number given to define is the argument count and must cover the highest index the routine
// reads: six for registraInconsistencia, which reads 0 to 5. Answers here depend on session state
// and table contents, so equal arguments can give different results from one call to the next.
void registerPackages(Session& s)
{
    define<setEmpresa>(s, "korta.pkg_korta.set_empresa", 1, Volatile);
    define<getEmpresa>(s, "korta.pkg_korta.get_empresa", 0, Volatile);
    define<getNoInsert>(s, "korta.pkg_korta.get_no_insert", 0, Volatile);
    define<getNoUpdate>(s, "korta.pkg_korta.get_no_update", 0, Volatile);
    define<getNoDelete>(s, "korta.pkg_korta.get_no_delete", 0, Volatile);
    define<setNlsParameters>(s, "korta.set_nls_parameters", 0, Volatile);
    define<permissaoEmpresa>(s, "korta.permissao_empresa", 1, Volatile);
    define<mensagemErro>(s, "korta.pkg_erro.mensagem_erro", 1, Volatile);
    define<gravaInconsistencia>(s, "korta_fis.pkg_inconsistencia_contabil.grava_inconsistencia", 0,
                                Volatile);
    define<zeraInconsistencia>(s, "korta_fis.pkg_inconsistencia_contabil.zera_inconsistencia", 0,
                               Volatile);
    define<registraInconsistencia>(
        s, "korta_fis.pkg_inconsistencia_contabil.registra_inconsistencia", 6, Volatile);
    define<falhaContabilizacao>(s, "korta_fis.pkg_inconsistencia_contabil.falha_contabilizacao", 1,
                                Volatile);
    define<oraSetRole>(s, "ora_set_role", 2, Volatile);
    define<erpdbExiste>(s, "erpdb_existe", 4, Volatile);
}

} // namespace erpdb
