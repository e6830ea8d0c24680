// "Open after export" through xdg-open, with the reason told when the file cannot be opened.
#include "driver/XdgShellOpener.h"

#include "driver/RecordText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace cf {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

void XdgShellOpener::Open(const std::string& fileName) {
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "%s: cannot open %s: %s\n", m_program.c_str(),
                     PrintableForTerminal(fileName).c_str(), why.c_str());
    };
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        fail("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return;
    }
    std::fflush(nullptr); // the opener's output follows ours
    char opener[] = "xdg-open";
    std::string file = fileName;
    char* argv[] = {opener, file.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (spawned != 0) {
        fail(spawned == ENOENT
                 ? "xdg-open was not found on the PATH"
                 : std::string("xdg-open could not be started: ") + std::strerror(spawned));
        return;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    // posix_spawnp reports a missing program as exit status 127 of the child on some systems.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        fail("xdg-open was not found on the PATH");
    else if (WIFEXITED(status))
        fail("xdg-open ended with exit code " + std::to_string(WEXITSTATUS(status)));
    else
        fail("xdg-open was ended by a signal");
}

} // namespace cf
