#pragma once
// Small helpers for the UI tests: an application object with a recording exception handler,
// a scripted dialog service, and showing a form the way a user gets it (active, focusable).

#include "ui/core/Application.h"
#include "ui/core/Form.h"
#include "ui/dialogs/ScriptedDialogs.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.setExceptionHandler([this](const std::exception& e) { errors.push_back(e.what()); });
    }

    // Shows the form and waits until it is the active window, so focus changes are real.
    static void showActive(ui::Form& form)
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    static void key(ui::Form& form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(form.windowHandle(), key, mods);
    }
    static void type(ui::Form& form, const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(form.windowHandle(), c.toLatin1());
    }

    ui::Application app;
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> errors;
};

} // namespace uitest
