// Names of enumeration values, colours and charsets as they stand in stored designs.
#include "report/PropertyHelpers.h"

#include "platform/Exception.h"

#include <charconv>

namespace cf {

// Each generated function builds its name list once, on its first call, as a function-local
// static, and returns that same object afterwards. A name's position in the list is the ordinal
// that SetValue pairs it with.
#define CF_ENUM_NAMES(fn, ...)                                                                     \
    const EnumNames& fn() {                                                                        \
        static const EnumNames names{{__VA_ARGS__}};                                               \
        return names;                                                                              \
    }

// Order matters. Reordering a list changes which ordinal each name is written for and read back
// as.
CF_ENUM_NAMES(HAlignNames, "haLeft", "haRight", "haCenter", "haBlock")
CF_ENUM_NAMES(VAlignNames, "vaTop", "vaBottom", "vaCenter")
CF_ENUM_NAMES(StretchModeNames, "smDontStretch", "smActualHeight", "smMaxHeight")
CF_ENUM_NAMES(ShiftModeNames, "smDontShift", "smAlways", "smWhenOverlapped")
CF_ENUM_NAMES(AlignNames, "baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom",
              "baClient")
CF_ENUM_NAMES(FrameStyleNames, "fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot",
              "fsDouble", "fsAltDot", "fsSquare")
CF_ENUM_NAMES(FrameTypeNames, "ftLeft", "ftRight", "ftTop", "ftBottom")
CF_ENUM_NAMES(FormatKindNames, "fkText", "fkNumeric", "fkDateTime", "fkBoolean")
CF_ENUM_NAMES(RestrictionNames, "rfDontModify", "rfDontSize", "rfDontMove", "rfDontDelete",
              "rfDontEdit")
CF_ENUM_NAMES(DuplexModeNames, "dmNone", "dmVertical", "dmHorizontal", "dmSimplex")
CF_ENUM_NAMES(PreviewButtonNames, "pbPrint", "pbLoad", "pbSave", "pbExport", "pbZoom", "pbFind",
              "pbOutline", "pbPageSetup", "pbTools", "pbEdit", "pbNavigator", "pbExportQuick",
              "pbNoClose", "pbNoFullScreen", "pbNoEmail")
CF_ENUM_NAMES(ZoomModeNames, "zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages")
CF_ENUM_NAMES(SilentModeNames, "simMessageBoxes", "simSilent", "simReThrow")
CF_ENUM_NAMES(PrintModeNames, "pmDefault", "pmSplit", "pmJoin", "pmScale")
CF_ENUM_NAMES(PrintPagesNames, "ppAll", "ppOdd", "ppEven")
CF_ENUM_NAMES(OrientationNames, "poPortrait", "poLandscape")
CF_ENUM_NAMES(BrushStyleNames, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
              "bsBDiagonal", "bsCross", "bsDiagCross")
CF_ENUM_NAMES(ShapeKindNames, "skRectangle", "skRoundRectangle", "skEllipse", "skTriangle",
              "skDiamond", "skDiagonal1", "skDiagonal2")
CF_ENUM_NAMES(FontStyleNames, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")

#undef CF_ENUM_NAMES

namespace {

// One name-and-number pair of a lookup table.
struct NamedValue {
    const char* Name;
    int Value;
};

// A colour with no entry here is written as a plain number by ColorValue.
constexpr NamedValue kColors[] = {
    {"clBlack", clBlack},   {"clMaroon", clMaroon}, {"clGreen", clGreen},
    {"clOlive", 0x008080},  {"clNavy", clNavy},     {"clPurple", 0x800080},
    {"clTeal", 0x808000},   {"clGray", clGray},     {"clSilver", clSilver},
    {"clRed", clRed},       {"clLime", clLime},     {"clYellow", clYellow},
    {"clBlue", clBlue},     {"clFuchsia", clFuchsia}, {"clAqua", clAqua},
    {"clWhite", clWhite},   {"clNone", clNone},
};

// A charset number not listed here is written as the number itself.
constexpr NamedValue kCharsets[] = {
    {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},   {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},        {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},     {"GB2312_CHARSET", 134},  {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},     {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},    {"ARABIC_CHARSET", 178},  {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},   {"THAI_CHARSET", 222},    {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

// Linear scan in which the first entry with the value wins; with no match the number itself is
// written. For example, CharsetValue(204) gives RUSSIAN_CHARSET and CharsetValue(5) gives the
// integer 5.
template <size_t N>
DesignValue NamedOrNumber(const NamedValue (&table)[N], int value) {
    for (const auto& e : table)
        if (e.Value == value) return DesignValue::Identifier(e.Name);
    return DesignValue::Integer(value);
}

// Accepts either form. A number is taken as it stands, even when the table has a name for it, and
// an identifier must match a name exactly.
template <size_t N>
int NumberOrNamed(const NamedValue (&table)[N], const DesignValue& v) {
    if (v.ValueKind == DesignValue::Kind::Number) return static_cast<int>(v.AsInteger());
    // AsIdent raises for strings, sets and other kinds before any name is compared.
    for (const auto& e : table)
        if (v.AsIdent() == e.Name) return e.Value;
    // Reached only for an identifier that matches no name in the table.
    throw Exception("Invalid property value: '" + v.Text + "'");
}

} // namespace

DesignValue ColorValue(TColor color) { return NamedOrNumber(kColors, color); }
TColor ColorFrom(const DesignValue& v) { return NumberOrNamed(kColors, v); }
DesignValue CharsetValue(int charset) { return NamedOrNumber(kCharsets, charset); }
int CharsetFrom(const DesignValue& v) { return NumberOrNamed(kCharsets, v); }

} // namespace cf
