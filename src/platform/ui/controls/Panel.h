#pragma once
// A panel ("TPanel"): a container with an optional centred caption, a background colour and
// a raised, lowered or no outer bevel. Aligned children are placed inside it.

#include "ui/core/Component.h"

#include <QFrame>

namespace ui {

class Panel : public QFrame, public Control {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };
    Panel(QWidget* parent, std::string name);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setColor(const QColor& color);
    QColor color() const;
    void setBevelOuter(Bevel bevel);

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

} // namespace ui
