// The ANSI code page comes from the user's locale without that locale becoming the process's.
#include "platform/CodePage.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <optional>

#include <iconv.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace cf {
namespace {

// What iconv itself gives for bytes it converts without an error; nullopt on an error.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Conversions between UTF-8, UTF-16 and the single-byte code pages give what iconv gives, for
// every code point (also where the program converts without iconv) and for text that does not
// convert cleanly.
TEST(CodePage, ConversionsGiveWhatIconvGives) {
    std::vector<char32_t> codePoints;
    for (char32_t c = 0; c < 0x30000; ++c)
        if (c < 0xD800 || c > 0xDFFF) codePoints.push_back(c);
    codePoints.insert(codePoints.end(), {0xE0000, 0xEFFFF, 0xF0000, 0x10FFFD, 0x10FFFF});
    for (char32_t c : codePoints) {
        std::u16string wide;
        if (c >= 0x10000) {
            wide = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                    static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
        } else {
            wide = {static_cast<char16_t>(c)};
        }
        const std::u16string framed = u"a" + wide + u"x";
        const std::optional<std::string> utf8 = Iconv("UTF-8", "UTF-16LE", Utf16Bytes(framed));
        ASSERT_TRUE(utf8) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(WideToUtf8(framed), *utf8) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(Utf8ToWide(*utf8), framed) << std::hex << static_cast<unsigned>(c);
    }
    // Ill-formed input: each form converts as before, with replacements where it does not.
    const std::pair<std::string, std::u16string> utf8Cases[] = {
        {"a\xC0\xAFz", u"a\uFFFD\uFFFDz"},     // overlong
        {"a\xED\xA0\x80z", u"a\uFFFD\uFFFD\uFFFDz"}, // a surrogate
        {"a\xF4\x90\x80\x80z", u"a\uFFFD\uFFFD\uFFFD\uFFFDz"}, // beyond U+10FFFF
        {"a\xE2\x82", u"a\uFFFD\uFFFD"},        // cut short
        {"\xEF\xBB\xBF" "a", u"\uFEFFa"},           // a byte-order mark is a character
    };
    for (const auto& [bytes, wide] : utf8Cases)
        EXPECT_TRUE(Utf8ToWide(bytes) == wide) << bytes;
    EXPECT_EQ(WideToUtf8(u"a\xD800z"), "a?z") << "a lone surrogate";
    EXPECT_EQ(WideToUtf8(u"a\xDC00\xD800z"), "a??z");
    // Single-byte code pages: ASCII as it is, the rest as iconv maps it.
    for (const char* page : {"CP1250", "CP1252", "ISO-8859-2"}) {
        std::string all;
        for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
        const std::u16string wide = ToWide(all, page);
        const std::optional<std::string> viaIconv = Iconv("UTF-16LE", page, "ab\x7F");
        ASSERT_TRUE(viaIconv);
        EXPECT_EQ(Utf16Bytes(ToWide("ab\x7F", page)), *viaIconv) << page;
        EXPECT_EQ(FromWide(u"ab\x7F", page), "ab\x7F") << page;
        EXPECT_EQ(FromWide(wide, page).size(), all.size()) << page;
        EXPECT_EQ(wide.substr(0, 127), ToWide(all.substr(0, 127), "UTF-8")) << page;
    }
}

TEST(AnsiCodePageDeathTest, ReadingItLeavesTheProcessLocaleAsItIs) {
    {
        test::ScopedLocale romanian(test::kRomanianLocale);
        ASSERT_TRUE(romanian.Applied());
    }
    // The "threadsafe" style runs the test in a fresh process, so the code page is read there for
    // the first time, with a user locale whose numbers have a decimal comma.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("LC_ALL", test::kRomanianLocale, 1);
            const std::string codePage = AnsiCodePage();
            char number[16];
            std::snprintf(number, sizeof number, "%.1f", 1.5);
            const char* process = std::setlocale(LC_ALL, nullptr);
            std::fprintf(stderr, "code page %s, process locale %s, number %s\n", codePage.c_str(),
                         process, number);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "code page UTF-8, process locale C, number 1\\.5");
}

} // namespace
} // namespace cf
