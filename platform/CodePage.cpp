// Code-page conversions over iconv, with the ANSI code page taken from the user's locale.
#include "platform/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>
#include <memory>
#include <vector>

namespace cf {
namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenIconv(const std::string& to, const std::string& from) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return IconvHandle(cd);
}

// The conversion from one encoding to another, opened once per thread and kept: opening one
// looks up and loads the converters, which costs more than converting a line. Returned in its
// initial state.
iconv_t Converter(const std::string& to, const std::string& from) {
    struct Kept {
        std::string To, From;
        IconvHandle Handle;
    };
    thread_local std::vector<Kept> kept;
    auto it = std::find_if(kept.begin(), kept.end(),
                           [&](const Kept& k) { return k.To == to && k.From == from; });
    if (it == kept.end()) {
        IconvHandle handle = OpenIconv(to, from);
        if (!handle) return nullptr;
        it = kept.insert(kept.end(), Kept{to, from, std::move(handle)});
    }
    const auto cd = static_cast<iconv_t>(it->Handle.get());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
}

// Converts `in` from one encoding to another; an input sequence that does not convert is
// skipped by `skipBytes` and replaced by `replacement` (already in the target encoding).
std::string Convert(const std::string& to, const std::string& from, std::string_view in,
                    std::string_view replacement, size_t skipBytes) {
    const iconv_t cd = Converter(to, from);
    if (!cd) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2 + 4);
    std::vector<char> buffer(4096);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer.data(), buffer.size() - dstLeft);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            out.append(replacement);
            size_t skip = std::min(skipBytes, srcLeft);
            src += skip;
            srcLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer.data(), buffer.size() - dstLeft);
    return out;
}

std::string Utf16Name() {
    return "UTF-16LE";
}

std::u16string BytesToU16(const std::string& bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

std::string U16ToBytes(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

} // namespace

const std::string& AnsiCodePage() {
    static const std::string name = [] {
        // The character set of the user's locale, read from a locale object of its own so that
        // the process locale (and with it every number the C library formats) stays as it is.
        std::string codeset;
        // The locale's name says UTF-8 mostly (as the C and POSIX locales give it): then the
        // locale's tables need not be loaded to know it.
        const char* locale = nullptr;
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
            if (const char* value = std::getenv(variable); value && *value) {
                locale = value;
                break;
            }
        if (!locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0)
            return std::string("UTF-8");
        if (const char* dot = std::strchr(locale, '.')) {
            std::string suffix;
            for (const char* p = dot + 1; *p && *p != '@'; ++p)
                if (*p != '-')
                    suffix += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            if (suffix == "utf8") return std::string("UTF-8");
        }
        if (locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
            codeset = nl_langinfo_l(CODESET, user);
            freelocale(user);
        }
        if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
            codeset == "US-ASCII")
            return std::string("UTF-8");
        return codeset;
    }();
    return name;
}

char16_t UpperCase(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    // Made once and kept for the life of the process.
    static const locale_t unicode = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    }();
    if (!unicode) return c;
    return static_cast<char16_t>(towupper_l(static_cast<wint_t>(c), unicode));
}

std::string CodePageOfCharset(int charset) {
    switch (charset) {
    case ANSI_CHARSET:
        return "CP1252";
    case EASTEUROPE_CHARSET:
        return "CP1250";
    case 204:
        return "CP1251"; // RUSSIAN_CHARSET
    case 161:
        return "CP1253"; // GREEK_CHARSET
    case 162:
        return "CP1254"; // TURKISH_CHARSET
    case 177:
        return "CP1255"; // HEBREW_CHARSET
    case 178:
        return "CP1256"; // ARABIC_CHARSET
    case 186:
        return "CP1257"; // BALTIC_CHARSET
    case 163:
        return "CP1258"; // VIETNAMESE_CHARSET
    case 222:
        return "CP874"; // THAI_CHARSET
    default:
        return AnsiCodePage();
    }
}

namespace {

// Code pages whose first 128 bytes are ASCII, one byte each.
bool AsciiCompatible(const std::string& codePage) {
    return codePage == "UTF-8" || codePage.starts_with("CP12") || codePage == "CP874" ||
           codePage.starts_with("ISO-8859-");
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Well-formed UTF-8 decoded straight to UTF-16, as iconv decodes it; false for anything else
// (an overlong or cut sequence, a surrogate, a value beyond U+10FFFF, a byte-order mark), which
// is left to iconv and its replacement rules.
bool DecodeUtf8(std::string_view text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char b = *p;
        char32_t c = 0;
        int more = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++p;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            c = b & 0x1F;
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            c = b & 0x0F;
            more = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            c = b & 0x07;
            more = 3;
        } else {
            return false;
        }
        if (end - p <= more) return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if ((more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF)
            return false;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        p += more + 1;
    }
    return true;
}

// UTF-16 without lone surrogates encoded straight to UTF-8; false when there is a lone one.
bool EncodeUtf8(std::u16string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == 0xFEFF) return false;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c >= 0xDC00 || i + 1 >= text.size() || text[i + 1] < 0xDC00 ||
                text[i + 1] > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

} // namespace

std::u16string ToWide(std::string_view text, const std::string& codePage) {
    if (text.empty()) return {};
    // Plain ASCII and well-formed UTF-8 need no converter; what iconv would give is the same.
    if (AsciiCompatible(codePage) && IsAscii(text)) return std::u16string(text.begin(), text.end());
    if (codePage == "UTF-8") {
        std::u16string out;
        if (DecodeUtf8(text, out)) return out;
    }
    const std::string replacement = U16ToBytes(u"\uFFFD");
    return BytesToU16(Convert(Utf16Name(), codePage, text, replacement, 1));
}

std::string FromWide(std::u16string_view text, const std::string& codePage) {
    if (text.empty()) return {};
    if (AsciiCompatible(codePage) &&
        std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
        return std::string(text.begin(), text.end());
    if (codePage == "UTF-8") {
        std::string out;
        if (EncodeUtf8(text, out)) return out;
    }
    return Convert(codePage, Utf16Name(), U16ToBytes(text), "?", 2);
}

std::u16string Utf8ToWide(std::string_view text) {
    return ToWide(text, "UTF-8");
}
std::string WideToUtf8(std::u16string_view text) {
    return FromWide(text, "UTF-8");
}

} // namespace cf
