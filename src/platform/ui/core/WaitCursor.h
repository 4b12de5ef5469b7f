#pragma once
// The hourglass for the length of a scope ("Screen.Cursor := crHourGlass ... finally
// crDefault"): the default cursor comes back when the guard goes, also when an exception
// leaves the scope. Guards nest. GUI thread only; does nothing without a QGuiApplication.

namespace ui {

class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // True while any guard is alive.
    static bool isShowing();

private:
    bool m_set = false;
};

} // namespace ui
