#pragma once
// What the parts of the user request detail (U_Detalhe_Solicitacao_Compra_Usuario*.cpp) share:
// colours, column sizes, the side column's place, a statement of one routine, typed codes, the
// allowed accounts. Included only by those files.

#include "db/Field.h"
#include "db/Query.h"
#include "db/Variant.h"

#include <QColor>
#include <QString>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

namespace detalhe_usuario {

inline constexpr const char* kBase = "Data_Base";
inline const QColor corJanela(Qt::white);
inline const QColor corMenu(0xF0, 0xF0, 0xF0);
inline const QColor corBotao(0xF0, 0xF0, 0xF0);
inline const QColor corPrata(0xC0, 0xC0, 0xC0);

// Sizes of the request's text and number columns as the ERP defines them.
inline constexpr int TamanhoObservacao = 1024;
inline constexpr int TamanhoUsoInterno = 250;
inline constexpr int TamanhoMarca = 60;
inline constexpr int TamanhoDescricaoAnexo = 250;    // SOLICITACAO_COMPRA_ANEXOS.OBSERVACAO
inline constexpr int DigitosInteirosQuantidade = 11; // NUMBER(15,4)

// The side column beside the fields and the stock panel: approval rule above, chart below.
inline constexpr int LarguraTela = 1030;
inline constexpr int ColunaLateralX = 706;
inline constexpr int ColunaLateralLargura = 308;
inline constexpr int AlturaAlcada = 200;

// A statement used and released inside one routine.
class Consulta
{
public:
    explicit Consulta(std::initializer_list<const char*> linhas)
    {
        m_query.setDatabaseName(kBase);
        for (const char* l : linhas)
            m_query.sql().add(l);
    }
    db::Query* operator->() { return &m_query; }
    db::Query& operator*() { return m_query; }

private:
    db::Query m_query;
};

inline QString texto(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

inline bool emEdicao(const db::Query& q)
{
    return q.state() == db::DataState::Insert || q.state() == db::DataState::Edit;
}

// A code typed into an edit: digits only (an optional sign, and a zero fraction a numeric
// field shows); anything else is not a code.
inline std::optional<long long> codigoDoTexto(const QString& bruto)
{
    QString t = bruto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const int virgula = t.indexOf(QLatin1Char(',')); virgula >= 0) {
        for (int i = virgula + 1; i < t.size(); ++i)
            if (t[i] != QLatin1Char('0'))
                return std::nullopt;
        t.truncate(virgula);
    }
    int i = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (i >= t.size() || t.size() > 18)
        return std::nullopt;
    for (int j = i; j < t.size(); ++j)
        if (!t[j].isDigit() || t[j].unicode() > 127)
            return std::nullopt;
    return t.toLongLong();
}

inline long long comoCodigo(const db::Variant& v)
{
    return static_cast<long long>(std::llround(v.toFloat()));
}

// The material's lead time in days (Q_Lead_Time); 0 when it has none.
inline double leadTimeDoMaterial(long long material)
{
    Consulta dias{"SELECT /*PRG #1598*/ NVL(LEAD_TIME,0) LEAD_TIME FROM KORTA_MAT.MATERIAL",
                  " WHERE CODIGO_MATERIAL = :material"};
    dias->setName("Q_Lead_Time");
    dias->paramByName("material").setAsInteger(material);
    dias->open();
    return dias->isEmpty() ? 0 : dias->field(0).asFloat();
}

struct ColunasContas
{
    std::string codigo, descricao;
    bool marcador; // the "mensagem" column: '0' any account of the company, '1' the group's
};

// The accounts allowed for a material group: the group's configured empenhos that serve the
// company, or, when none does, every active financial empenho that serves it.
std::string contasPermitidas(const std::string& empresa, const std::string& grupo,
                             const std::string& familia, const ColunasContas& c);

// The last line of the allowed-accounts statement: emptied to list every allowed account,
// restored to test one code.
inline const char* const FiltroContaContabil = "WHERE CÓDIGO = :CODIGO_EMPENHO";

} // namespace detalhe_usuario
