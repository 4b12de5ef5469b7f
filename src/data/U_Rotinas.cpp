/*
 * Answers one-value questions by filling a fresh TempQuery with a short statement, opening it and
 * reading its first row. Key values and codes are bound as parameters, while table, column and
 * sequence names, which have to be part of the statement text, pass ehIdentificadorSql first,
 * directly or through exigeIdentificador. The other routines work in memory: they trim and
 * upper-case text, compare the fields of a dataset's current record or choose between two values.
 * The routines share nothing but the connection's name, so they need no particular order of calls.
 */
#include "U_Rotinas.h"

#include "db/DatabaseError.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

constexpr const char* kBase = "Data_Base";

// A temporary query on the shared connection; the object's scope releases it.
class TempQuery {
public:
    TempQuery() { m_query.setDatabaseName(kBase); }
    db::Query* operator->() { return &m_query; }
    db::Query& operator*() { return m_query; }

private:
    db::Query m_query;
};

std::string upperText(std::string text)
{
    // ASCII upper-casing plus the accented Latin-1 letters a Brazilian legal name carries.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // In UTF-8 the byte C3 leads the letters from À to ÿ, and a small letter's second byte
        // lies 0x20 above its capital's: ç (C3 A7) becomes Ç (C3 87). B7 is the division sign,
        // which has no case, and BF is ÿ, whose capital lies outside this block, so both stay. The
        // two bytes are consumed together, or the second would be treated as a character of its
        // own.
        if (c == 0xC3 && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                next = static_cast<unsigned char>(next - 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(next);
            ++i;
        } else {
            out += static_cast<char>(std::toupper(c));
        }
    }
    return out;
}

std::string_view trimControls(std::string_view s)
{
    auto isTrim = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    // The cast matters where char is signed: the bytes of accented letters would be negative
    // there, compare below the blank and be trimmed away.
    while (!s.empty() && isTrim(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isTrim(s.back()))
        s.remove_suffix(1);
    return s;
}

void exigeIdentificador(std::string_view nome)
{
    if (!ehIdentificadorSql(nome))
        throw db::DatabaseError("Nome inválido para uma consulta: '" + std::string(nome) + "'");
}

} // namespace

bool ehIdentificadorSql(std::string_view nome)
{
    if (nome.empty())
        return false;
    // True while the next character must open a part, which takes a letter or an underscore.
    // "A.B1" passes; ".A", "A..B" and "1A" are refused inside the loop, and "A." at the final
    // return, where a part is still awaited.
    bool startOfPart = true;
    for (char ch : nome) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '.') {
            if (startOfPart)
                return false;
            startOfPart = true;
            continue;
        }
        const bool letter = std::isalpha(c) || c == '_';
        if (startOfPart && !letter)
            return false;
        if (!letter && !std::isdigit(c) && c != '$' && c != '#')
            return false;
        startOfPart = false;
    }
    return !startOfPart;
}

std::string UsuarioBanco()
{
    TempQuery q;
    q->sql().add("select user \"USER\" from dual");
    q->open();
    return q->fieldByName("USER").asText();
}

db::Variant EmpresaAtual()
{
    TempQuery q;
    q->sql().add("select KORTA.PKG_KORTA.Get_Empresa EMPRESA from dual");
    q->open();
    return db::Variant(static_cast<long long>(q->fieldByName("EMPRESA").asInteger()));
}

std::string NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return "<Todas>";
    TempQuery q;
    q->sql().add("select RAZAO_SOCIAL NOME from KORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q->paramByName("empresa").setAsFloat(codigoEmpresa);
    q->open();
    return upperText(q->fieldByName("NOME").asText());
}

std::optional<QImage> LogotipoEmpresa()
{
    try {
        TempQuery q;
        q->sql().add("SELECT LOGOTIPO FROM KORTA_FIS.EMPRESA");
        q->sql().add(" WHERE CODIGO_EMPRESA = KORTA.PKG_KORTA.GET_EMPRESA");
        q->open();
        // A missing row, a null column and bytes that QImage cannot decode all end in the same
        // empty result, so a caller has one case to handle.
        if (q->isEmpty() || q->fieldByName("LOGOTIPO").isNull())
            return std::nullopt;
        const db::Blob bytes = q->fieldByName("LOGOTIPO").asBlob();
        QImage image;
        if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
            return std::nullopt;
        return image;
    } catch (...) {
        // A missing logo must never stop a report.
        return std::nullopt;
    }
}

double DataHoraServidor()
{
    TempQuery q;
    q->sql().add("SELECT SYSDATE \"Data\" FROM DUAL");
    q->declareField("Data", db::FieldType::DateTime);
    q->open();
    return q->fieldByName("Data").asDateTime();
}

double ProximoSequencial(std::string_view nomeSequencia)
{
    // The message is built first because two paths use it: a name refused before any statement
    // exists, and a failing query, whose own error text is replaced by this one.
    const std::string nome(trimControls(nomeSequencia));
    const std::string falha = "Sequence " + nome + " não existe!";
    // The name becomes part of the statement: only a (schema-qualified) identifier may.
    if (!ehIdentificadorSql(nome))
        throw std::runtime_error(falha);
    try {
        TempQuery q;
        q->sql().add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
        q->open();
        return q->fieldByName("SEQUENCIAL").asFloat();
    } catch (const std::exception&) {
        throw std::runtime_error(falha);
    }
}

db::Variant BuscaValor(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                       std::string_view condicao, const db::Variant& valorChave)
{
    exigeIdentificador(tabela);
    exigeIdentificador(campo);
    exigeIdentificador(campoChave);
    TempQuery q;
    q->sql().add("SELECT " + std::string(campo) + " FROM " + std::string(tabela) + " WHERE " +
                 std::string(campoChave) + " = :1");
    // The parentheses keep an OR inside the condition under the key test. Without them "K = :1 AND
    // A OR B" would also return rows of other keys wherever B holds.
    if (!condicao.empty())
        q->sql().add("AND (" + std::string(condicao) + ")");
    q->paramByName("1").setAsText(valorChave.toText());
    q->open();
    if (q->isEmpty())
        return {};
    return q->field(0).value();
}

db::Variant ValorConfiguracao(std::string_view coluna)
{
    exigeIdentificador(coluna);
    TempQuery q;
    q->sql().add("SELECT " + std::string(coluna) + " FROM KORTA.CONFIG_KORTA");
    q->open();
    if (q->isEmpty())
        return {};
    return q->field(0).value();
}

bool VerificaBloqueioMaterial(double codigoMaterial)
{
    // The two halves of the union exclude each other. With history, the entry with the highest id
    // decides: if entry 5 is "B" and entry 9 is not, the material is not blocked. Without history,
    // MAX gives null, which equals no id, so the first half is empty and NOT EXISTS lets the
    // material's own SITUACAO through. A material found in neither table counts as not blocked.
    TempQuery q;
    q->sql().add("SELECT H.TIPO                                                                 ");
    q->sql().add("  FROM KORTA_MAT.HISTORICO_BLOQUEIO_MATERIAL H                                 ");
    q->sql().add("  WHERE H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO_MATERIAL)");
    q->sql().add("                                       FROM KORTA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2");
    q->sql().add("                                      WHERE H2.CODIGO_MATERIAL = :CODIGO_MATERIAL)");
    q->sql().add("UNION ALL                                                                     ");
    q->sql().add("SELECT M.SITUACAO TIPO                                                        ");
    q->sql().add("  FROM KORTA_MAT.MATERIAL M                                                   ");
    q->sql().add("  WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL                                  ");
    q->sql().add("  AND NOT EXISTS (SELECT 1 FROM KORTA_MAT.HISTORICO_BLOQUEIO_MATERIAL H3 WHERE H3.CODIGO_MATERIAL = :CODIGO_MATERIAL)");
    q->paramByName("CODIGO_MATERIAL").setAsFloat(codigoMaterial);
    q->open();
    if (q->isEmpty())
        return false;
    return q->fieldByName("tipo").asText() == "B";
}

bool RegistroAlterado(const db::Query* dataSet)
{
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty())
        return false;
    const db::DataState state = dataSet->state();
    for (db::Field* field : dataSet->fields()) {
        // Blobs go by their modified flag in whatever state the dataset is, so their contents are
        // never converted to text and compared.
        if (field->isBlob()) {
            if (field->isModified())
                return true;
            continue;
        }
        // An edited record counts as changed only when some text differs from the old one, so
        // typing a value and restoring it is no change. A new record has no earlier values to
        // compare with: one non-null field is enough, even one filled in by code.
        if (state == db::DataState::Edit) {
            if (field->newValue().toText() != field->oldValue().toText())
                return true;
        } else if (state == db::DataState::Insert) {
            if (!field->isNull())
                return true;
        }
    }
    return false;
}

db::Variant EscolheValor(const db::Variant& condicao, const db::Variant& seVerdadeiro,
                         const db::Variant& seFalso)
{
    bool verdadeiro;
    // Text may spell the condition out in any letter case; other text is read as a number, so "0"
    // selects the third argument and "2" the second. Both alternatives are evaluated before the
    // call, unlike with the ?: operator, so neither may depend on the condition having been
    // tested.
    if (condicao.type() == db::Variant::Type::Text) {
        std::string t = condicao.toText();
        std::transform(t.begin(), t.end(), t.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (t == "true")
            verdadeiro = true;
        else if (t == "false")
            verdadeiro = false;
        else
            verdadeiro = condicao.toFloat() != 0;
    } else {
        verdadeiro = condicao.toFloat() != 0;
    }
    return verdadeiro ? seVerdadeiro : seFalso;
}

// The result is a view into the caller's characters, so that text must outlive it. Unlike
// trimControls, this removes only what isspace accepts and keeps other control characters.
std::string_view SemEspacos(std::string_view texto)
{
    const auto espaco = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!texto.empty() && espaco(texto.front()))
        texto.remove_prefix(1);
    while (!texto.empty() && espaco(texto.back()))
        texto.remove_suffix(1);
    return texto;
}
