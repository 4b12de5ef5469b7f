/*
 * Drives a dataset from a row of tool buttons. Dataset changes arrive through the link and end in
 * updateButtons(), which works out from the dataset's state which actions make sense. A click goes
 * through click(), which refreshes those states, refuses a disabled action, runs the action and
 * then reports it through onClick. arrange() shares the width among the buttons that are not
 * hidden and must run again whenever the size or the visible set changes.
 */
#include "ui/data/DataNavigator.h"

#include "ui/dialogs/Dialogs.h"
#include "ui/core/Guarded.h"

#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {

struct ButtonLook
{
    DataNavigator::Button button;
    const char* text;
    const char* hint;
};

// The order here is the order on screen. Each Button value needs an entry: updateButtons() indexes
// the map with [], which would add a null pointer for a missing one and then call through it.
const ButtonLook kLooks[] = {
    {DataNavigator::Button::First, "|<", "Primeiro registro"},
    {DataNavigator::Button::Prior, "<", "Registro anterior"},
    {DataNavigator::Button::Next, ">", "Próximo registro"},
    {DataNavigator::Button::Last, ">|", "Último registro"},
    {DataNavigator::Button::Insert, "+", "Inserir registro"},
    {DataNavigator::Button::Delete, "-", "Excluir registro"},
    {DataNavigator::Button::Edit, "^", "Editar registro"},
    {DataNavigator::Button::Post, "\u2713", "Gravar alteração"},
    {DataNavigator::Button::Cancel, "x", "Cancelar alteração"},
    {DataNavigator::Button::Refresh, "\u21bb", "Atualizar dados"},
};

} // namespace

DataNavigator::DataNavigator(QWidget* parent, std::string name)
    : QWidget(parent),
      Control(this, std::move(name),
              {"TDBNavigator", "TCustomPanel", "TWinControl", "TControl", "TComponent"})
{
    for (const ButtonLook& look : kLooks) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(look.text));
        b->setToolTip(QString::fromUtf8(look.hint));
        // A click leaves the keyboard focus where it was, so pressing a button does not by itself
        // make the user leave the control being edited.
        b->setFocusPolicy(Qt::NoFocus);
        const Button which = look.button;
        connect(b, &QToolButton::clicked, this,
                [this, which] { guarded([=, this] { click(which); }); });
        m_buttons[which] = b;
    }
    // Set after the loop because updateButtons() expects all the buttons to be in the map.
    m_link.onChange = [this] { updateButtons(); };
    resize(240, 25);
    arrange();
    updateButtons();
}

DataNavigator::~DataNavigator() = default;

void DataNavigator::setDataSource(db::DataSource* source)
{
    m_link.setDataSource(source);
    // Called outright, so the buttons are right after detaching too, without relying on a
    // notification from the link.
    updateButtons();
}

db::Query* DataNavigator::dataSet() const
{
    return m_link.dataSet();
}

void DataNavigator::setVisibleButtons(const std::vector<Button>& buttons)
{
    for (auto& [which, b] : m_buttons)
        b->setVisible(std::find(buttons.begin(), buttons.end(), which) != buttons.end());
    arrange();
}

bool DataNavigator::isButtonVisible(Button which) const
{
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // the navigator or its form is not yet shown.
    return !m_buttons.at(which)->isHidden();
}

bool DataNavigator::isButtonEnabled(Button which) const
{
    return m_buttons.at(which)->isEnabled();
}

QToolButton* DataNavigator::button(Button which) const
{
    return m_buttons.at(which);
}

void DataNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DataNavigator::arrange()
{
    int shown = 0;
    for (auto& [which, b] : m_buttons)
        if (!b->isHidden())
            ++shown;
    // With no button left there is nothing to place, and the division below would be by zero.
    if (shown == 0)
        return;
    // Whole pixels only: ten buttons in a width of 240 get 24 each, while seven get 34 and leave 2
    // pixels unused on the right.
    const int w = width() / shown;
    int x = 0;
    for (const ButtonLook& look : kLooks) {
        QToolButton* b = m_buttons.at(look.button);
        if (b->isHidden())
            continue;
        b->setGeometry(x, 0, w, height());
        x += w;
    }
}

void DataNavigator::updateButtons()
{
    db::Query* q = dataSet();
    const bool active = q && q->isActive();
    const bool editing =
        active && (q->state() == db::DataState::Edit || q->state() == db::DataState::Insert);
    // A closed or absent dataset counts as empty, which also keeps the lines below from calling
    // through a null q.
    const bool empty = !active || q->isEmpty();
    const bool modifiable = active && q->canModify();
    const bool atStart = empty || q->bof();
    const bool atEnd = empty || q->eof();
    m_buttons[Button::First]->setEnabled(active && !atStart);
    m_buttons[Button::Prior]->setEnabled(active && !atStart);
    m_buttons[Button::Next]->setEnabled(active && !atEnd);
    m_buttons[Button::Last]->setEnabled(active && !atEnd);
    m_buttons[Button::Insert]->setEnabled(modifiable);
    m_buttons[Button::Delete]->setEnabled(modifiable && !empty);
    // Edit needs a row to work on and is off while an edit or insert is already in progress.
    m_buttons[Button::Edit]->setEnabled(modifiable && !empty && !editing);
    m_buttons[Button::Post]->setEnabled(editing);
    m_buttons[Button::Cancel]->setEnabled(editing);
    m_buttons[Button::Refresh]->setEnabled(active);
}

void DataNavigator::click(Button which)
{
    db::Query* q = dataSet();
    if (!q || !q->isActive())
        return;
    // The same rule as the buttons show, taken now: a disabled action does not run by code
    // either.
    updateButtons();
    // A navigator disabled as a whole refuses too, even when click() is called from code.
    if (!isEnabled() || !m_buttons.at(which)->isEnabled())
        return;
    switch (which) {
    case Button::First:
        q->first();
        break;
    case Button::Prior:
        q->prior();
        break;
    case Button::Next:
        q->next();
        break;
    case Button::Last:
        q->last();
        break;
    case Button::Insert:
        q->insert();
        break;
    case Button::Delete:
        if (q->isEmpty())
            return;
        // Any answer but Yes leaves the row in place and returns before onClick.
        if (confirmDelete && Dialogs::confirm(QStringLiteral("Excluir o registro?"),
                                              MessageButtons::YesNo, ownerForm()) != mrYes)
            return;
        q->remove();
        break;
    case Button::Edit:
        q->edit();
        break;
    case Button::Post:
        q->post();
        break;
    case Button::Cancel:
        q->cancel();
        break;
    case Button::Refresh:
        // The dataset is closed and opened again, so observers see it go inactive and active, and
        // bound controls find their fields anew.
        q->close();
        q->open();
        break;
    }
    // An exception from the action skips this and onClick, so a handler hears only of actions that
    // went through.
    updateButtons();
    if (onClick)
        onClick(*this, which);
}

} // namespace ui
