// Drive-path mapping and the directory functions of the framework.
#include "platform/DrivePath.h"

#include <cstdlib>
#include <sys/stat.h>

namespace cf {

// Only a leading "C:" or "c:" gets a root; other drive letters keep their colon. With the variable
// set to "/srv/c/", "C:\FIR\N" becomes "/srv/c/FIR/N".
std::string MapDrivePath(const std::string& windowsPath) {
    std::string rest = windowsPath;
    std::string root;
    if (rest.size() >= 2 && (rest[0] == 'C' || rest[0] == 'c') && rest[1] == ':') {
        const char* drive = std::getenv("CONSENTFORM_DRIVE_C");
        root = drive && *drive ? drive : "/";
        rest.erase(0, 2);
    }
    for (char& c : rest)
        if (c == '\\') c = '/';
    if (root.empty()) return rest;
    while (!root.empty() && root.back() == '/') root.pop_back();
    // "C:" alone or "C:FIR" gets a slash so that it lands under the root.
    if (rest.empty() || rest[0] != '/') rest.insert(0, "/");
    return root + rest;
}

bool DirectoryExists(const std::string& windowsPath) {
    struct stat st{};
    return stat(MapDrivePath(windowsPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The mode is reduced by the process umask, and a directory that already exists gives false.
bool CreateDir(const std::string& windowsPath) {
    return mkdir(MapDrivePath(windowsPath).c_str(), 0777) == 0;
}

} // namespace cf
