// Helpers shared by the fuzz targets: the input as text and a cut into parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cf::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits at every occurrence of `separator` (a byte the generated inputs use as a field mark).
inline std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t p; (p = text.find(separator, start)) != std::string_view::npos; start = p + 1)
        parts.push_back(text.substr(start, p - start));
    parts.push_back(text.substr(start));
    return parts;
}

// 8-bit text to UTF-16, one unit per byte pair (so any 16-bit unit, surrogates included, can
// occur), a trailing odd byte as is.
inline std::u16string Utf16Units(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size() / 2 + 1);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (i < bytes.size()) out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    return out;
}

// Fails loudly so that the fuzzer records the input (abort works with and without sanitizers).
void Check(bool condition, const char* what);

} // namespace cf::fuzz
