/*
 * Turns exceptions that reach the application into something the user can read. The handler set by
 * InstalaTratadorExcecoes passes them to Translate on the shared F_Erro, which ignores aborts,
 * sends accounting refusals to the inconsistency screen and shows the rest in this dialog, worded
 * by the database where possible. The raw text is kept beside the displayed one for the copy
 * command. F_Erro exists between CriaF_Erro and LiberaF_Erro; outside that span the handler falls
 * back to the application's plain error display.
 */
#include "U_Erro.h"

#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "ui/core/Application.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/core/ModalResult.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

#include <exception>
#include <string>

TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QString kCrLf = QStringLiteral("\r\n");

// The lines of a multi-line text as a memo holds them: a final line break ends the last
// line instead of starting an empty one.
QStringList linhasDoTexto(QString text)
{
    // Line breaks are unified first so that one split serves both kinds: "a\r\nb\r\n" gives "a"
    // and "b", while "a\n\n" gives "a" and an empty line, because only one final break is dropped.
    text.replace(kCrLf, QStringLiteral("\n"));
    if (text.isEmpty())
        return {};
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

void executaBloco(const std::string& bloco)
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql(bloco);
    q.execSql();
}

} // namespace

QPixmap FundoDialogoErro()
{
    // The size equals that of the form and of Image1, so the picture is shown unscaled; a change
    // to one has to be made in all three.
    QPixmap pixmap(479, 208);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A pale strip behind the symbol, fading into the white of the text area.
    QLinearGradient strip(0, 0, 74, 0);
    strip.setColorAt(0, QColor(0xd6, 0xe2, 0xf3));
    strip.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, 0, 74, 208), strip);
    // Smoothing is turned off for the straight lines, which would otherwise blur across
    // neighbouring pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0xc8, 0xd3, 0xe6));
    p.drawLine(80, 165, 466, 165);
    p.setPen(kNavy);
    // An outline drawn with a one-pixel pen is one pixel wider and higher than the size given, so
    // 478 by 207 reaches the last column and row of the pixmap.
    p.drawRect(0, 0, 478, 207);
    return pixmap;
}

QPixmap SimboloDialogoErro()
{
    QPixmap pixmap(53, 57);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Later shapes cover earlier ones, hence the order: the shadow, the disc, then the white bar
    // and dot of the exclamation mark.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(6, 49, 41, 7));
    QRadialGradient disc(QPointF(20, 16), 34);
    disc.setColorAt(0, QColor(0x4a, 0x78, 0xc8));
    disc.setColorAt(1, kNavy);
    p.setBrush(disc);
    p.drawEllipse(QRectF(2, 1, 49, 49));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(23.5, 10, 6, 23), 3, 3);
    p.drawEllipse(QRectF(23, 37, 7, 7));
    return pixmap;
}

TF_Erro::TF_Erro(QWidget* parent) : ui::Form(parent, "F_Erro", {"TF_Erro"})
{
    setCaption(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Sibling widgets created later lie on top, so the background has to come first or it would
    // cover the symbol, the text and the button.
    Image1 = new Picture(this, "Image1");
    Image1->setBounds(0, 0, 479, 208);
    Image1->setPicture(FundoDialogoErro());

    Image2 = new Picture(this, "Image2");
    Image2->setBounds(12, 14, 53, 57);
    Image2->setPicture(SimboloDialogoErro());

    Memo1 = new ui::Memo(this, "Memo1");
    Memo1->setBounds(80, 16, 387, 142);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setWordWrap(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setContextMenuPolicy(Qt::DefaultContextMenu);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Text, kNavy);
    // The transparent base and the viewport's disabled fill work together to let the background
    // picture show behind the text.
    memo.setColor(QPalette::Base, Qt::transparent);
    Memo1->setPalette(memo);
    Memo1->viewport()->setAutoFillBackground(false);

    SpeedButton1 = new ui::SpeedButton(this, "SpeedButton1", QStringLiteral("&OK"));
    SpeedButton1->setBounds(387, 172, 80, 26);
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette button = SpeedButton1->palette();
    button.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(button);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Copiarinformaestcnicas1 = new ui::MenuItem(PopupMenu1, "Copiarinformaestcnicas1",
                                               QStringLiteral("Copiar informações técnicas"));
    Fechar1 = new ui::MenuItem(PopupMenu1, "Fechar1", QStringLiteral("Fechar"),
                               QKeySequence(Qt::Key_Return));
    Memo1->setPopupMenu(PopupMenu1);

    SpeedButton1->onClick = [this](ui::Component& s) { SpeedButton1Click(s); };
    Fechar1->onClick = [this](ui::Component& s) { SpeedButton1Click(s); };
    Copiarinformaestcnicas1->onClick = [this](ui::Component& s) {
        Copiarinformaestcnicas1Click(s);
    };
}

void TF_Erro::showEvent(QShowEvent* event)
{
    ui::Form::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        // Half the form's size is taken from the centre to get its top left corner: on a free area
        // of 1920 by 1040 at the origin, the centre (959, 519) less (239, 104) gives (720, 415).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TF_Erro::Translate(ui::Component*, const std::exception& E)
{
    // An Abort ends an operation silently, so it produces no dialog.
    if (dynamic_cast<const db::Abort*>(&E))
        return;
    const QString bruta = QString::fromUtf8(E.what());
    if (bruta.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive))
        processaInconsistencias();
    else
        mostraMensagem(bruta);
}

void TF_Erro::processaInconsistencias()
{
    // Recording comes first because the screen lists what this block stores. If it fails, the
    // error leaves at once, before any screen is created.
    executaBloco(std::string("BEGIN") +
                 "  KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;");
    // Holds an error from the screen until the form is released and the records are cleared; it is
    // then raised again for the caller.
    std::exception_ptr falha;
    try {
        if (ui::Application* app = ui::Application::instance())
            F_ProcessarContabilizacaoInconsistencia =
                app->createForm<TF_ProcessarContabilizacaoInconsistencia>();
        else
            F_ProcessarContabilizacaoInconsistencia =
                ui::createForm<TF_ProcessarContabilizacaoInconsistencia>(nullptr);
        db::Query& q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        // Closing first forces a new read even if creating the form already opened the query, so
        // the rows just recorded are included.
        q.close();
        q.open();
        if (!q.isEmpty())
            F_ProcessarContabilizacaoInconsistencia->showModal();
    } catch (...) {
        falha = std::current_exception();
    }
    // The recorded inconsistencies must go whatever happened to the screen, or the next
    // refusal would list them again.
    if (TF_ProcessarContabilizacaoInconsistencia* tela = F_ProcessarContabilizacaoInconsistencia) {
        // The global is emptied before the release so that nothing can reach the departing form
        // through it. It may also be null here, when creating the form failed.
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        tela->release();
    }
    executaBloco(std::string("BEGIN") +
                 "  KORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
                 "  DELETE KORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
    if (falha)
        std::rethrow_exception(falha);
}

void TF_Erro::PreparaMensagem(const QString& bruta)
{
    // The raw text is stored before the query runs, so a failed translation can append its reason
    // to it.
    sMensagemTecnica = bruta;
    QString exibida;
    try {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.sql().add("select korta.pkg_erro.mensagem_erro(:1) mensagem from dual");
        // Binding the message keeps the quotes that database errors often contain from breaking
        // the statement.
        q.paramByName("1").setAsText(bruta.toStdString());
        q.open();
        exibida = QString::fromStdString(q.fieldByName("mensagem").asText());
    } catch (const std::exception& falha) {
        // The user still gets the error, in the database's raw words; support learns from
        // the technical part why they were not translated.
        sMensagemTecnica += kCrLf + QStringLiteral("(Mensagem não traduzida: ") +
                            QString::fromUtf8(falha.what()) + u')';
    }
    // The texts are tried in order: the translation, the raw message, then a fixed sentence. A
    // blank translation therefore still shows the raw words, and the memo is never left empty.
    if (exibida.trimmed().isEmpty())
        exibida = bruta.trimmed().isEmpty() ? QStringLiteral("Ocorreu um erro inesperado.") : bruta;
    Memo1->setText(exibida);
}

void TF_Erro::mostraMensagem(const QString& bruta)
{
    // The text is prepared before the visibility test because both paths need it. A nested call
    // then returns at once, while the outer showModal goes on waiting for the user.
    PreparaMensagem(bruta);
    // A second error while the dialog is up (raised in its own loop) replaces the text shown.
    if (isVisible())
        return;
    showModal();
}

void TF_Erro::SpeedButton1Click(ui::Component&)
{
    setModalResult(ui::mrOk);
}

QString TF_Erro::InformacoesTecnicas() const
{
    QString exibida;
    for (const QString& linha : linhasDoTexto(Memo1->text()))
        exibida += linha + kCrLf;
    // The displayed text already ends in a line break and each entry adds another. For the message
    // "X" the result is the first heading, "X", two empty lines, the second heading and the
    // technical text.
    const QStringList entradas = {QStringLiteral("****** Mensagem Exibida ******"), exibida,
                                  QString(), QStringLiteral("****** Mensagem Técnica ******"),
                                  sMensagemTecnica};
    QString texto;
    for (const QString& entrada : entradas)
        texto += entrada + kCrLf;
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click(ui::Component&)
{
    ui::Dialogs::setClipboardText(InformacoesTecnicas());
}

TF_Erro* CriaF_Erro()
{
    // Repeated calls return the same form, so the handler and other callers share one dialog.
    if (F_Erro)
        return F_Erro;
    if (ui::Application* app = ui::Application::instance())
        F_Erro = app->createForm<TF_Erro>();
    else
        F_Erro = ui::createForm<TF_Erro>(nullptr);
    return F_Erro;
}

void LiberaF_Erro()
{
    TF_Erro* form = F_Erro;
    // The global is cleared before the form is freed, so an error raised during its destruction
    // goes to the handler's fallback and not to a half-destroyed dialog. A second call finds null
    // and does nothing.
    F_Erro = nullptr;
    if (form)
        form->free();
}

void InstalaTratadorExcecoes()
{
    ui::Application* app = ui::Application::instance();
    if (!app)
        throw std::logic_error("InstalaTratadorExcecoes: no application object");
    // The handler captures nothing and reads F_Erro at each error. It can therefore be installed
    // before the dialog is created and remains usable after it is freed.
    app->setExceptionHandler([](const std::exception& e) {
        if (F_Erro)
            F_Erro->Translate(nullptr, e);
        else
            ui::Application::showException(e);
    });
}
