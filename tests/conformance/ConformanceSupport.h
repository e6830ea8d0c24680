// Set-up shared by the conformance tests.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace cf::test {

// Qt's text output (the memo bitmaps, the canvas) needs an application object; the off-screen
// platform serves without a display.
inline void EnsureGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "cf_tests_conformance";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

} // namespace cf::test
