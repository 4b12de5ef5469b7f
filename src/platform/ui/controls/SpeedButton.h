#pragma once
// A toolbar button ("TSpeedButton"): caption with an '&' accelerator (Alt+letter clicks it at
// once while the button is enabled and visible), hint, glyph above the caption, flat look. It
// never takes the focus, so clicking it runs no exit protocol (save commands post the pending
// text themselves). click() runs onClick only while the button is enabled (its own flag and
// its parents'), so no road (menu item, shortcut, double click, code) runs a disabled command.

#include "ui/core/Component.h"

#include <QPixmap>
#include <QToolButton>

namespace ui {

class SpeedButton : public QToolButton, public Control {
    Q_OBJECT
public:
    SpeedButton(QWidget* parent, std::string name, const QString& caption = {});

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    // numGlyphs 2: the bitmap holds the normal and the disabled glyph side by side.
    void setGlyph(const QPixmap& glyph, int numGlyphs = 1);
    bool isFlat() const { return autoRaise(); }
    void setFlat(bool flat) { setAutoRaise(flat); }

    void click();

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace ui
