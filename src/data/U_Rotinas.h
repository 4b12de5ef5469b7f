#pragma once
// Small database questions every screen asks: who the user is, which company is current, the
// server clock, sequence values, one value of one row, configuration values, the company's
// name and logo, whether a material is blocked, whether a record has unsaved changes.
//
// None keeps state: each runs one statement on a temporary query over "Data_Base" and
// releases it on every path. Database errors propagate unchanged, except where noted.
// Codes cross as floating-point numbers, dates as day counts (epoch 30/12/1899).

#include "db/Query.h"
#include "db/Variant.h"

#include <QImage>

#include <optional>
#include <string>
#include <string_view>

// The session's database user.
std::string UsuarioBanco();
// The session's current company, as an integer variant.
db::Variant EmpresaAtual();
// The company's legal name in upper case; "<Todas>" for codes <= 0 (without a query); empty
// text for an unknown code.
std::string NomeEmpresa(double codigoEmpresa);
// The current company's logo; none when absent or unreadable. Never raises.
std::optional<QImage> LogotipoEmpresa();
// The server's date and time.
double DataHoraServidor();
// Next value of a sequence ("KORTA_MAT.SQ_SOLICITACAO_LOTE"); spaces and control characters
// around the name are ignored. Any failure raises std::runtime_error
// "Sequence <name> não existe!".
double ProximoSequencial(std::string_view nomeSequencia);
// First column of the first row of "SELECT field FROM table WHERE keyField = :1 [AND (condition)]"
// with the key bound as text, or null. Table, field, key field and condition come from the
// library's own code, never from what a user typed; names that are not plain (dotted)
// identifiers are refused.
db::Variant BuscaValor(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                       std::string_view condicao, const db::Variant& valorChave);
// A column of KORTA.CONFIG_KORTA's first row, or null when the table is empty.
db::Variant ValorConfiguracao(std::string_view coluna);
// True when the latest block-history entry of the material (or, without history, its own
// situation) is "B".
bool VerificaBloqueioMaterial(double codigoMaterial);
// True when the dataset's current record has unsaved changes.
bool RegistroAlterado(const db::Query* dataSet);
// The second value when the condition converts to true, else the third.
db::Variant EscolheValor(const db::Variant& condicao, const db::Variant& seVerdadeiro,
                         const db::Variant& seFalso);

// True for a plain identifier or a dotted path of them ("KORTA_MAT.SQ_X", "campo").
bool ehIdentificadorSql(std::string_view nome);

// The text without the white space around it (blanks, tabs, line breaks), as typed values
// are compared and written.
std::string_view SemEspacos(std::string_view texto);
