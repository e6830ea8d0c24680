// The batch front end's bitmaps: the Qt module is loaded when a drawing first needs it.
#include "QtModule.h"

#include "platform/Exception.h"
#ifdef CF_QT_LINKED
#include "platform/qt/QtBitmap.h"
#endif

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

namespace cf {

#ifdef CF_QT_LINKED

void PrepareQtModule(char* programName) {
    cf_export_qt_start(programName);
    SetBitmapFactory(&MakeQtBitmap);
}

#else

namespace {

char* g_programName = nullptr;

// The folder of the running program, with its slash.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(n));
    return program.substr(0, program.rfind('/') + 1);
}

BitmapPainter LoadQtModule() {
    const std::string folder = ProgramFolder();
    std::string error;
    for (const std::string& path :
         {folder + kQtModuleName, folder + CF_QT_MODULE_FROM_BINDIR + "/" + kQtModuleName}) {
        if (::access(path.c_str(), R_OK) != 0) continue;
        void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            error = ::dlerror();
            break;
        }
        // Never closed: Qt and the application object live to the end of the process.
        const auto start = reinterpret_cast<QtModuleEntry>(::dlsym(module, kQtModuleEntry));
        if (!start) {
            error = path + " has no " + kQtModuleEntry;
            break;
        }
        return start(g_programName);
    }
    throw Exception("Cannot load the Qt canvas " + std::string(kQtModuleName) +
                    (error.empty() ? " (not found beside the program or in " +
                                         std::string(CF_QT_MODULE_FROM_BINDIR) + ")"
                                   : ": " + error));
}

void PaintOnQtModule(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine,
                     const std::function<void(Canvas&)>& draw) {
    static std::mutex mutex;
    static BitmapPainter paint = nullptr;
    {
        std::lock_guard lock(mutex);
        if (!paint) paint = LoadQtModule();
    }
    paint(bits, width, height, bytesPerLine, draw);
}

std::unique_ptr<TBitmap> MakeModuleBitmap(int width, int height) {
    return MakeRasterBitmap(width, height, &PaintOnQtModule);
}

} // namespace

void PrepareQtModule(char* programName) {
    g_programName = programName;
    SetBitmapFactory(&MakeModuleBitmap);
}

#endif

} // namespace cf
