// Byte-level text forms of the PDF writer: numbers, object headers, xref offsets and strings.
#include "pdf/PdfFormat.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/Exception.h"

namespace cf {

namespace {

// Uppercase digits, indexed by a nibble value 0 to 15.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Adds one to a string of decimal digits, growing it on a carry out of the first digit.
void IncrementDecimal(std::string& digits) {
    // Walks from the last digit with an unsigned index that stops after position 0: "199" becomes
    // "200", and "99" carries out to "100".
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string IntToStr(std::int64_t value) {
    // The longest int64, with its sign, is 20 characters, so 24 always fits.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string frFloat2Str(double x, int digits) {
    // Infinities and NaN are written as "0"; a negative digit count is treated as zero.
    if (!std::isfinite(x)) return "0";
    if (digits < 0) digits = 0;
    // Whole values are written without decimals; the range check keeps the int64
    // conversion defined.
    if (x == std::trunc(x)) {
        // 9.2e18 lies under the int64 maximum, so the cast is defined; larger whole doubles are
        // formatted as fixed with no decimals, and 400 characters holds the 309 digits of the
        // largest double.
        if (std::fabs(x) < 9.2e18) return IntToStr(static_cast<std::int64_t>(x));
        char whole[400];
        auto res = std::to_chars(whole, whole + sizeof whole, x, std::chars_format::fixed, 0);
        return std::string(whole, res.ptr);
    }

    // 18 significant decimal digits, correctly rounded from the binary value.
    char buf[40];
    // One digit, a point and 17 more: 0.125 gives "1.25000000000000000e-01", so the mantissa is
    // "125000000000000000" and the exponent -1.
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 17);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    auto ePos = sci.find('e');
    std::string mantissa;
    mantissa.reserve(18);
    for (char c : sci.substr(0, ePos))
        if (c != '.') mantissa.push_back(c);
    int exponent = 0;
    auto expText = sci.substr(ePos + 1);
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    // Split into whole and fractional digits around the decimal point.
    const int pointPos = exponent + 1;
    const int count = static_cast<int>(mantissa.size());
    std::string whole;
    std::string fraction;
    // With that exponent pointPos is 0, so whole is "0" and fraction is "125000…"; 1234.5 has
    // exponent 3, pointPos 4, whole "1234" and fraction "5000…".
    if (pointPos <= 0) {
        whole = "0";
        fraction.assign(static_cast<std::size_t>(-pointPos), '0');
        fraction += mantissa;
    } else if (pointPos >= count) {
        whole = mantissa;
        whole.append(static_cast<std::size_t>(pointPos - count), '0');
    } else {
        whole = mantissa.substr(0, static_cast<std::size_t>(pointPos));
        fraction = mantissa.substr(static_cast<std::size_t>(pointPos));
    }
    const auto keep = static_cast<std::size_t>(digits);
    // The padding ensures fraction[keep], the first dropped digit, exists.
    if (fraction.size() < keep + 1) fraction.append(keep + 1 - fraction.size(), '0');

    // Round half away from zero on the first dropped digit.
    std::string kept = whole + fraction.substr(0, keep);
    // The digits are the magnitude, so rounding is half away from zero for both signs: 0.125 at 2
    // digits keeps "012", sees '5' and becomes "013", written "0.13".
    if (fraction[keep] >= '5') IncrementDecimal(kept);
    // A carry can lengthen kept, so the split counts from its end: 9.96 at 1 digit gives "99",
    // rounded to "100", so the whole part is "10" and the result "10.0".
    std::string wholeOut = kept.substr(0, kept.size() - keep);
    std::string fractionOut = kept.substr(kept.size() - keep);
    auto firstNonZero = wholeOut.find_first_not_of('0');
    wholeOut = firstNonZero == std::string::npos ? "0" : wholeOut.substr(firstNonZero);

    // The sign is dropped when every written digit is zero, so -0.001 at 2 digits gives "0.00",
    // not "-0.00".
    const bool isZero = wholeOut == "0" && fractionOut.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (x < 0 && !isZero) out.push_back('-');
    out += wholeOut;
    if (keep > 0) {
        out.push_back('.');
        out += fractionOut;
    }
    return out;
}

std::string PrepXrefPos(std::int64_t offset) {
    // Ten zero-padded digits: 1234 becomes "0000001234"; a negative offset or one over ten digits
    // throws.
    if (offset < 0 || offset > 9'999'999'999LL)
        throw Exception("PDF file offset out of range: " + IntToStr(offset));
    std::string digits = IntToStr(offset);
    return std::string(10 - digits.size(), '0') + digits;
}

std::string ObjNumber(int n) {
    return IntToStr(n) + " 0 obj";
}

std::string ObjNumberRef(int n) {
    return IntToStr(n) + " 0 R";
}

void AppendHex4(std::string& out, std::uint16_t value) {
    const char digits[4] = {kHexDigits[value >> 12], kHexDigits[(value >> 8) & 0xF],
                            kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]};
    out.append(digits, 4);
}

std::string StrToHex(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 4);
    for (char16_t unit : text)
        AppendHex4(out, unit);
    return out;
}

// "FEFF" is the byte order mark in hex, ahead of the UTF-16 units.
std::string StrToUTF16H(std::u16string_view text) {
    return "FEFF" + StrToHex(text);
}

// Raw big-endian bytes after the FE FF mark; each UTF-16 unit, surrogates included, gives two
// bytes.
std::string StrToUTF16(std::u16string_view text) {
    std::string out;
    out.reserve(2 + text.size() * 2);
    out.push_back(static_cast<char>(0xFE));
    out.push_back(static_cast<char>(0xFF));
    for (char16_t unit : text) {
        out.push_back(static_cast<char>((static_cast<unsigned>(unit) >> 8) & 0xFF));
        out.push_back(static_cast<char>(static_cast<unsigned>(unit) & 0xFF));
    }
    return out;
}

// Line feed and carriage return become \n and \r, parentheses and backslash get a backslash, and
// every other byte passes unchanged.
std::string EscapeSpecialChar(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8 + 2);
    for (char c : bytes) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '(':
        case ')':
        case '\\':
            out.push_back('\\');
            out.push_back(c);
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string PdfString(std::u16string_view text) {
    // A literal is chosen only for printable ASCII with no backslash and parentheses balanced in
    // order: "a(b)" gives "(a(b))", while ")(" or an unclosed "(" falls back to hex.
    bool literal = true;
    int depth = 0;
    for (char16_t unit : text) {
        if (unit < 32 || unit > 126 || unit == u'\\') {
            literal = false;
            break;
        }
        if (unit == u'(') {
            ++depth;
        } else if (unit == u')') {
            if (depth == 0) {
                literal = false;
                break;
            }
            --depth;
        }
    }
    if (literal && depth == 0) {
        std::string out;
        out.reserve(text.size() + 2);
        out.push_back('(');
        for (char16_t unit : text)
            out.push_back(static_cast<char>(unit));
        out.push_back(')');
        return out;
    }
    return "<" + StrToHex(text) + ">";
}

} // namespace cf
