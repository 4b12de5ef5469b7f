#pragma once
// A data navigator ("TDBNavigator"): a row of small buttons that move through, add to, edit
// and delete from the dataset of a DataSource.
//
// setVisibleButtons() chooses which buttons show, in the fixed order of Button. A button is
// enabled when its action makes sense now: moves need an open dataset that is not at that
// end; Insert and Delete a modifiable dataset (Delete also a row); Post and Cancel an edit
// in progress. Delete asks "Excluir o registro?" (Yes/No) first only while confirmDelete is
// on. click() is what the user's click does and runs onClick after the action; an error of
// the dataset propagates to the caller (a user's click sends it to the application handler).

#include "ui/core/Component.h"

#include "ui/data/DataSourceLink.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QToolButton;

namespace ui {

class DataNavigator : public QWidget, public Control
{
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    DataNavigator(QWidget* parent, std::string name);
    ~DataNavigator() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_link.dataSource(); }

    void setVisibleButtons(const std::vector<Button>& buttons);
    bool isButtonVisible(Button button) const;
    bool isButtonEnabled(Button button) const;
    QToolButton* button(Button button) const;

    bool confirmDelete = true;

    void click(Button button);
    std::function<void(DataNavigator& sender, Button button)> onClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateButtons();
    void arrange();
    db::Query* dataSet() const;

    DataSourceLink m_link;
    std::map<Button, QToolButton*> m_buttons;
};

} // namespace ui
