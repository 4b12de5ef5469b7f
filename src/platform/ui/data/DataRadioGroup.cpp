/*
 * Maps a field's text to one radio item and back. show() selects the first item whose value equals
 * the field's text, and the write callback stores the value of the selected item. A choice by the
 * user only marks the link modified; commitInput() does the writing.
 */
#include "ui/data/DataRadioGroup.h"

namespace ui {

DataRadioGroup::DataRadioGroup(QWidget* parent, std::string name, const QString& caption)
    : RadioGroup(parent, std::move(name),
                 {"TDBRadioGroup", "TCustomRadioGroup", "TCustomGroupBox", "TCustomControl",
                  "TWinControl", "TControl", "TComponent"})
{
    setTitle(caption);
    m_link.show = [this] { show(); };
    m_link.write = [this] {
        db::Field* f = m_link.field();
        if (!f)
            return;
        // No selected item is written as NULL, matching show(), which selects none for a null
        // field.
        if (itemIndex() < 0)
            f->clear();
        else
            f->setAsText(valueOf(itemIndex()).toStdString());
    };
}

DataRadioGroup::~DataRadioGroup()
{
    // The widget is half gone: leave the source without showing anything.
    m_link.show = nullptr;
    m_link.setDataSource(nullptr);
}

void DataRadioGroup::setValues(const QStringList& values)
{
    m_values = values;
    // The same field text may now belong to another item.
    show();
}

QString DataRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= items().size())
        return {};
    // A values list shorter than items gives an empty string for the rest: with items A, B, C and
    // values 1, 2, item C stands for an empty text.
    return m_values.isEmpty() ? items()[index] : m_values.value(index);
}

void DataRadioGroup::show()
{
    db::Field* f = m_link.field();
    int found = -1;
    if (f && !f->isNull()) {
        QString text = QString::fromStdString(f->asText());
        for (int i = 0; i < items().size(); ++i) {
            if (valueOf(i) == text) {
                found = i;
                break;
            }
        }
    }
    setItemIndex(found);
}

void DataRadioGroup::userChose(int index)
{
    // Starting the edit re-shows the field, which undoes the choice: take it again after.
    if (!m_link.edit()) {
        show();
        return;
    }
    setItemIndex(index);
    // Must come after edit(), because the re-show goes through refresh(), which clears modified.
    m_link.modified = true;
}

} // namespace ui
