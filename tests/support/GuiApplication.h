// The application object that Qt's text output needs, for tests, benchmarks and fuzz targets.
#pragma once

namespace cf::test {

// Makes a QGuiApplication on the off-screen platform (unless QT_QPA_PLATFORM names another)
// when none exists yet; it lives until the process ends. The memo bitmaps and the Qt canvas
// load their fonts through it.
void EnsureGuiApplication();

// Installs the bitmaps of the GUI (the raster canvas with the Qt canvas behind it) for MakeBitmap,
// as the programs do at start. Every test program does so before its tests run (and so does
// EnsureGuiApplication, for the benchmarks and fuzz targets).
void UseQtBitmaps();

} // namespace cf::test
