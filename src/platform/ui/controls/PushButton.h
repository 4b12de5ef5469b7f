#pragma once
// A push button ("TButton"). Clicking it copies its modal result (when nonzero) to its form,
// then runs onClick; a handler can set the form's modal result back to mrNone to keep a
// modal form open. It takes the focus, so a click runs the exit protocol first. A disabled
// button's click() does nothing, whoever calls it.

#include "ui/core/Component.h"

#include <QPushButton>

namespace ui {

class PushButton : public QPushButton, public Control {
    Q_OBJECT
public:
    PushButton(QWidget* parent, std::string name, const QString& caption = {});

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    void click();

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

private:
    int m_modalResult = 0;
};

} // namespace ui
