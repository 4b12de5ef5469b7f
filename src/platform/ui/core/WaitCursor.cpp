/*
 * Pushes the wait cursor onto Qt's override stack and pops it on destruction, so nested guards
 * unwind in order.
 */
#include "ui/core/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

WaitCursor::WaitCursor()
{
    if (qGuiApp) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_set = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_set && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

bool WaitCursor::isShowing()
{
    // Looks at the top of the stack only: a different override cursor set above a guard gives
    // false.
    return qGuiApp && QGuiApplication::overrideCursor() != nullptr
           && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace ui
