#pragma once
// A date editor ("TcxDateEdit"): typed as "dd/mm/yyyy" through a mask, date only, empty
// allowed. F4 or Alt+Down (or the button) opens a calendar with Today and Clear.
//
// date() is the day count (epoch 30/12/1899, as db::Variant) of the last accepted date, 0
// when the editor is empty. Typed text is accepted when the focus leaves (the form's exit
// protocol) or by commitInput(): an incomplete or impossible date raises "Invalid date: <text>"
// (translated by the grid localizer) and the focus stays. onChange runs when the accepted
// date changes.

#include "ui/controls/Edit.h"
#include "ui/core/Form.h"

namespace ui {

class DateEdit : public Edit, public CommitsOnExit {
    Q_OBJECT
public:
    DateEdit(QWidget* parent, std::string name);

    bool isEmpty() const { return m_date <= 0; }
    double date() const { return m_date; }
    // A day count not greater than 0 empties the editor. The time of day is dropped.
    void setDate(double date);
    void clear() { setDate(0); }

    void commitInput() override;
    bool hasPendingInput() const override;

    void showCalendar();

    // The typed text as a day count: 0 for an empty mask, nullopt when it is not a date.
    static std::optional<double> parse(const QString& text);
    static QString format(double date);

protected:
    DateEdit(QWidget* parent, std::string name, std::vector<std::string> classChain);
    void keyPressEvent(QKeyEvent* event) override;
    // The accepted date changed (by the user or code).
    virtual void dateAccepted() {}

private:
    void showDate();
    double m_date = 0;
    bool m_showing = false;
};

} // namespace ui
