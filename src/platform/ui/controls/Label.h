#pragma once
// A label ("TLabel"): shows its caption; a single '&' marks an accelerator and is not shown
// ("&&" shows one '&'). Takes no focus.

#include "ui/core/Component.h"

#include <QLabel>

namespace ui {

class Label : public QLabel, public Control {
    Q_OBJECT
public:
    Label(QWidget* parent, std::string name, const QString& caption = {});

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setFontColor(const QColor& color);

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

protected:
    // For the data-aware label, which is a "TDBText".
    Label(QWidget* parent, std::string name, std::vector<std::string> classChain);

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
};

// The caption as shown: accelerator marks removed.
QString stripAccelerator(const QString& caption);

} // namespace ui
