// UTF-16 code units read as code points: surrogate pairs joined, a lone surrogate kept as itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace cf {

constexpr bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// A code point and the number of UTF-16 units it takes.
struct Utf16CodePoint {
    char32_t Value = 0;
    std::size_t Units = 1;
};

// The code point that starts at unit `at` of `text` (at < size): a high surrogate followed by a
// low one is joined with it (2 units); any other unit, a lone surrogate included, stands for
// itself (1 unit).
constexpr Utf16CodePoint CodePointAt(std::u16string_view text, std::size_t at) {
    const char16_t u = text[at];
    if (IsHighSurrogate(u) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]))
        return {0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00), 2};
    return {u, 1};
}

} // namespace cf
