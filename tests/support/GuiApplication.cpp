// One QGuiApplication per process, made on first need.
#include "support/GuiApplication.h"

#include "platform/qt/QtBitmap.h"

#include <QGuiApplication>

#include <cstdlib>

namespace cf::test {

void UseQtBitmaps() {
    SetBitmapFactory(&MakeQtBitmap);
}

// The bitmap factory is installed on every call, even when the application already exists.
void EnsureGuiApplication() {
    UseQtBitmaps();
    if (QGuiApplication::instance()) return;
    // An existing QT_QPA_PLATFORM is kept. The variable must be set before the application is
    // constructed, because the platform is chosen then.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps references to argc and argv, so they are static and outlive the application.
    static int argc = 1;
    static char name[] = "consentform-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

} // namespace cf::test
