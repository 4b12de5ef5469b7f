/*
 * Edits a date as masked dd/mm/yyyy text over m_date, a whole day number where 0 means no date.
 * Typed text stays pending until commitInput parses it, while a calendar choice is applied at
 * once. Both end in setDate, which stores the day, rewrites the text and reports a change.
 */
#include "ui/controls/DateEdit.h"

#include "ui/i18n/GridLocalizer.h"
#include "ui/core/Guarded.h"

#include "db/Variant.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace ui {

DateEdit::DateEdit(QWidget* parent, std::string name)
    : DateEdit(parent, std::move(name),
               {"TcxDateEdit", "TcxCustomDateEdit", "TcxCustomDropDownEdit", "TcxCustomMaskEdit",
                "TcxCustomTextEdit", "TcxCustomEdit", "TWinControl", "TControl", "TComponent"})
{
}

DateEdit::DateEdit(QWidget* parent, std::string name, std::vector<std::string> classChain)
    : Edit(parent, std::move(name), std::move(classChain))
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    QAction* drop =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(drop, &QAction::triggered, this, [this] { guarded([this] { showCalendar(); }); });
    // The Edit's onChange follows the text; a date editor reports accepted dates instead.
    disconnect(this, &QLineEdit::textChanged, nullptr, nullptr);
}

// Returns 0 for a blank editor and nullopt for text that is no date, so callers must tell the two
// apart. "05/03/2024" is read as day 5, month 3, year 2024; "05/03/24" is refused because the year
// needs four digits.
std::optional<double> DateEdit::parse(const QString& text)
{
    QString digits = text;
    digits.remove(u'/').remove(u'_').remove(u' ');
    if (digits.isEmpty())
        return 0.0;
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    bool okD, okM, okY;
    int d = parts[0].trimmed().toInt(&okD);
    int m = parts[1].trimmed().toInt(&okM);
    int y = parts[2].trimmed().toInt(&okY);
    if (!okD || !okM || !okY || parts[2].trimmed().size() != 4)
        return std::nullopt;
    try {
        return db::encodeDate(y, m, d);
    } catch (const db::ConversionError&) {
        return std::nullopt;
    }
}

QString DateEdit::format(double date)
{
    if (date <= 0)
        return {};
    return QString::fromStdString(db::formatDateTime(date, "dd/mm/yyyy"));
}

void DateEdit::setDate(double date)
{
    // The time of day is cut off: 45000.75 becomes 45000.
    double day = date <= 0 ? 0 : std::floor(date);
    bool changed = day != m_date;
    m_date = day;
    // Runs even when the day is unchanged, so that "5/03/2024" is rewritten as "05/03/2024".
    showDate();
    if (changed) {
        // The hook runs before onChange, so a subclass has handled the new date by the time the
        // handler sees it.
        dateAccepted();
        if (onChange)
            guarded([this] { onChange(*this); });
    }
}

void DateEdit::showDate()
{
    // Set while the code itself writes the text, which tells this change apart from typing.
    m_showing = true;
    setText(format(m_date));
    m_showing = false;
}

bool DateEdit::hasPendingInput() const
{
    // With the mask, a blank editor's text is "//" while format gives an empty string for no date;
    // the second test keeps that from counting as input. Half-typed text parses to nullopt, which
    // is not equal to 0.0, so it does count.
    return text() != format(m_date) && !(m_date <= 0 && parse(text()) == 0.0);
}

void DateEdit::commitInput()
{
    if (!hasPendingInput())
        return;
    std::optional<double> typed = parse(text());
    // Throwing here leaves both m_date and the typed text alone, so the input is still pending and
    // can be corrected. Blanking a set date parses to 0 and clears it.
    if (!typed)
        throw std::runtime_error(
            (GridLocalizer::toolkitText(ToolkitText::InvalidDate) + ": " + displayText())
                .toStdString());
    setDate(*typed);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // In a read-only editor these keys go on to Edit like the others.
    if (!isReadOnly() && (event->key() == Qt::Key_F4 ||
                          (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)))) {
        showCalendar();
        return;
    }
    Edit::keyPressEvent(event);
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto* popup = new QWidget(this, Qt::Popup);
    // The popup is created anew for each opening and deletes itself once closed.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    auto* calendar = new QCalendarWidget(popup);
    // Without a date the calendar stays on its default, today.
    if (m_date > 0) {
        int y, m, d;
        db::decodeDate(m_date, y, m, d);
        calendar->setSelectedDate(QDate(y, m, d));
    }
    layout->addWidget(calendar);
    auto* buttons = new QHBoxLayout;
    auto* today = new QPushButton(GridLocalizer::toolkitText(ToolkitText::DateToday), popup);
    auto* clear = new QPushButton(GridLocalizer::toolkitText(ToolkitText::DateClear), popup);
    buttons->addWidget(today);
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    // Closes the popup before setting the date, so handlers run with it out of the way. Its
    // deletion is deferred to the event loop, so the button that sent the signal is still alive
    // here.
    auto choose = [this, popup](double date) {
        popup->close();
        guarded([this, date] { setDate(date); });
    };
    // Sent on a double click or Enter; a single click only moves the selection.
    connect(calendar, &QCalendarWidget::activated, popup, [choose](QDate d) {
        choose(db::encodeDate(d.year(), d.month(), d.day()));
    });
    connect(today, &QPushButton::clicked, popup, [choose] {
        QDate d = QDate::currentDate();
        choose(db::encodeDate(d.year(), d.month(), d.day()));
    });
    connect(clear, &QPushButton::clicked, popup, [choose] { choose(0); });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

} // namespace ui
