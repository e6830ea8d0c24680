// The batch front end's modules, found beside the program or in the installation's library folder.
#include "ModuleLoader.h"

#include "platform/Exception.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace cf {
namespace {

// The folder of the running program, with its slash.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(n));
    return program.substr(0, program.rfind('/') + 1);
}

} // namespace

void* LoadModuleEntry(const char* name, const char* entry, const std::string& what) {
    const std::string folder = ProgramFolder();
    std::string error;
    for (const std::string& path : {folder + name, folder + CF_MODULES_FROM_BINDIR + "/" + name}) {
        if (::access(path.c_str(), R_OK) != 0) continue;
        void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            error = ::dlerror();
            break;
        }
        // Never closed: what the module made may live to the end of the process.
        if (void* start = ::dlsym(module, entry)) return start;
        error = path + " has no " + entry;
        break;
    }
    throw Exception("Cannot load the " + what + " " + name +
                    (error.empty() ? " (not found beside the program or in " +
                                         std::string(CF_MODULES_FROM_BINDIR) + ")"
                                   : ": " + error));
}

} // namespace cf
