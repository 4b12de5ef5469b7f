#pragma once
// The one dispatcher through which the framework calls event handlers.
//
// guarded(fn) runs fn and never lets an exception out: db::Abort is swallowed silently, any
// other exception goes to the application's exception handler (Application::handleException,
// or a plain error message when there is no Application). Returns true when fn completed.
// Qt is not exception-safe, so every slot, event override and callback that runs user code
// goes through it; code that calls a handler directly (button.click()) gets the exception.

#include <functional>

namespace ui {

bool guarded(const std::function<void()>& fn);

// Routes the exception being handled (call inside a catch block) as guarded() does.
void handleCurrentException();

} // namespace ui
