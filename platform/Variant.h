// The framework's variant: null, boolean, integer, floating point, date, 8-bit or wide text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace cf {

// A date-time value in days since 30 December 1899 (fractional part: time of day).
struct DateTimeValue {
    double Days = 0;
    bool operator==(const DateTimeValue&) const = default;
};

class Variant {
public:
    enum class Kind { Null, Bool, Int, Double, Date, AnsiString, WideString };

    Variant() = default;
    Variant(bool v) : m_value(v) {}
    Variant(int v) : m_value(std::int64_t{v}) {}
    Variant(std::int64_t v) : m_value(v) {}
    Variant(double v) : m_value(v) {}
    Variant(DateTimeValue v) : m_value(v) {}
    // 8-bit text in the system ANSI code page.
    Variant(std::string v) : m_value(std::move(v)) {}
    Variant(const char* v) : m_value(std::string(v)) {}
    // Wide (UTF-16) text.
    Variant(std::u16string v) : m_value(std::move(v)) {}

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsString() const {
        return GetKind() == Kind::AnsiString || GetKind() == Kind::WideString;
    }
    bool IsNumber() const { return GetKind() == Kind::Int || GetKind() == Kind::Double; }

    bool AsBool() const;
    std::int64_t AsInt() const;
    double AsDouble() const;
    // 8-bit text; wide text is converted with the ANSI code page.
    std::string AsAnsi() const;
    // Wide text; 8-bit text is converted with the ANSI code page.
    std::u16string AsWide() const;

    const std::string* AnsiPtr() const { return std::get_if<std::string>(&m_value); }
    const std::u16string* WidePtr() const { return std::get_if<std::u16string>(&m_value); }

    bool operator==(const Variant&) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, DateTimeValue, std::string,
                 std::u16string>
        m_value;
};

} // namespace cf
