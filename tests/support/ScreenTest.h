#pragma once
// A test of screens over the ERP database: Data_Base on a fresh database (ErpTest), the
// application object, the translation dispatcher, and dialogs answered by script. Exceptions a
// screen lets out go to the application's handler (an error dialog, which `dialogs` records)
// unless the fixture collects them in `errors`.

#include "ErpDatabase.h"
#include "ui/core/Application.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/i18n/LangDispatcher.h"

#include <string>
#include <vector>

namespace testsupport {

class ScreenTest : public ErpTest {
protected:
    void collectErrors()
    {
        app.setExceptionHandler([this](const std::exception& e) { errors.push_back(e.what()); });
    }

    ui::Application app;
    ui::LangDispatcher dispatcher;
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> errors;
};

} // namespace testsupport
