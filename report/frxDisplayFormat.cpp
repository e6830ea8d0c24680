// Numeric pictures and C-style formats, date patterns and boolean texts.
#include "report/frxDisplayFormat.h"

#include "platform/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace cf {
namespace {

// A C-style format with exactly one conversion of the given kinds, nothing unsafe.
bool SingleConversion(const std::string& fmt, const std::string& allowed) {
    // Counts conversions while skipping "%%" escapes and the flag, width and precision characters;
    // the letter after them must be one of `allowed`, so "%5.2f%%" passes for "feEgG" while "%d
    // %d", "%s" or a trailing "%" fail.
    int conversions = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') continue;
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < fmt.size() && std::string("-+ #0123456789.").find(fmt[j]) != std::string::npos)
            ++j;
        if (j >= fmt.size() || allowed.find(fmt[j]) == std::string::npos) return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

// Numbers are written here rather than by the C library, whose decimal point is that of the
// process locale: the result always has "." as its decimal point and no grouping, which the
// format's separators then replace.

// One conversion of a C-style format: flags, width, precision (-1: none) and its letter.
struct Conversion {
    // Flags as ReadConversion reads them; Zero fills only when the output is not left-justified
    // and, for integers, only when no precision is given.
    bool Left = false, Plus = false, Space = false, Zero = false;
    int Width = 0;
    int Precision = -1;
    char Type = 0;
};

// Reads the conversion that starts after the "%" at `pos`; false when it is not one of ours
// (flags, then width, then "." and precision, then the letter). A "#" never gets here: it makes
// the whole format a picture.
bool ReadConversion(const std::string& fmt, size_t& pos, Conversion& c) {
    // Flags may repeat and come in any order; the loop stops at the first other character, which
    // stays at `pos` for the width.
    for (; pos < fmt.size(); ++pos) {
        switch (fmt[pos]) {
        case '-':
            c.Left = true;
            continue;
        case '+':
            c.Plus = true;
            continue;
        case ' ':
            c.Space = true;
            continue;
        case '0':
            c.Zero = true;
            continue;
        }
        break;
    }
    // A width or precision beyond what a line can show is no format of ours.
    auto number = [&] {
        // Returns -2 once the value passes 999, which the check below turns into a failure for
        // both width and precision; no digits reads as 0, so "%.f" has precision 0.
        int n = 0;
        while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
            n = n * 10 + (fmt[pos++] - '0');
            if (n > 999) return -2;
        }
        return n;
    };
    c.Width = number();
    if (pos < fmt.size() && fmt[pos] == '.') {
        ++pos;
        c.Precision = number();
    }
    // For example, "%-08.3f" gives Left and Zero, Width 8, Precision 3 and Type 'f', and leaves
    // `pos` just past the 'f'.
    if (c.Width < 0 || c.Precision < -1 || pos >= fmt.size()) return false;
    c.Type = fmt[pos++];
    return true;
}

// Pads sign and digits to the conversion's width.
void Pad(std::string& out, const Conversion& c, char sign, std::string_view digits, bool zeros) {
    // Zeros go between the sign and the digits, and spaces go before the sign; left justification
    // pads with spaces on the right whatever `zeros` says, so width 6, sign '-' and digits "42"
    // give "-00042" with zeros and "   -42" without.
    const size_t length = digits.size() + (sign ? 1 : 0);
    const size_t fill = c.Width > 0 && static_cast<size_t>(c.Width) > length
                            ? static_cast<size_t>(c.Width) - length
                            : 0;
    if (!c.Left && !zeros) out.append(fill, ' ');
    if (sign) out += sign;
    if (!c.Left && zeros) out.append(fill, '0');
    out.append(digits);
    if (c.Left) out.append(fill, ' ');
}

char SignOf(bool negative, const Conversion& c) {
    // A minus wins over the "+" flag, which wins over the space flag; when none applies there is
    // no sign character (0).
    return negative ? '-' : c.Plus ? '+' : c.Space ? ' ' : 0;
}

bool Integer(std::string& out, const Conversion& c, long long value) {
    // Only "%d" has a sign; negating through unsigned arithmetic keeps the most negative value
    // from overflowing, while "%u" takes the value's bits as unsigned, so -1 prints as
    // 18446744073709551615.
    const bool negative = c.Type == 'd' && value < 0;
    const unsigned long long magnitude =
        c.Type == 'd' ? (negative ? 0ULL - static_cast<unsigned long long>(value)
                                  : static_cast<unsigned long long>(value))
                      : static_cast<unsigned long long>(value);
    char buf[32];
    std::string digits;
    // As in C, a zero precision with a zero value prints no digits; a larger precision pads with
    // leading zeros, so "%.3d" of 7 gives "007", and the "0" flag is then ignored.
    if (!(c.Precision == 0 && magnitude == 0)) {
        auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
        digits.assign(buf, res.ptr);
    }
    if (c.Precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(c.Precision) - digits.size(), '0');
    Pad(out, c, c.Type == 'd' ? SignOf(negative, c) : 0, digits, c.Zero && c.Precision < 0);
    return true;
}

// The digits of a non-negative finite value in fixed or scientific notation.
bool Chars(std::string& digits, double value, std::chars_format form, int precision) {
    // Returns false when std::to_chars reports an error, such as a result longer than the buffer.
    char buf[1100];
    auto res = std::to_chars(buf, buf + sizeof buf, value, form, precision);
    if (res.ec != std::errc()) return false;
    digits.assign(buf, res.ptr);
    return true;
}

bool Floating(std::string& out, const Conversion& c, double value) {
    // Uses signbit rather than a comparison, so negative zero keeps its "-".
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const bool upper = c.Type == 'E' || c.Type == 'G';
    std::string digits;
    if (!std::isfinite(magnitude)) {
        digits = std::isnan(magnitude) ? "nan" : "inf";
    } else {
        int precision = c.Precision < 0 ? 6 : c.Precision;
        // Setting bit 0x20 lowers the ASCII letter, so 'E' and 'G' take the 'e' and 'g' paths;
        // `upper` restores the case at the end.
        const char type = static_cast<char>(c.Type | 0x20);
        const bool general = type == 'g';
        std::chars_format form =
            type == 'f' ? std::chars_format::fixed : std::chars_format::scientific;
        if (general) {
            // "%g": scientific when the exponent is below -4 or not below the precision, else
            // fixed, with the precision counting significant digits and trailing zeros dropped.
            if (precision == 0) precision = 1;
            // The first pass in scientific form gives the exponent after rounding: 123456 at
            // precision 6 gives "1.23456e+05", exponent 5, so it is fixed with 0 decimals,
            // "123456"; 0.0001 gives exponent -4, so it is fixed with 9 decimals, "0.000100000",
            // which is trimmed to "0.0001".
            if (!Chars(digits, magnitude, std::chars_format::scientific, precision - 1))
                return false;
            const int exponent = std::atoi(digits.c_str() + digits.find('e') + 1);
            if (exponent >= -4 && exponent < precision) {
                form = std::chars_format::fixed;
                precision = precision - 1 - exponent;
            } else {
                precision -= 1;
            }
        }
        if (!Chars(digits, magnitude, form, precision)) return false;
        const size_t e = digits.find('e');
        const size_t mantissaEnd = e == std::string::npos ? digits.size() : e;
        // Cuts trailing zeros, then a bare point, from the mantissa only, leaving any exponent;
        // the point check makes sure the loop stops at the point at the latest.
        if (general && digits.find('.') < mantissaEnd) {
            size_t end = mantissaEnd;
            while (digits[end - 1] == '0')
                --end;
            if (digits[end - 1] == '.') --end;
            digits.erase(end, mantissaEnd - end);
        }
    }
    // Uppercases every letter, so "inf" and "nan" become "INF" and "NAN", along with the
    // exponent's "e".
    if (upper)
        for (char& ch : digits)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 0x20);
    // Zero fill applies only to finite values, so infinities and NaN are padded with spaces.
    Pad(out, c, SignOf(negative, c), digits, c.Zero && std::isfinite(magnitude));
    return true;
}

// A C-style format with one conversion, the value given to it; nothing when the format holds
// a conversion it cannot take.
template <class Value> std::optional<std::string> CFormat(const std::string& fmt, Value value) {
    std::string out;
    // Text outside conversions is copied as it is and "%%" becomes "%"; each conversion must suit
    // the value's type (d or u for integers, f, e, E, g or G for doubles), or the whole result is
    // nothing.
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t pos = i + 1;
        Conversion c;
        if (!ReadConversion(fmt, pos, c)) return std::nullopt;
        bool done = false;
        if constexpr (std::is_integral_v<Value>)
            done = (c.Type == 'd' || c.Type == 'u') && Integer(out, c, value);
        else
            done = std::string_view("feEgG").find(c.Type) != std::string_view::npos &&
                   Floating(out, c, value);
        if (!done) return std::nullopt;
        // The loop's own increment then moves past the conversion letter.
        i = pos - 1;
    }
    return out;
}

std::string Picture(double value, const std::string& picture) {
    // The picture decides only the number of decimals (the run of "0" or "#" after its first ".")
    // and whether thousands are grouped (a "," before the point); none of its other characters
    // appear in the result.
    size_t point = picture.find('.');
    int decimals = 0;
    if (point != std::string::npos)
        for (size_t i = point + 1; i < picture.size() && (picture[i] == '0' || picture[i] == '#');
             ++i)
            ++decimals;
    bool thousands = picture.find(',') != std::string::npos &&
                     (point == std::string::npos || picture.find(',') < point);
    std::string digits;
    // Non-finite values, and values that to_chars cannot write, raise range_error, which
    // FormatValue turns into no result.
    if (!std::isfinite(value) ||
        !Chars(digits, std::fabs(value), std::chars_format::fixed, decimals))
        throw std::range_error("number out of the picture's range");
    std::string intPart = digits.substr(0, digits.find('.'));
    std::string fracPart =
        digits.find('.') == std::string::npos ? "" : digits.substr(digits.find('.'));
    // Commas go in every three digits counting from the right, so "1234567" becomes "1,234,567".
    if (thousands)
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(static_cast<size_t>(i), ",");
    // The minus is dropped when rounding shows only zeros, so -0.004 with "0.00" gives "0.00"
    // rather than "-0.00".
    const bool shownZero = digits.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !shownZero ? "-" : "") + intPart + fracPart;
}

std::string DatePattern(double days, const std::string& pattern) {
    const CivilDateTime t = DecodeDateTime(days);
    std::string out;
    auto two = [](long long v) {
        // Keeps the last two digits: 7 becomes "07" and 123 becomes "23".
        v %= 100;
        return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    };
    for (size_t i = 0; i < pattern.size();) {
        auto take = [&](const char* token) {
            size_t n = std::char_traits<char>::length(token);
            if (pattern.compare(i, n, token) == 0) {
                i += n;
                return true;
            }
            return false;
        };
        // Longer tokens are tried first so that "yyyy" is not read as two "yy"; months are "mm"
        // and minutes "nn", and any other character, a lone "y" included, is copied unchanged.
        if (take("yyyy"))
            out += std::to_string(t.Year);
        else if (take("yy"))
            out += two(t.Year);
        else if (take("mm"))
            out += two(t.Month);
        else if (take("dd"))
            out += two(t.Day);
        else if (take("hh"))
            out += two(t.Hour);
        else if (take("nn"))
            out += two(t.Minute);
        else if (take("ss"))
            out += two(t.Second);
        else
            out += pattern[i++];
    }
    return out;
}

} // namespace

// The first letter picks the kind without regard to case, and any unknown letter means text; that
// letter is dropped whatever it is.
TfrxFormat ParseInlineFormat(const std::string& text) {
    TfrxFormat f;
    if (text.empty()) return f;
    switch (text[0]) {
    case 'B':
    case 'b':
        f.Kind = fkBoolean;
        break;
    case 'D':
    case 'd':
    case 'T':
    case 't':
        f.Kind = fkDateTime;
        break;
    case 'N':
    case 'n':
        f.Kind = fkNumeric;
        break;
    default:
        f.Kind = fkText;
        break;
    }
    f.FormatStr = text.substr(1);
    // Every ",", "-" or "." becomes "." for the formatting code, and the last one found becomes
    // the decimal separator written back into the result, so "n%,2f" gives "%.2f" with separator
    // ","; a format with none of them has no decimal separator.
    if (f.Kind == fkNumeric) {
        size_t last = std::string::npos;
        for (size_t i = 0; i < f.FormatStr.size(); ++i) {
            char& c = f.FormatStr[i];
            if (c == ',' || c == '-' || c == '.') {
                last = i;
                f.DecimalSeparator = std::string(1, c);
                c = '.';
            }
        }
        if (last == std::string::npos) f.DecimalSeparator.clear();
    }
    return f;
}

std::optional<std::string> FormatValue(const Variant& value, const TfrxFormat& format) {
    try {
        switch (format.Kind) {
        case fkText:
            return value.AsAnsi();
        case fkNumeric: {
            const std::string& fmt = format.FormatStr;
            std::string text;
            // A "#" anywhere or a leading "0" makes a picture; otherwise a "d" or "u" anywhere
            // selects the integer path and anything else the floating one, and each of these needs
            // exactly one conversion of its kinds.
            if (fmt.find('#') != std::string::npos || (!fmt.empty() && fmt[0] == '0')) {
                text = Picture(value.AsDouble(), fmt);
            } else if (fmt.find('d') != std::string::npos || fmt.find('u') != std::string::npos) {
                if (!SingleConversion(fmt, "du")) return std::nullopt;
                auto formatted = CFormat(fmt, static_cast<long long>(value.AsInt()));
                if (!formatted) return std::nullopt;
                text = std::move(*formatted);
            } else {
                if (!SingleConversion(fmt, "feEgG")) return std::nullopt;
                auto formatted = CFormat(fmt, value.AsDouble());
                if (!formatted) return std::nullopt;
                text = std::move(*formatted);
            }
            // Each "." and "," of the text, literal ones included, is replaced by its separator
            // when that separator is set.
            if (!format.DecimalSeparator.empty() || !format.ThousandSeparator.empty()) {
                std::string out;
                for (char c : text) {
                    if (c == '.' && !format.DecimalSeparator.empty())
                        out += format.DecimalSeparator;
                    else if (c == ',' && !format.ThousandSeparator.empty())
                        out += format.ThousandSeparator;
                    else
                        out += c;
                }
                text = out;
            }
            return text;
        }
        case fkDateTime:
            return DatePattern(value.AsDouble(), format.FormatStr);
        // With a format such as "Yes,No", true gives the text before the first comma and false the
        // text after it; a format with no comma gives nothing.
        case fkBoolean: {
            size_t comma = format.FormatStr.find(',');
            if (comma == std::string::npos) return std::nullopt;
            return value.AsBool() ? format.FormatStr.substr(0, comma)
                                  : format.FormatStr.substr(comma + 1);
        }
        }
    } catch (const std::exception&) {
    }
    // Any std::exception thrown while converting or formatting, such as Picture's range_error,
    // ends here as no result.
    return std::nullopt;
}

} // namespace cf
