// Font program bytes as the font services hand them out: a whole file, a collection, a table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cf {

// A table tag from its four characters, first character in the high byte.
constexpr std::uint32_t FontTableTag(char a, char b, char c, char d) {
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
           (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

// Reads the bytes of a font file the way GetFontData answers for the font selected into a device
// context: table 0 is the whole file, the tag "ttcf" is the whole collection file (and fails for a
// font that is not in a collection), any other tag is that table of the selected face.
class FontData {
public:
    static constexpr std::uint32_t kWholeFile = 0;
    static constexpr std::uint32_t kCollection = FontTableTag('t', 't', 'c', 'f');

    // The bytes of `table` of face `faceIndex` of the file; nullopt when the file cannot be read,
    // is not an sfnt font (or collection), or has no such table.
    static std::optional<std::vector<std::uint8_t>> Read(const std::string& filePath, int faceIndex,
                                                         std::uint32_t table);

    // The same, over file bytes already in memory.
    static std::optional<std::vector<std::uint8_t>> FromBytes(const std::vector<std::uint8_t>& file,
                                                              int faceIndex, std::uint32_t table);

    // The whole file; nullopt when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& filePath);
};

} // namespace cf
