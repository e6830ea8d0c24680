// The process's mappings of font files, one per file as it is on disk.
#include "platform/FontFile.h"

#include "platform/FontCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace cf {
namespace {

struct Mapping {
    FileStamp Stamp;
    std::span<const std::uint8_t> Bytes;
};

// Made once and never released: faces of both libraries may read a mapping as long as the
// process runs.
struct Mappings {
    std::mutex Mutex;
    std::unordered_map<std::string, std::vector<Mapping>> ByPath;
};

Mappings& TheMappings() {
    static Mappings* const mappings = new Mappings;
    return *mappings;
}

std::span<const std::uint8_t> Find(const std::vector<Mapping>& list, const FileStamp& stamp) {
    for (const Mapping& m : list)
        if (m.Stamp == stamp) return m.Bytes;
    return {};
}

} // namespace

std::span<const std::uint8_t> MapFontFile(const std::string& path) {
    Mappings& mappings = TheMappings();
    const FileStamp now = FileStamp::Of(path);
    if (!now.Exists || now.Size == 0) return {};
    std::lock_guard lock(mappings.Mutex);
    std::vector<Mapping>& list = mappings.ByPath[path];
    if (const std::span<const std::uint8_t> known = Find(list, now); !known.empty()) return known;

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    // The stamp of what is opened, should the file have changed since it was looked at.
    const FileStamp opened = FileStamp::Of(fd);
    void* data = MAP_FAILED;
    if (opened.Exists && opened.Size > 0 && opened.Size <= std::numeric_limits<unsigned>::max())
        data = ::mmap(nullptr, opened.Size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return {};
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), opened.Size);
    list.push_back({opened, bytes});
    return bytes;
}

FT_Error NewSharedFace(FT_Library library, const std::string& path, int faceIndex, FT_Face* face) {
    const std::span<const std::uint8_t> file = MapFontFile(path);
    if (file.empty()) return FT_New_Face(library, path.c_str(), faceIndex, face);
    return FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), faceIndex,
                              face);
}

} // namespace cf
