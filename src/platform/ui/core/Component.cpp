/*
 * Gives the widgets and objects of a form a name, a class chain and a link to their form, and lays
 * out aligned controls. Construction climbs the QObject parents to the nearest Form and registers
 * there; destruction unregisters. Lookups go both ways: controls() walks down to the nearest
 * components, while fromObject() and fromWidget() climb and stop at the first window. Changing an
 * alignment goes through arrangeContainerOf() to the container's layout, which by default ends in
 * arrangeAligned().
 */
#include "ui/core/Component.h"

#include "ui/core/Form.h"
#include "ui/controls/PopupMenu.h"

#include "db/Ascii.h"

#include <QApplication>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace ui {

bool sameName(std::string_view a, std::string_view b)
{
    return db::sameName(a, b);
}

Component::Component(QObject* self, std::string name, std::vector<std::string> classChain,
                     bool registerWithForm)
    : m_object(self), m_name(std::move(name)), m_classChain(std::move(classChain))
{
    // className() reads the front of the chain, so the chain must not be empty.
    if (m_classChain.empty())
        m_classChain.push_back("TComponent");
    if (!m_name.empty())
        self->setObjectName(QString::fromStdString(m_name));
    if (!registerWithForm)
        return;
    // Uses the parents present now; a later change of parent does not move the component to
    // another form. registerComponent() throws on a duplicate name, which ends the construction.
    for (QObject* p = self->parent(); p; p = p->parent()) {
        if (auto* form = dynamic_cast<Form*>(p)) {
            form->registerComponent(this);
            break;
        }
    }
}

Component::~Component()
{
    if (m_owner)
        m_owner->unregisterComponent(this);
}

bool Component::inheritsClass(std::string_view className) const
{
    return std::any_of(m_classChain.begin(), m_classChain.end(),
                       [&](const std::string& c) { return sameName(c, className); });
}

void Component::setClassName(std::string descendantClass)
{
    // The old class becomes an ancestor, so inheritsClass() still answers for it.
    m_classChain.insert(m_classChain.begin(), std::move(descendantClass));
}

QWidget* Component::asWidget() const
{
    return m_object->isWidgetType() ? static_cast<QWidget*>(m_object) : nullptr;
}

bool Component::isControl() const
{
    QWidget* w = asWidget();
    return w && !w->isWindow();
}

// Recursion goes on only below widgets that are not components; a component found is added and its
// own children are left to its own controls() call.
static void collectControls(QObject* parent, std::vector<Component*>& out)
{
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType() || static_cast<QWidget*>(child)->isWindow())
            continue;
        if (auto* c = dynamic_cast<Component*>(child))
            out.push_back(c);
        else
            collectControls(child, out);
    }
}

std::vector<Component*> Component::controls() const
{
    std::vector<Component*> out;
    if (asWidget())
        collectControls(m_object, out);
    return out;
}

bool Component::setTextProperty(std::string_view, const QString&)
{
    return false;
}

std::optional<QString> Component::textProperty(std::string_view) const
{
    return std::nullopt;
}

Component* Component::fromObject(QObject* object)
{
    // Each object is tested before the window check, so a window that is a component, such as a
    // form, can itself be the answer.
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* c = dynamic_cast<Component*>(o))
            return c;
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            return nullptr;
    }
    return nullptr;
}

Component* Component::fromWidget(QWidget* widget)
{
    return fromObject(widget);
}

// --- Control

Control::Control(QWidget* self, std::string name, std::vector<std::string> classChain)
    : Component(self, std::move(name), std::move(classChain)), m_widget(self)
{
}

bool Control::canFocus() const
{
    QWidget* w = m_widget;
    if (!w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
        return false;
    // Asks about visibility relative to the window, so a control on a form that is not shown yet
    // can still qualify.
    return w->isVisibleTo(w->window());
}

void Control::focus()
{
    if (Form* form = Form::of(m_widget))
        form->setActiveControl(this);
    else
        m_widget->setFocus(Qt::OtherFocusReason);
}

bool Control::focused() const
{
    QWidget* f = QApplication::focusWidget();
    // Also true when the focus is in an inner widget, as long as this is its nearest Control.
    return f && Control::fromWidget(f) == this;
}

PopupMenu* Control::popupMenu() const
{
    return static_cast<PopupMenu*>(m_popupMenu.data());
}

void Control::setPopupMenu(PopupMenu* menu)
{
    m_popupMenu = menu;
    m_widget->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Removes the connection to the previous menu; otherwise a right click would open both menus.
    QObject::disconnect(m_widget, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (menu) {
        QWidget* w = m_widget;
        // The menu is the context object, so the connection ends when the menu is destroyed.
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [menu, w](const QPoint& pos) { menu->popupAt(w->mapToGlobal(pos)); });
    }
}

bool Control::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Hint")) {
        m_widget->setToolTip(value);
        return true;
    }
    return false;
}

std::optional<QString> Control::textProperty(std::string_view property) const
{
    if (sameName(property, "Hint"))
        return m_widget->toolTip();
    return std::nullopt;
}

void Control::setAlign(Align align)
{
    m_align = align;
    arrangeContainerOf(m_widget);
}

void Control::setBounds(int left, int top, int width, int height)
{
    m_widget->setGeometry(left, top, width, height);
}

void Control::arrangeChildren()
{
    arrangeAligned(m_widget, m_widget->contentsRect());
}

// Each placed control is cut off `rest`, and the next one sees only what remains. In a 200 x 100
// area, a Top control 30 high and a Left one 50 wide leave a Client the rectangle at (50, 30), 150
// x 70.
void arrangeAligned(QWidget* container, const QRect& area)
{
    std::vector<Control*> aligned;
    for (QObject* child : container->children()) {
        if (!child->isWidgetType() || static_cast<QWidget*>(child)->isHidden())
            continue;
        if (auto* c = dynamic_cast<Control*>(child); c && c->align() != Align::None)
            aligned.push_back(c);
    }
    if (aligned.empty())
        return;
    QRect rest = area;
    auto place = [&](Align which) {
        for (Control* c : aligned) {
            if (c->align() != which)
                continue;
            QWidget* w = c->asWidget();
            switch (which) {
            case Align::Top:
                w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
                rest.setTop(rest.top() + w->height());
                break;
            case Align::Bottom:
                // QRect::bottom() is the last row inside, hence the + 1. With rows 0 to 99 and a
                // height of 20, the control starts at 80 and rest ends at 79.
                w->setGeometry(rest.left(), rest.bottom() + 1 - w->height(), rest.width(),
                               w->height());
                rest.setBottom(rest.bottom() - w->height());
                break;
            case Align::Left:
                w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
                rest.setLeft(rest.left() + w->width());
                break;
            case Align::Right:
                w->setGeometry(rest.right() + 1 - w->width(), rest.top(), w->width(),
                               rest.height());
                rest.setRight(rest.right() - w->width());
                break;
            case Align::Client:
                w->setGeometry(rest);
                break;
            case Align::None:
                break;
            }
        }
    };
    // The order decides who gets the corners: Top and Bottom take the full width before Left and
    // Right share the remaining height, and Client must come last.
    for (Align a : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client})
        place(a);
}

void arrangeContainerOf(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    // The virtual call lets a container with its own layout, such as a toolbar, arrange itself; a
    // plain widget gets the default placement.
    if (auto* c = dynamic_cast<Control*>(parent))
        c->arrangeChildren();
    else if (auto* f = dynamic_cast<Form*>(parent))
        f->arrangeChildren();
    else
        arrangeAligned(parent, parent->contentsRect());
}

// Unlike fromObject(), this passes over components that are not a Control, so a widget directly on
// a form yields nullptr.
Control* Control::fromWidget(QWidget* widget)
{
    for (QObject* o = widget; o; o = o->parent()) {
        if (auto* c = dynamic_cast<Control*>(o))
            return c;
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            return nullptr;
    }
    return nullptr;
}

} // namespace ui
