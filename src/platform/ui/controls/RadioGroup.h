#pragma once
// A radio group ("TRadioGroup"): a captioned box with one radio button per item, laid out in
// `columns` columns. itemIndex is the checked item, -1 when none. onClick runs when the
// checked item changes, by the user or by code. The buttons are internal widgets: the group
// is the control that takes the focus.

#include "ui/core/Component.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace ui {

class RadioGroup : public QGroupBox, public Control {
    Q_OBJECT
public:
    RadioGroup(QWidget* parent, std::string name, const QString& caption = {});

    QString caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }
    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    int itemIndex() const;
    void setItemIndex(int index);

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

protected:
    RadioGroup(QWidget* parent, std::string name, std::vector<std::string> classChain);
    // The user checked a button (after itemIndex changed, before onClick).
    virtual void userChose(int index);
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void indexChanged();

    QStringList m_items;
    int m_columns = 1;
    int m_lastIndex = -1;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
};

} // namespace ui
