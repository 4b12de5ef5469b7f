#pragma once
// Spreadsheet export of what a grid shows: its visible columns in the order the user sees
// them, captions as the header row, then every row of its dataset in the dataset's order
// (the current filter and order), written to an .xlsx file.
//
//     TFonteExportacao fonte = FonteDaGrade(*cxGridBandTV);
//     TExportaPlanilha exporta(*fonte.dados, fonte.colunas);
//     exporta.aoProgredir = [&](int linhas) { return !cancelado; };
//     if (exporta.grava("/home/ana/lotes.xlsx") == TFimExportacao::Cancelada) ...
//
// Types are kept: a number is a number cell in the column's number format (decimals and
// grouping of the field's display format), a date a date cell shown "dd/mm/yyyy" (with the
// time when the value has one, or in the field's own date display format), a text a text cell;
// NULL leaves the cell empty. Blobs are not exported.
//
// Streaming: rows are read from the dataset as the grids read them (fetched as needed, read in
// place), without moving the current record or running scroll events, and written one by one in
// the writer's constant-memory mode, so no second copy of the rows is held. A row being inserted
// is not a record and is left out.
//
// The file is written in a private temporary folder inside the target folder and renamed over
// the target at the end, so a cancelled or failed export leaves nothing behind (and keeps an
// older file of that name intact). Failures throw ErroExportacao with a message for the user.

#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace db {
class Query;
}
namespace ui {
class DataGrid;
class TableView;
} // namespace ui

struct TColunaPlanilha
{
    std::string campo; // field name
    QString titulo;    // header caption
    int largura = 64;  // on screen, in pixels
};

struct TFonteExportacao
{
    db::Query* dados = nullptr;
    std::vector<TColunaPlanilha> colunas;
};

// The columns of a grid or view left to right as shown (a column moved by the user counts where
// it shows); hidden columns, columns of a hidden band and columns without a field of the dataset
// are left out. An empty caption is the field's display label, as the grid shows it.
TFonteExportacao FonteDaGrade(const ui::DataGrid& grade);
TFonteExportacao FonteDaGrade(const ui::TableView& visao);

enum class TFimExportacao { Concluida, Cancelada };

class ErroExportacao : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TExportaPlanilha
{
public:
    TExportaPlanilha(db::Query& dados, std::vector<TColunaPlanilha> colunas);

    // Runs every `intervalo` rows and once at the end with the rows written so far; returning
    // false cancels the export.
    std::function<bool(int linhas)> aoProgredir;
    int intervalo = 1000;
    // The worksheet's name (cut to what spreadsheets accept); empty: "Planilha1".
    QString nomePlanilha;

    // Writes the file (an existing one is replaced only when the export completes). Throws
    // ErroExportacao when the folder cannot be written or the file cannot be completed;
    // errors of the dataset propagate as they are. Either way no file is left behind.
    TFimExportacao grava(const QString& caminho);
    int linhasGravadas() const { return m_linhas; }

private:
    db::Query& m_dados;
    std::vector<TColunaPlanilha> m_colunas;
    int m_linhas = 0;
};

// The spreadsheet number format for a field's display format ("###,##0.00" -> "#,##0.00");
// empty when there is none to keep.
std::string FormatoNumeroPlanilha(const std::string& formatoExibicao);
// The spreadsheet date format for a date display format ("dd/mm/yyyy hh:nn" ->
// "dd/mm/yyyy hh:mm").
std::string FormatoDataPlanilha(const std::string& formatoExibicao);
