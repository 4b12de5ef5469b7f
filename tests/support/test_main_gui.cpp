// Main of the GUI test binaries: one offscreen QApplication per binary, created before any
// widget. A test that leaves a top-level window visible or a modal loop open fails, so a
// leak shows where it happens instead of in a later test.
#include "db/NumberSeparators.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class WindowLeakListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window is still open: "
                          << modal->objectName().toStdString();
            modal->hide();
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowType() != Qt::Popup &&
                !w->testAttribute(Qt::WA_DontShowOnScreen)) {
                ADD_FAILURE() << "a window is still visible: " << w->objectName().toStdString()
                              << " (" << w->metaObject()->className() << ")";
                w->hide();
            }
            if (w->isVisible() && w->windowType() == Qt::Popup)
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // A developer who ran the host has the installation's role passwords in the environment;
    // each test sets what it needs itself, so none of those reaches a test or its children.
    unsetenv("ERPDB_ROLE_PASSWORD");
    unsetenv("SOLCOMPRA_ROLE_PASSWORD");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The tests see a Brazilian workstation, whatever the machine running them is set to.
    db::setNumberSeparators(db::NumberSeparators::brazilian());
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowLeakListener);
    return RUN_ALL_TESTS();
}
