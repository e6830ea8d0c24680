// Conversions between 8-bit code-page text and UTF-16, through iconv.
#pragma once

#include <string>
#include <string_view>

namespace cf {

// Windows charset numbers used by fonts.
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;
inline constexpr int EASTEUROPE_CHARSET = 238;

// The upper-case form of a UTF-16 unit by Unicode's simple case mapping (the C.UTF-8 locale's,
// the user's locale's when that is missing), whatever the process locale.
char16_t UpperCase(char16_t c);

// The iconv name of the system ANSI code page: the codeset of the user's locale (LC_CTYPE as the
// environment sets it, read once without changing the process locale), UTF-8 when that is plain
// ASCII or the locale is not installed.
const std::string& AnsiCodePage();

// The iconv name of the code page of a Windows charset; DEFAULT_CHARSET gives the ANSI page.
std::string CodePageOfCharset(int charset);

// Conversions never fail: bytes that do not convert become '?' (8-bit) or U+FFFD (wide).
std::u16string ToWide(std::string_view text, const std::string& codePage);
std::string FromWide(std::u16string_view text, const std::string& codePage);

inline std::u16string AnsiToWide(std::string_view text) { return ToWide(text, AnsiCodePage()); }
inline std::string WideToAnsi(std::u16string_view text) { return FromWide(text, AnsiCodePage()); }

// UTF-8 helpers for messages, file names and tests.
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

} // namespace cf
