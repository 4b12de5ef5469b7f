/*
 * Looks up an export message by name in a constant table and returns it in the language the main
 * dispatcher has active. The language is read on each call and nothing is kept between calls, so a
 * language switch shows in the next message requested. Placeholders such as %1 come back unfilled,
 * and the caller supplies their values.
 */
#include "U_Exportacao_Traducao.h"

#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"

namespace {

// One message: its lookup key and its three translations, held as UTF-8 literals and turned into
// QString only when the row is chosen.
struct Texto
{
    const char* nome;
    const char* pt;
    const char* es;
    const char* en;
};

// The three translations of a row must carry the same placeholders with the same meaning, because
// the caller fills them without knowing the language. Names must stay unique: the search stops at
// the first match.
const Texto kTextos[] = {
    {"SemDados", "Não há dados para exportar.", "No hay datos para exportar.",
     "There is no data to export."},
    {"Titulo", "Exportar para planilha", "Exportar a hoja de cálculo", "Export to spreadsheet"},
    {"Filtro", "Planilha do Excel (*.xlsx)", "Hoja de cálculo de Excel (*.xlsx)",
     "Excel spreadsheet (*.xlsx)"},
    {"Planilha", "Planilha", "Hoja", "Spreadsheet"},
    {"Concluida", "Exportação concluída: %1 linhas gravadas em \"%2\".",
     "Exportación concluida: %1 filas grabadas en \"%2\".",
     "Export finished: %1 rows written to \"%2\"."},
    {"ErroDisco", "erro de gravação no disco", "error de escritura en el disco",
     "disk write error"},
    {"SemPermissao", "sem permissão de gravação", "sin permiso de escritura",
     "no permission to write"},
    {"PastaInexistente", "a pasta não existe", "la carpeta no existe", "the folder does not exist"},
    {"PastaSomenteLeitura", "a pasta é somente de leitura", "la carpeta es de solo lectura",
     "the folder is read-only"},
    {"DiscoCheio", "não há espaço livre no disco", "no hay espacio libre en el disco",
     "there is no free space on the disk"},
    {"ArquivoGrande", "o arquivo excede o tamanho permitido",
     "el archivo excede el tamaño permitido", "the file exceeds the allowed size"},
    {"ErroPasta", "Não foi possível gravar na pasta \"%1\": %2.",
     "No fue posible grabar en la carpeta \"%1\": %2.",
     "Could not write to the folder \"%1\": %2."},
    {"LinhasDemais", "A lista tem mais linhas do que uma planilha comporta (%1).",
     "La lista tiene más filas de las que caben en una hoja (%1).",
     "The list has more rows than a spreadsheet holds (%1)."},
    {"ErroPlanilha", "Não foi possível gravar a planilha \"%1\": %2.",
     "No fue posible grabar la hoja \"%1\": %2.", "Could not write the spreadsheet \"%1\": %2."},
};

} // namespace

QString TextoExportacao(std::string_view nome, const QString& portugues)
{
    const ui::LangDispatcher* d = ui::LangDispatcher::main();
    // Without a main dispatcher the lookup still works, using language 1.
    const int idioma = d ? d->activeLanguage() : 1;
    // The name is compared by content and case, so "DiscoCheio" matches its row and "discocheio"
    // runs through to the fallback.
    for (const Texto& t : kTextos)
        if (nome == t.nome)
            return ui::Texts{QString::fromUtf8(t.pt), QString::fromUtf8(t.es),
                             QString::fromUtf8(t.en)}
                .in(idioma);
    // A misspelled name raises no error; it shows the caller's Portuguese text in every language.
    return portugues;
}
