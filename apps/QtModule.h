// The batch front end's Qt canvas, loaded with the first bitmap: the program starts without Qt,
// and the vector road, which draws no bitmap, never loads it.
#pragma once

#include <memory>

namespace cf {

class TBitmap;

// The module's entry point (a C name, found with dlsym): installs Qt's message handler and the
// starter of the application object, and gives the module's own bitmap maker.
using BitmapMaker = std::unique_ptr<TBitmap> (*)(int width, int height);
using QtModuleEntry = BitmapMaker (*)(char* programName);
inline constexpr const char* kQtModuleEntry = "cf_export_qt_start";

// Where the module is looked for: beside the program (the build folder), then in the library
// folder of the installation (relative to the program's folder).
inline constexpr const char* kQtModuleName = "consentform-qt.so";

// Remembers the program's name for the application object; nothing is loaded yet. (Built with
// the sanitizers, the program links the Qt canvas instead, and this starts it at once: the leak
// checker cannot stop a process that loaded it as a module.)
void PrepareQtModule(char* programName);

} // namespace cf

extern "C" cf::BitmapMaker cf_export_qt_start(char* programName);
