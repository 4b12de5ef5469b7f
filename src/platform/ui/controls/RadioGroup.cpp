/*
 * Group box that builds one radio button per item and treats the item's position as its id in a
 * button group. Changes of choice from mouse, keys or code reach indexChanged(), which runs
 * onClick only when the index differs from the last one reported. userChose() is called in
 * addition for mouse and arrow keys, after onClick. Changing the items or columns rebuilds the
 * buttons and restores the choice if it still fits.
 */
#include "ui/controls/RadioGroup.h"

#include "ui/core/Guarded.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>

#include <algorithm>
#include <QRadioButton>

namespace ui {

RadioGroup::RadioGroup(QWidget* parent, std::string name, const QString& caption)
    : RadioGroup(parent, std::move(name),
                 {"TRadioGroup", "TCustomRadioGroup", "TCustomGroupBox", "TCustomControl",
                  "TWinControl", "TControl", "TComponent"})
{
    setTitle(caption);
}

RadioGroup::RadioGroup(QWidget* parent, std::string name, std::vector<std::string> classChain)
    : QGroupBox(parent), Control(this, std::move(name), std::move(classChain)),
      m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    resize(185, 105);
    // The group takes the focus in place of its buttons, which get NoFocus in rebuild(), so arrow
    // keys arrive in keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            indexChanged();
    });
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { guarded([this, id] { userChose(id); }); });
}

void RadioGroup::setItems(const QStringList& items)
{
    m_items = items;
    rebuild();
}

void RadioGroup::setColumns(int columns)
{
    m_columns = columns < 1 ? 1 : columns;
    rebuild();
}

void RadioGroup::rebuild()
{
    int keep = itemIndex();
    for (QAbstractButton* b : m_group->buttons()) {
        // Removing the checked button also clears the group's choice, which is why the index was
        // saved first.
        m_group->removeButton(b);
        delete b;
    }
    // Rounds up, and the items then fill column by column: 5 items in 2 columns need (5 + 1) / 2 =
    // 3 rows, so item 3 lands in row 0 of column 1.
    int rows = (static_cast<int>(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new QRadioButton(m_items[i], this);
        b->setFocusPolicy(Qt::NoFocus);
        m_group->addButton(b, i);
        m_layout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    // With the last index forgotten, restoring the old choice counts as a change and runs onClick.
    m_lastIndex = -1;
    if (keep >= 0 && keep < m_items.size())
        setItemIndex(keep);
}

int RadioGroup::itemIndex() const
{
    // Qt gives -1 when no button is checked.
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (index < 0 || index >= m_items.size()) {
        // An exclusive group cannot uncheck its last button.
        m_group->setExclusive(false);
        for (QAbstractButton* b : m_group->buttons())
            b->setChecked(false);
        m_group->setExclusive(true);
        // Unchecking sends only toggles to false, which the constructor's connection ignores, so
        // the change is reported by hand.
        indexChanged();
        return;
    }
    m_group->button(index)->setChecked(true);
}

void RadioGroup::indexChanged()
{
    int now = itemIndex();
    if (now == m_lastIndex)
        return;
    m_lastIndex = now;
    if (onClick)
        guarded([this] { onClick(*this); });
}

void RadioGroup::userChose(int)
{
}

void RadioGroup::keyPressEvent(QKeyEvent* event)
{
    int step = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right ? 1
               : event->key() == Qt::Key_Up || event->key() == Qt::Key_Left ? -1
                                                                             : 0;
    if (step == 0 || m_items.isEmpty()) {
        QGroupBox::keyPressEvent(event);
        return;
    }
    // The choice stops at both ends instead of wrapping. With nothing chosen (-1), Down gives 0
    // and Up gives -2, clamped to 0.
    int next = std::clamp(itemIndex() + step, 0, static_cast<int>(m_items.size()) - 1);
    if (next != itemIndex()) {
        setItemIndex(next);
        // setChecked() sends no click signal, so the user's choice is passed on here.
        guarded([this, next] { userChose(next); });
    }
}

bool RadioGroup::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    if (sameName(property, "Items")) {
        // One item per line, the same form textProperty() returns.
        setItems(value.split(u'\n'));
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> RadioGroup::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    if (sameName(property, "Items"))
        return m_items.join(u'\n');
    return Control::textProperty(property);
}

} // namespace ui
