// The batch front end's Qt canvas, loaded the first time a bitmap's drawing needs more than the
// raster canvas draws: the program starts without Qt, and a form whose bitmaps hold only fills
// and text, or the vector road, which draws no bitmap, never loads it.
#pragma once

#include "platform/Bitmap.h"

namespace cf {

// The module's entry point (a C name, found with dlsym): installs Qt's message handler and the
// starter of the application object, and gives the module's painter.
using QtModuleEntry = BitmapPainter (*)(char* programName);
inline constexpr const char* kQtModuleEntry = "cf_export_qt_start";

// Where the module is looked for: beside the program (the build folder), then in the library
// folder of the installation (relative to the program's folder).
inline constexpr const char* kQtModuleName = "consentform-qt.so";

// Remembers the program's name for the application object and installs the bitmap factory whose
// bitmaps load the module the first time a drawing needs it; nothing is loaded yet. (Built with
// the sanitizers, the program links the Qt canvas instead, and this starts it at once and
// installs MakeQtBitmap: the leak checker cannot stop a process that loaded it as a module.)
void PrepareQtModule(char* programName);

} // namespace cf

extern "C" cf::BitmapPainter cf_export_qt_start(char* programName);
