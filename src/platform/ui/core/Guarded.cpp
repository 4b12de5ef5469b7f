/*
 * Turns an exception leaving a handler into a message or, for db::Abort, into silence, so the
 * caller of guarded() sees only true or false.
 */
#include "ui/core/Guarded.h"

#include "ui/core/Application.h"
#include "ui/dialogs/Dialogs.h"

#include "db/DatabaseError.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace ui {

namespace {

void report(const std::exception& e)
{
    try {
        if (Application* app = Application::instance())
            app->handleException(e);
        else
            Dialogs::error(QString::fromUtf8(e.what()));
    } catch (...) {
        // Nothing may cross the event loop, not even a failing error handler.
        std::fprintf(stderr, "solcompra: unhandled error: %s\n", e.what());
    }
}

} // namespace

void handleCurrentException()
{
    try {
        // Rethrows the exception in flight just to sort it by type; with none being handled this
        // would call std::terminate.
        throw;
    } catch (const db::Abort&) {
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        // A type outside std::exception has no what(), so report() gets a fixed text.
        report(std::runtime_error("Unknown error"));
    }
}

bool guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        handleCurrentException();
        return false;
    }
}

} // namespace ui
