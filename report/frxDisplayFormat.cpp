// Numeric pictures and C-style formats, date patterns and boolean texts.
#include "report/frxDisplayFormat.h"

#include "platform/DateTime.h"

#include <cmath>
#include <cstdio>

namespace cf {
namespace {

// A C-style format with exactly one conversion of the given kinds, nothing unsafe.
bool SingleConversion(const std::string& fmt, const std::string& allowed) {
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

std::string Picture(double value, const std::string& picture) {
    size_t point = picture.find('.');
    int decimals = 0;
    if (point != std::string::npos)
        for (size_t i = point + 1; i < picture.size() && (picture[i] == '0' || picture[i] == '#');
             ++i)
            ++decimals;
    bool thousands = picture.find(',') != std::string::npos &&
                     (point == std::string::npos || picture.find(',') < point);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
    std::string digits = buf;
    std::string intPart = digits.substr(0, digits.find('.'));
    std::string fracPart =
        digits.find('.') == std::string::npos ? "" : digits.substr(digits.find('.'));
    if (thousands)
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(static_cast<size_t>(i), ",");
    return (value < 0 && std::stod(digits) != 0 ? "-" : "") + intPart + fracPart;
}

std::string DatePattern(double days, const std::string& pattern) {
    const CivilDateTime t = DecodeDateTime(days);
    std::string out;
    auto two = [](long long v) {
        char b[8];
        std::snprintf(b, sizeof b, "%02lld", v % 100);
        return std::string(b);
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
            if (fmt.find('#') != std::string::npos || (!fmt.empty() && fmt[0] == '0')) {
                text = Picture(value.AsDouble(), fmt);
            } else if (fmt.find('d') != std::string::npos || fmt.find('u') != std::string::npos) {
                if (!SingleConversion(fmt, "du")) return std::nullopt;
                std::string f = fmt;
                f.insert(f.find_first_of("du", f.find('%')), "ll");
                char buf[512];
                std::snprintf(buf, sizeof buf, f.c_str(), static_cast<long long>(value.AsInt()));
                text = buf;
            } else {
                if (!SingleConversion(fmt, "feEgG")) return std::nullopt;
                char buf[512];
                std::snprintf(buf, sizeof buf, fmt.c_str(), value.AsDouble());
                text = buf;
            }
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
        case fkBoolean: {
            size_t comma = format.FormatStr.find(',');
            if (comma == std::string::npos) return std::nullopt;
            return value.AsBool() ? format.FormatStr.substr(0, comma)
                                  : format.FormatStr.substr(comma + 1);
        }
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace cf
