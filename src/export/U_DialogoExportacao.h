#pragma once
// The Exportar command of the list and consultation screens, and the progress dialog it shows.
//
//     TFonteExportacao fonte = FonteDaGrade(*DBGrid1);
//     ExportaParaPlanilha(*this, fonte);
//
// ExportaParaPlanilha asks for the file through the dialog service (a save dialog proposing the
// screen's caption as the name in the home folder; a name without ".xlsx" gets it), then exports
// with TF_ProgressoExportacao in front of the screens: it counts the rows written (and shows
// the share done once the dataset has fetched all its rows), lets the pending events run every
// `intervalo` rows, and Cancela (or closing it) stops the export, leaving no file. A completed
// export is reported with the number of rows; a failure (folder not writable, disk full) with
// an error box naming the file and the reason. The dataset's current record does not move.
// Nothing happens while another export runs. Errors of the dataset propagate to the caller
// after the dialog is gone.

#include "U_ExportaPlanilha.h"

#include "ui/core/Form.h"

class QProgressBar;

namespace ui {
class Label;
class LangTable;
class PushButton;
} // namespace ui

class TF_ProgressoExportacao : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_ProgressoExportacao(QWidget* owner = nullptr);

    ui::Label* lblArquivo;
    ui::Label* lblLinhas;
    QProgressBar* pbProgresso;
    ui::PushButton* B_Cancela;
    ui::LangTable* siLang_F_ProgressoExportacao;

    // Shows the dialog for a file; `total` rows, or -1 while unknown.
    void inicia(const QString& arquivo, int total);
    void setTotal(int total);
    // Shows the rows written so far and lets the pending events run.
    void atualiza(int linhas);
    bool cancelado() const { return m_cancelado; }
    int linhas() const { return m_linhas; }

private:
    int m_total = -1;
    int m_linhas = 0;
    bool m_cancelado = false;
};

// Returns true when a file was written.
bool ExportaParaPlanilha(ui::Form& tela, const TFonteExportacao& fonte, int intervalo = 1000);

// The grid a screen shows: the first visible data grid or toolkit grid with a view among the
// form's components; no dataset when there is none.
TFonteExportacao FonteDaTela(const ui::Form& tela);
