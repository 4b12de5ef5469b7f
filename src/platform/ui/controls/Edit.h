#pragma once
// A single-line edit box ("TEdit"). onChange runs on every change of the text, typed or set
// by code. With CharCase::Upper typed letters become upper case.

#include "ui/core/Component.h"

#include <QLineEdit>

namespace ui {

enum class CharCase { Normal, Upper, Lower };

class Edit : public QLineEdit, public Control {
    Q_OBJECT
public:
    Edit(QWidget* parent, std::string name);

    QString text() const { return QLineEdit::text(); }
    void setText(const QString& text) { QLineEdit::setText(text); }
    bool isReadOnly() const { return QLineEdit::isReadOnly(); }
    void setReadOnly(bool readOnly) { QLineEdit::setReadOnly(readOnly); }
    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase);
    void setColor(const QColor& color);

    NotifyEvent onChange;

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

protected:
    Edit(QWidget* parent, std::string name, std::vector<std::string> classChain);
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CharCase m_charCase = CharCase::Normal;
};

} // namespace ui
