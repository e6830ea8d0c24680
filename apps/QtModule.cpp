// The batch front end's bitmaps: the Qt module is loaded when a drawing first needs it.
#include "QtModule.h"
#include "ModuleLoader.h"

#ifdef CF_QT_LINKED
#include "platform/qt/QtBitmap.h"
#endif

#include <mutex>

namespace cf {

#ifdef CF_QT_LINKED

// The Qt canvas is linked in, so its start runs at once. The painter it returns is not kept,
// because MakeQtBitmap paints directly.
void PrepareQtModule(char* programName) {
    cf_export_qt_start(programName);
    SetBitmapFactory(&MakeQtBitmap);
}

#else

namespace {

// Set by PrepareQtModule before a bitmap factory exists, and read only when the module is loaded.
char* g_programName = nullptr;

BitmapPainter LoadQtModule() {
    const auto start = reinterpret_cast<QtModuleEntry>(
        LoadModuleEntry(kQtModuleName, kQtModuleEntry, "Qt canvas"));
    return start(g_programName);
}

void PaintOnQtModule(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine,
                     const std::function<void(Canvas&)>& draw) {
    // The mutex makes two threads drawing their first bitmap load the module only once. If the
    // load throws, paint stays null and the next drawing retries.
    static std::mutex mutex;
    static BitmapPainter paint = nullptr;
    {
        std::lock_guard lock(mutex);
        if (!paint) paint = LoadQtModule();
    }
    // Painting runs after the lock is released, so this function does not serialise drawings.
    paint(bits, width, height, bytesPerLine, draw);
}

std::unique_ptr<TBitmap> MakeModuleBitmap(int width, int height) {
    return MakeRasterBitmap(width, height, &PaintOnQtModule);
}

} // namespace

void PrepareQtModule(char* programName) {
    // The name is stored before the factory is installed, so any loading bitmap finds it set.
    g_programName = programName;
    SetBitmapFactory(&MakeModuleBitmap);
}

#endif

} // namespace cf
