#pragma once
// The library's application-wide exception handler and the dialog it shows.
//
// Translate passes the raw text of any error that escapes a screen's handler to the database
// function korta.pkg_erro.mensagem_erro and shows the wording it returns in a small modal
// dialog ("Mensagem"); the raw text is kept as the technical message, and the dialog's popup
// menu copies both. An error of the online accounting (its text holds "CTB_ONLINE", in that
// case) has the inconsistencies recorded, lists them in the inconsistency screen when there
// are any, and clears them again, with no dialog.
//
// When the lookup itself fails (no connection, no function) or gives no text, the dialog
// shows the raw error text instead, and the technical message adds why the lookup failed; an
// error without any text shows "Ocorreu um erro inesperado.". The user always gets a dialog.
//
// Life cycle, driven by the library's entry points:
//
//     CriaF_Erro();                  // start-up: F_Erro, owned by the application object
//     InstalaTratadorExcecoes();     // DBSync: every escaping error goes to F_Erro->Translate
//     LiberaF_Erro();                // LibExit: clears F_Erro, then frees the dialog
//
// After LiberaF_Erro the installed handler stays, and shows errors in a plain error box.
// UI thread only.

#include "Picture.h"

#include "ui/core/Form.h"
#include "ui/controls/Memo.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"

#include <QString>

#include <exception>

class TF_Erro : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The raw text of the last error that took the message road.
    QString sMensagemTecnica;

    Picture* Image1;
    Picture* Image2;
    ui::Memo* Memo1;
    ui::SpeedButton* SpeedButton1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Copiarinformaestcnicas1;
    ui::MenuItem* Fechar1;

    // The application's exception handler. Sender is not used; db::Abort is ignored. On the
    // accounting road the dialog is not shown and sMensagemTecnica keeps its value; a failure
    // of the recording statement propagates at once, one of the inconsistency screen after
    // the clearing statement ran, one of the clearing statement itself after the screen was
    // released.
    void Translate(ui::Component* Sender, const std::exception& E);

    // Fills the dialog for a raw error text as the message road does (the lookup, the memo,
    // sMensagemTecnica) without showing it.
    void PreparaMensagem(const QString& bruta);

    void SpeedButton1Click(ui::Component& Sender);
    void Copiarinformaestcnicas1Click(ui::Component& Sender);
    // What the copy command puts on the clipboard.
    QString InformacoesTecnicas() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mostraMensagem(const QString& bruta);
    void processaInconsistencias();
};

extern TF_Erro* F_Erro;

// Creates F_Erro, hidden, owned by the application object (ui::Application::instance(); by
// nobody when there is none). Does nothing when it exists already.
TF_Erro* CriaF_Erro();
// Clears F_Erro, then frees the dialog. Does nothing when there is none.
void LiberaF_Erro();
// Makes F_Erro->Translate the application object's exception handler (it must exist).
void InstalaTratadorExcecoes();
// The dialog's two pictures: the background (479 x 208) and the symbol (53 x 57).
QPixmap FundoDialogoErro();
QPixmap SimboloDialogoErro();
