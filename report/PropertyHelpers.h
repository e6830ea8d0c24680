// Helpers for registering properties: enumeration names, colours, charsets and fonts.
#pragma once

#include "platform/Font.h"
#include "report/ClassRegistry.h"
#include "report/frxEnums.h"

#include <string>

namespace cf {

// Name lists for enumeration properties, each built by the CF_ENUM_NAMES definitions.
const EnumNames& HAlignNames();
const EnumNames& VAlignNames();
const EnumNames& StretchModeNames();
const EnumNames& ShiftModeNames();
const EnumNames& AlignNames();
const EnumNames& FrameStyleNames();
const EnumNames& FrameTypeNames();
const EnumNames& FormatKindNames();
const EnumNames& RestrictionNames();
const EnumNames& DuplexModeNames();
const EnumNames& PreviewButtonNames();
const EnumNames& ZoomModeNames();
const EnumNames& SilentModeNames();
const EnumNames& PrintModeNames();
const EnumNames& PrintPagesNames();
const EnumNames& OrientationNames();
const EnumNames& BrushStyleNames();
const EnumNames& ShapeKindNames();
const EnumNames& FontStyleNames(); // fsBold, fsItalic, fsUnderline, fsStrikeOut

// Colours and charsets are written by name when the table has one and as a number otherwise.
// Either form is accepted when reading.
DesignValue ColorValue(TColor color);
TColor ColorFrom(const DesignValue& v);
DesignValue CharsetValue(int charset);
int CharsetFrom(const DesignValue& v);

// Writes an enumeration value as the identifier for its ordinal.
template <class E> DesignValue EnumValue(const EnumNames& names, E value) {
    return DesignValue::Identifier(names.Name(static_cast<int>(value)));
}
// Casts the identifier's ordinal to E. A value that is not an identifier raises through AsIdent.
template <class E> E EnumFrom(const EnumNames& names, const DesignValue& v) {
    return static_cast<E>(names.Ordinal(v.AsIdent()));
}
// Members are written in ordinal order, whatever order they were added in. Only ordinals below the
// list's size are checked.
template <class E> DesignValue SetValue(const EnumNames& names, TSet<E> set) {
    std::vector<std::string> items;
    for (size_t i = 0; i < names.Names.size(); ++i)
        if (set.Contains(static_cast<E>(i))) items.emplace_back(names.Names[i]);
    return DesignValue::SetOf(std::move(items));
}
// Starts from an empty set, so any member missing from the stored value ends up cleared.
template <class E> TSet<E> SetFrom(const EnumNames& names, const DesignValue& v) {
    TSet<E> set;
    for (const auto& item : v.AsSet()) set.Include(static_cast<E>(names.Ordinal(item)));
    return set;
}

// Registers the five properties of a font reached through `font` under the prefix ("Font").
template <class T, class Access>
void AddFontProperties(ClassInfo& info, const std::string& prefix, Access font) {
    // `font` is a callable that returns the font of a given object, and each getter and setter
    // captures its own copy of it.
    info.Add<T>(
        prefix + ".Charset", [font](const T& o) { return CharsetValue(font(o).Charset()); },
        [font](T& o, const DesignValue& v) { font(o).SetCharset(CharsetFrom(v)); });
    info.Add<T>(
        prefix + ".Color", [font](const T& o) { return ColorValue(font(o).Color()); },
        [font](T& o, const DesignValue& v) { font(o).SetColor(ColorFrom(v)); });
    info.Add<T>(
        prefix + ".Height", [font](const T& o) { return DesignValue::Integer(font(o).Height()); },
        [font](T& o, const DesignValue& v) {
            font(o).SetHeight(static_cast<int>(v.AsInteger()));
        });
    info.Add<T>(
        prefix + ".Name", [font](const T& o) { return DesignValue::Bytes(font(o).Name()); },
        [font](T& o, const DesignValue& v) { font(o).SetName(v.AsBytes()); });
    info.Add<T>(
        prefix + ".Style",
        [font](const T& o) {
            // Bit i of the style stands for the i-th name, so bits 0 and 2 write [fsBold,
            // fsUnderline].
            std::vector<std::string> items;
            for (size_t i = 0; i < FontStyleNames().Names.size(); ++i)
                if (font(o).Style() & (1u << i)) items.emplace_back(FontStyleNames().Names[i]);
            return DesignValue::SetOf(std::move(items));
        },
        [font](T& o, const DesignValue& v) {
            // Starts at zero, so the stored set replaces the whole style rather than adding to it.
            TFontStyles bits = 0;
            for (const auto& item : v.AsSet())
                bits |= static_cast<TFontStyles>(1u << FontStyleNames().Ordinal(item));
            font(o).SetStyle(bits);
        });
}

} // namespace cf
