// Construction and checked conversion of stored design values.
#include "report/DesignValue.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <charconv>

namespace cf {
namespace {

// Raises cf::Exception with the expected kind and the value's Text. Sets, lists and variants built
// by the factories below leave Text empty, so the message shows '' for them.
[[noreturn]] void Mismatch(const char* expected, const DesignValue& v) {
    throw Exception(std::string("Invalid property value: ") + expected + " expected, got '" +
                    v.Text + "'");
}

// With no format argument, std::to_chars gives the shortest text that reads back to the same
// double, e.g. 0.1 gives "0.1" and 2.0 gives "2". 64 bytes is enough for any double.
std::string ShortestText(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

// A whole-valued double loses its decimal point here, so AsVariant later reads Number(2.0) back as
// the integer 2.
DesignValue DesignValue::Number(double v) {
    DesignValue d;
    d.ValueKind = Kind::Number;
    d.Text = ShortestText(v);
    return d;
}

DesignValue DesignValue::Integer(long long v) {
    DesignValue d;
    d.ValueKind = Kind::Number;
    d.Text = std::to_string(v);
    return d;
}

DesignValue DesignValue::Bytes(std::string v) {
    DesignValue d;
    d.ValueKind = Kind::String;
    d.Text = std::move(v);
    return d;
}

// The text is stored as UTF-8 under WideString, so AsWide decodes it as UTF-8 rather than through
// the ANSI path used for String.
DesignValue DesignValue::Wide(const std::u16string& v) {
    DesignValue d;
    d.ValueKind = Kind::WideString;
    d.Text = WideToUtf8(v);
    return d;
}

DesignValue DesignValue::Identifier(std::string v) {
    DesignValue d;
    d.ValueKind = Kind::Ident;
    d.Text = std::move(v);
    return d;
}

DesignValue DesignValue::SetOf(std::vector<std::string> v) {
    DesignValue d;
    d.ValueKind = Kind::Set;
    d.Items = std::move(v);
    return d;
}

DesignValue DesignValue::Lines(const std::vector<std::u16string>& lines) {
    DesignValue d;
    d.ValueKind = Kind::List;
    for (const auto& l : lines) d.Items.push_back(WideToUtf8(l));
    return d;
}

DesignValue DesignValue::OfVariant(const cf::Variant& v) {
    DesignValue d;
    d.ValueKind = Kind::Variant;
    d.VariantValue = v;
    return d;
}

// from_chars must consume the whole text. "1.5" gives 1.5, while "1.5x" or an out-of-range value
// raises. Integer text such as "7" reads as 7.0.
double DesignValue::AsFloat() const {
    if (ValueKind != Kind::Number) Mismatch("number", *this);
    double v = 0;
    auto res = std::from_chars(Text.data(), Text.data() + Text.size(), v);
    if (res.ec != std::errc() || res.ptr != Text.data() + Text.size()) Mismatch("number", *this);
    return v;
}

// The whole text must parse, as in AsFloat, so "7.0" raises here because parsing stops at the dot.
long long DesignValue::AsInteger() const {
    if (ValueKind != Kind::Number) Mismatch("integer", *this);
    long long v = 0;
    auto res = std::from_chars(Text.data(), Text.data() + Text.size(), v);
    if (res.ec != std::errc() || res.ptr != Text.data() + Text.size()) Mismatch("integer", *this);
    return v;
}

// Only the exact identifiers True and False are accepted, so "true" raises. Mismatch never
// returns, so no return statement follows it.
bool DesignValue::AsBool() const {
    if (ValueKind == Kind::Ident && Text == "True") return true;
    if (ValueKind == Kind::Ident && Text == "False") return false;
    Mismatch("True or False", *this);
}

const std::string& DesignValue::AsBytes() const {
    // For WideString this returns the UTF-8 bytes without converting them.
    if (ValueKind != Kind::String && ValueKind != Kind::WideString) Mismatch("text", *this);
    return Text;
}

std::u16string DesignValue::AsWide() const {
    if (ValueKind == Kind::WideString) return Utf8ToWide(Text);
    if (ValueKind == Kind::String) return AnsiToWide(Text);
    Mismatch("text", *this);
}

const std::string& DesignValue::AsIdent() const {
    if (ValueKind != Kind::Ident) Mismatch("identifier", *this);
    return Text;
}

const std::vector<std::string>& DesignValue::AsSet() const {
    if (ValueKind != Kind::Set) Mismatch("set", *this);
    return Items;
}

std::vector<std::u16string> DesignValue::AsLines() const {
    if (ValueKind != Kind::List) Mismatch("list of lines", *this);
    std::vector<std::u16string> out;
    out.reserve(Items.size());
    for (const auto& l : Items) out.push_back(Utf8ToWide(l));
    return out;
}

// The variant type follows the stored kind. Sets, lists and collections have no variant form and
// raise.
cf::Variant DesignValue::AsVariant() const {
    switch (ValueKind) {
    case Kind::Variant: return VariantValue;
    case Kind::String: return cf::Variant(Text);
    case Kind::WideString: return cf::Variant(Utf8ToWide(Text));
    case Kind::Number:
        // Text without '.', 'e' or 'E' counts as an integer: "12" gives an int64 12, and "1e3"
        // gives the double 1000.
        if (Text.find_first_of(".eE") == std::string::npos) return cf::Variant(static_cast<std::int64_t>(AsInteger()));
        return cf::Variant(AsFloat());
    case Kind::Ident:
        // Null maps to a default-constructed Variant. Any other identifier goes through AsBool, so
        // an identifier other than True or False raises.
        if (Text == "Null") return {};
        return cf::Variant(AsBool());
    default: Mismatch("value", *this);
    }
}

} // namespace cf
