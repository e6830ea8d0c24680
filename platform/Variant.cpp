// Conversions of the framework's variant.
#include "platform/Variant.h"

#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace cf {
namespace {

// A real rounded to a 64-bit integer; a value outside that range (or NaN) has no integer and
// raises the conversion overflow instead of an undefined cast.
std::int64_t RoundToInt64(double v, const char* typeName) {
    // nearbyint uses the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
    // 4.
    const double r = std::nearbyint(v);
    // The range test is negated so that NaN, which fails both comparisons, also throws; 2^63 is
    // exactly representable as a double and is excluded as the upper bound.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw Exception(std::string("Overflow while converting variant of type (") + typeName +
                        ") into type (Int64)");
    return static_cast<std::int64_t>(r);
}

std::string FormatDouble(double v) {
    // Shortest text that reads back to the same value, '.' as separator whatever the locale.
    char buf[64];
    // Without a format, to_chars writes the shortest form that reads back exactly, so 0.1 gives
    // "0.1"; 64 bytes hold any such form.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

double ParseDouble(const std::string& text) {
    double v = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // Only leading spaces are skipped; from_chars rejects a leading '+', and trailing spaces or
    // tabs leave text unread, so these throw.
    while (begin < end && *begin == ' ')
        ++begin;
    auto res = std::from_chars(begin, end, v);
    // The whole rest must be the number: "1.5x" stops before the x and throws, as does an empty
    // string.
    if (res.ec != std::errc() || res.ptr != end)
        throw Exception("Could not convert variant of type (String) into type (Double)");
    return v;
}

} // namespace

bool Variant::AsBool() const {
    switch (GetKind()) {
    case Kind::Null:
        return false;
    case Kind::Bool:
        return std::get<bool>(m_value);
    case Kind::Int:
        return std::get<std::int64_t>(m_value) != 0;
    case Kind::Double:
        return std::get<double>(m_value) != 0;
    case Kind::Date:
        return std::get<DateTimeValue>(m_value).Days != 0;
    default: {
        std::string s = AsAnsi();
        // Only these exact spellings are words; "tRUE" goes on to ParseDouble and throws, while
        // "0" gives false.
        if (s == "True" || s == "true" || s == "TRUE") return true;
        if (s == "False" || s == "false" || s == "FALSE") return false;
        return ParseDouble(s) != 0;
    }
    }
}

std::int64_t Variant::AsInt() const {
    switch (GetKind()) {
    case Kind::Null:
        return 0;
    case Kind::Bool:
        // True converts to -1 and False to 0, as in AsDouble.
        return std::get<bool>(m_value) ? -1 : 0;
    case Kind::Int:
        return std::get<std::int64_t>(m_value);
    case Kind::Double:
        return RoundToInt64(std::get<double>(m_value), "Double");
    case Kind::Date:
        // The time of day is cut off toward zero before rounding, so -1.5 days gives -1.
        return RoundToInt64(std::trunc(std::get<DateTimeValue>(m_value).Days), "Date");
    default:
        // Text goes through a double first: "3.7" gives 4, and text beyond the 64-bit range raises
        // the String overflow.
        return RoundToInt64(ParseDouble(AsAnsi()), "String");
    }
}

double Variant::AsDouble() const {
    switch (GetKind()) {
    case Kind::Null:
        return 0;
    case Kind::Bool:
        return std::get<bool>(m_value) ? -1 : 0;
    case Kind::Int:
        return static_cast<double>(std::get<std::int64_t>(m_value));
    case Kind::Double:
        return std::get<double>(m_value);
    case Kind::Date:
        // The day count keeps its fraction, so the time of day survives.
        return std::get<DateTimeValue>(m_value).Days;
    default:
        return ParseDouble(AsAnsi());
    }
}

std::string Variant::AsAnsi() const {
    switch (GetKind()) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return std::get<bool>(m_value) ? "True" : "False";
    case Kind::Int:
        return std::to_string(std::get<std::int64_t>(m_value));
    case Kind::Double:
        return FormatDouble(std::get<double>(m_value));
    case Kind::Date: {
        // dd.mm.yyyy hh:nn:ss from the day count.
        const CivilDateTime t = DecodeDateTime(std::get<DateTimeValue>(m_value).Days);
        char buf[128];
        // A value without a time of day prints only the date part.
        if (!t.HasTime())
            std::snprintf(buf, sizeof buf, "%02d.%02d.%04lld", t.Day, t.Month, t.Year);
        else
            std::snprintf(buf, sizeof buf, "%02d.%02d.%04lld %02d:%02d:%02d", t.Day, t.Month,
                          t.Year, t.Hour, t.Minute, t.Second);
        return buf;
    }
    case Kind::AnsiString:
        return std::get<std::string>(m_value);
    case Kind::WideString:
        return WideToAnsi(std::get<std::u16string>(m_value));
    }
    return {};
}

std::u16string Variant::AsWide() const {
    // Wide text is returned as held, without passing through the ANSI code page.
    if (auto* w = WidePtr()) return *w;
    return AnsiToWide(AsAnsi());
}

} // namespace cf
