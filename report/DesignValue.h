// One property value of a stored design: number, text, identifier, set, text list or collection.
#pragma once

#include "platform/Variant.h"

#include <string>
#include <utility>
#include <vector>

namespace cf {

struct DesignValue;
// The properties of one collection item, in stored order.
using DesignItem = std::vector<std::pair<std::string, DesignValue>>;

struct DesignValue {
    enum class Kind { Number, String, WideString, Ident, Set, List, Collection, Variant };

    Kind ValueKind = Kind::Ident;
    // Number: its text; String: bytes; WideString: UTF-8; Ident: the identifier.
    std::string Text;
    std::vector<std::string> Items; // Set: identifiers; List: UTF-8 lines
    std::vector<DesignItem> CollectionItems;
    cf::Variant VariantValue;

    static DesignValue Number(double v);
    static DesignValue Integer(long long v);
    static DesignValue Bytes(std::string v);
    static DesignValue Wide(const std::u16string& v);
    static DesignValue Identifier(std::string v);
    static DesignValue Boolean(bool v) { return Identifier(v ? "True" : "False"); }
    static DesignValue SetOf(std::vector<std::string> v);
    static DesignValue Lines(const std::vector<std::u16string>& lines);
    static DesignValue OfVariant(const cf::Variant& v);

    // Conversions used by property setters; each raises cf::Exception naming the expected kind.
    double AsFloat() const;
    long long AsInteger() const;
    bool AsBool() const;
    const std::string& AsBytes() const;
    std::u16string AsWide() const;
    const std::string& AsIdent() const;
    const std::vector<std::string>& AsSet() const;
    std::vector<std::u16string> AsLines() const;
    cf::Variant AsVariant() const;

    bool operator==(const DesignValue&) const = default;
};

} // namespace cf
