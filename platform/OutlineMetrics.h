// Outline text metrics of a TrueType/OpenType face at a requested size, as GDI reports them.
#pragma once

#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace cf {

// The text metrics part (ANSI form: the character fields are bytes).
struct TextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    int tmOverhang = 0;
    int tmDigitizedAspectX = 96;
    int tmDigitizedAspectY = 96;
    std::uint8_t tmFirstChar = 0;
    std::uint8_t tmLastChar = 0;
    std::uint8_t tmDefaultChar = 0;
    std::uint8_t tmBreakChar = 0;
    std::uint8_t tmItalic = 0;
    std::uint8_t tmUnderlined = 0;
    std::uint8_t tmStruckOut = 0;
    std::uint8_t tmPitchAndFamily = 0;
    std::uint8_t tmCharSet = 0;
};

struct MetricRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct MetricPoint {
    int x = 0;
    int y = 0;
};

// Every length is in device pixels at the requested size, rounded to the nearest pixel (halves
// away from zero); at an em of 1000 pixels the values are thousandths of the em.
class OutlineMetrics {
public:
    // The metrics of `face` for a font of `fontHeight` pixels (negative: em height; positive: cell
    // height, ascent plus descent; 0: an em of 16 pixels) with the logical font's style bits and
    // charset. Style bits the face lacks are simulated as GDI does (weight 700, italic flag).
    // nullopt when the face has no outline metrics (not an sfnt font, or without the OS/2, hhea
    // or head table).
    static std::optional<OutlineMetrics> Get(FT_Face face, int fontHeight, TFontStyles style,
                                             int charset);

    TextMetric otmTextMetrics;
    std::array<std::uint8_t, 10> otmPanoseNumber{};
    unsigned otmfsSelection = 0;
    unsigned otmfsType = 0;
    int otmsCharSlopeRise = 0;
    int otmsCharSlopeRun = 0;
    // Tenths of a degree counter-clockwise from vertical (negative for a right-leaning italic).
    int otmItalicAngle = 0;
    unsigned otmEMSquare = 0;
    int otmAscent = 0;
    int otmDescent = 0; // negative below the baseline
    unsigned otmLineGap = 0;
    unsigned otmsCapEmHeight = 0;
    unsigned otmsXHeight = 0;
    MetricRect otmrcFontBox;
    int otmMacAscent = 0;
    int otmMacDescent = 0;
    unsigned otmMacLineGap = 0;
    unsigned otmusMinimumPPEM = 0;
    MetricPoint otmptSubscriptSize;
    MetricPoint otmptSubscriptOffset;
    MetricPoint otmptSuperscriptSize;
    MetricPoint otmptSuperscriptOffset;
    unsigned otmsStrikeoutSize = 0;
    int otmsStrikeoutPosition = 0;
    int otmsUnderscoreSize = 0;
    int otmsUnderscorePosition = 0;
    std::string otmpFamilyName;
    std::string otmpStyleName;
    std::string otmpFullName;
};

} // namespace cf
