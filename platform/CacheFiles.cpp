// Files in the user's cache folder, read and written whole.
#include "platform/CacheFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace cf {
namespace {

// Loops because write may take fewer bytes than asked; a failed or zero-byte write ends it with
// false, leaving the rest of the data unwritten.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

// Only absolute values count: a relative or unset XDG_CACHE_HOME falls back to HOME, and the
// result is empty when neither is absolute.
std::string CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/consentform";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/consentform";
    return {};
}

bool ReadCacheFile(const std::string& path, std::size_t maxSize, std::string& bytes) {
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Type and size are checked before resizing, so a larger file or a device is never read at
    // all.
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::size_t>(st.st_size) <= maxSize;
    if (read) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            // A read error, or a file that shrank since fstat, stops the loop short, so done stays
            // below the size and the result is false.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        read = done == bytes.size();
    }
    ::close(fd);
    return read;
}

bool WriteCacheFile(const std::string& path, std::string_view bytes, int levels) {
    std::vector<std::string> folders;
    std::string folder = path;
    // Walks up one folder per level: for "/h/.cache/cf/x/f" with levels 2 the folders are
    // "/h/.cache/cf/x" then "/h/.cache/cf", and the walk stops at the root.
    for (int i = 0; i < levels; ++i) {
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos || slash == 0) {
            if (i == 0) return false; // a file needs a folder
            break;
        }
        folder.resize(slash);
        folders.push_back(folder);
    }
    // Made outermost first, so each parent exists before its child; a failing mkdir (often an
    // existing folder) is ignored, and a real failure shows when mkstemp cannot create the file.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        ::mkdir(it->c_str(), 0700);
    std::string temporary = path + ".XXXXXX";
    // mkstemp fills in the X's in place and creates the file beside the target, so the rename
    // stays within one folder.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // Another process may write the same file at once: each renames a whole file of its own.
    const bool written = WriteAll(fd, bytes);
    // Every failing path removes the temporary file, so none is left behind.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace cf
