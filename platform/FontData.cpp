// Reading font files and their sfnt tables, with the collection header taken into account.
#include "platform/FontData.h"

#include <fstream>
#include <iterator>

namespace cf {
namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

bool IsCollection(const std::vector<std::uint8_t>& file) {
    return file.size() >= 12 && U32(file, 0) == FontData::kCollection;
}

// Offset of the table directory of face `faceIndex`, or nullopt when there is none.
std::optional<std::size_t> DirectoryOffset(const std::vector<std::uint8_t>& file, int faceIndex) {
    if (faceIndex < 0) return std::nullopt;
    if (IsCollection(file)) {
        const std::uint32_t count = U32(file, 8);
        const std::size_t entry = 12 + 4 * std::size_t(faceIndex);
        if (std::uint32_t(faceIndex) >= count || entry + 4 > file.size()) return std::nullopt;
        return U32(file, entry);
    }
    if (faceIndex != 0) return std::nullopt;
    return 0;
}

} // namespace

std::optional<std::vector<std::uint8_t>> FontData::ReadFile(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> FontData::FromBytes(const std::vector<std::uint8_t>& file,
                                                             int faceIndex, std::uint32_t table) {
    if (table == kWholeFile) return file;
    if (table == kCollection) {
        if (!IsCollection(file)) return std::nullopt;
        return file;
    }
    const std::optional<std::size_t> dir = DirectoryOffset(file, faceIndex);
    if (!dir || *dir + 12 > file.size()) return std::nullopt;
    const std::uint32_t version = U32(file, *dir);
    // TrueType outlines (0x00010000 or 'true') or CFF outlines ('OTTO').
    if (version != 0x00010000u && version != FontTableTag('t', 'r', 'u', 'e') &&
        version != FontTableTag('O', 'T', 'T', 'O'))
        return std::nullopt;
    const std::size_t numTables = U16(file, *dir + 4);
    for (std::size_t i = 0; i < numTables; ++i) {
        const std::size_t record = *dir + 12 + 16 * i;
        if (record + 16 > file.size()) return std::nullopt;
        if (U32(file, record) != table) continue;
        const std::size_t offset = U32(file, record + 8);
        const std::size_t length = U32(file, record + 12);
        if (offset > file.size() || length > file.size() - offset) return std::nullopt;
        return std::vector<std::uint8_t>(file.begin() + std::ptrdiff_t(offset),
                                         file.begin() + std::ptrdiff_t(offset + length));
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> FontData::Read(const std::string& filePath, int faceIndex,
                                                        std::uint32_t table) {
    std::optional<std::vector<std::uint8_t>> file = ReadFile(filePath);
    if (!file) return std::nullopt;
    if (table == kWholeFile) return file;
    return FromBytes(*file, faceIndex, table);
}

} // namespace cf
