// The application object that Qt's text output needs, for tests, benchmarks and fuzz targets.
#pragma once

namespace cf::test {

// Makes a QGuiApplication on the off-screen platform (unless QT_QPA_PLATFORM names another)
// when none exists yet; it lives until the process ends. The memo bitmaps and the Qt canvas
// load their fonts through it.
void EnsureGuiApplication();

} // namespace cf::test
