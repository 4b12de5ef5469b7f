#pragma once
// A multi-line edit ("TMemo"). Enter makes a new line; Tab moves the focus unless wantTabs.
// onChange runs on every change of the text.

#include "ui/core/Component.h"

#include <QPlainTextEdit>

namespace ui {

class Memo : public QPlainTextEdit, public Control {
    Q_OBJECT
public:
    Memo(QWidget* parent, std::string name);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    QStringList lines() const;
    bool isReadOnly() const { return QPlainTextEdit::isReadOnly(); }
    void setReadOnly(bool readOnly) { QPlainTextEdit::setReadOnly(readOnly); }
    void setWantTabs(bool want) { setTabChangesFocus(!want); }
    void setWordWrap(bool wrap);
    // 0: no limit. Typed text beyond the limit is cut.
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    int maxLength() const { return m_maxLength; }

    NotifyEvent onChange;

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

protected:
    Memo(QWidget* parent, std::string name, std::vector<std::string> classChain);
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_maxLength = 0;
    bool m_cutting = false;
};

} // namespace ui
