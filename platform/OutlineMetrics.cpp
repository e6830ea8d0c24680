// GDI-like outline text metrics computed from a face's OS/2, hhea, head and post tables.
#include "platform/OutlineMetrics.h"

#include "platform/CodePage.h"

#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace cf {
namespace {

// GDI's pitch and family bits.
constexpr std::uint8_t TMPF_FIXED_PITCH = 0x01; // set for a variable-pitch font
constexpr std::uint8_t TMPF_VECTOR = 0x02;
constexpr std::uint8_t TMPF_TRUETYPE = 0x04;
constexpr std::uint8_t FF_DONTCARE = 0x00;
constexpr std::uint8_t FF_ROMAN = 0x10;
constexpr std::uint8_t FF_SWISS = 0x20;
constexpr std::uint8_t FF_MODERN = 0x30;
constexpr std::uint8_t FF_SCRIPT = 0x40;
constexpr std::uint8_t FF_DECORATIVE = 0x50;

constexpr int FW_BOLD = 700;

// Font units to pixels: v × num / den rounded to the nearest integer, halves away from zero.
class Scaler {
public:
    // Get picks num and den from the requested height, so den is always the units per em or the
    // cell, which is at least 1, and num is the height's magnitude or 16.
    Scaler(std::int64_t num, std::int64_t den) : m_num(num), m_den(den) {}
    int operator()(std::int64_t v) const {
        const std::int64_t p = v * m_num;
        // Rounding works on the magnitude so that halves go away from zero. With num 15 and den
        // 2048, v = 1024 gives p = 15360 and q = (30720 + 2048) / 4096 = 8, so 7.5 becomes 8. v =
        // -1024 gives -8, not the -7 that flooring would give.
        const std::int64_t q = (2 * (p < 0 ? -p : p) + m_den) / (2 * m_den);
        return static_cast<int>(p < 0 ? -q : q);
    }

private:
    std::int64_t m_num;
    std::int64_t m_den;
};

// A fixed-pitch font is modern whatever its tables say. Otherwise the first PANOSE byte decides
// the family when it matches a case. When it does not, the class byte of sFamilyClass decides.
std::uint8_t FamilyOf(const TT_OS2& os2, bool fixedPitch) {
    if (fixedPitch) return FF_MODERN;
    const std::uint8_t familyType = os2.panose[0];
    const std::uint8_t serifStyle = os2.panose[1];
    switch (familyType) {
    case 2:                                       // Latin text
        if (os2.panose[3] == 9) return FF_MODERN; // monospaced proportion
        return (serifStyle >= 11 && serifStyle <= 13) ? FF_SWISS : FF_ROMAN;
    case 3:
        return FF_SCRIPT;
    case 4:
    case 5:
        return FF_DECORATIVE;
    default:
        break;
    }
    // The cast to 16 bits keeps a negative sFamilyClass from sign-extending. Only the high byte,
    // the class, is used, and the subclass is ignored.
    switch (static_cast<std::uint16_t>(os2.sFamilyClass) >> 8) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        return FF_ROMAN;
    case 8:
        return FF_SWISS;
    case 10:
        return FF_SCRIPT;
    case 9:
    case 12:
        return FF_DECORATIVE;
    default:
        return FF_DONTCARE;
    }
}

// One Microsoft symbol charmap is enough. It switches the character range to symbol codes and the
// charset to SYMBOL_CHARSET.
bool IsSymbolFont(FT_Face face) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) return true;
    return false;
}

// Mean advance of the glyphs that have one, in font units; used when the OS/2 table gives none.
std::int64_t MeanAdvance(FT_Face face) {
    // This visits every glyph, so its cost grows with the font. It runs only when xAvgCharWidth is
    // not positive.
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (FT_UInt g = 0; g < static_cast<FT_UInt>(face->num_glyphs); ++g) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &advance) != 0 || advance <= 0) continue;
        sum += advance;
        ++count;
    }
    // The division rounds to the nearest unit: a sum of 1001 over 2 glyphs gives (1001 + 1) / 2 =
    // 501. With no advances at all the result is 0.
    return count ? (sum + count / 2) / count : 0;
}

} // namespace

std::optional<OutlineMetrics> OutlineMetrics::Get(FT_Face face, int fontHeight, TFontStyles style,
                                                  int charset) {
    if (!face || !FT_IS_SFNT(face) || !FT_IS_SCALABLE(face)) return std::nullopt;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    // The units per em divide every em-based scale, so a zero value is refused along with a
    // missing table.
    if (!os2 || os2->version == 0xFFFFu || !hhea || !head || head->Units_Per_EM == 0)
        return std::nullopt;

    const std::int64_t upem = head->Units_Per_EM;
    std::int64_t winAscent = os2->usWinAscent;
    std::int64_t winDescent = os2->usWinDescent;
    if (winAscent + winDescent == 0) {
        // Some fonts leave the Windows values empty; the horizontal header stands in.
        winAscent = hhea->Ascender;
        winDescent = -hhea->Descender;
    }
    // The floor of 1 keeps a positive height from dividing by zero when both the Windows and hhea
    // values sum to 0.
    const std::int64_t cell = std::max<std::int64_t>(winAscent + winDescent, 1);

    // Negative heights ask for the em, positive ones for the cell (ascent plus descent).
    const Scaler scale = fontHeight < 0   ? Scaler(-std::int64_t(fontHeight), upem)
                         : fontHeight > 0 ? Scaler(fontHeight, cell)
                                          : Scaler(16, upem);
    // For a negative height the em comes back as the height itself, so -12 gives 12. For height 12
    // with 2048 units and a 2400-unit cell, it is 12 × 2048 / 2400 = 10.24, which rounds to 10.
    const int emPixels = scale(upem);
    const bool fixedPitch = post && post->isFixedPitch != 0;
    const bool symbol = IsSymbolFont(face);

    OutlineMetrics m;
    TextMetric& tm = m.otmTextMetrics;
    tm.tmAscent = scale(winAscent);
    tm.tmDescent = scale(winDescent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Internal leading is the cell minus the em. Take height -12 with 2048 units, ascent 2000 and
    // descent 400: the ascent becomes 11.72 → 12, the descent 2.34 → 2, the height 14 and the
    // leading 14 − 12 = 2.
    tm.tmInternalLeading = tm.tmHeight - emPixels;
    const std::int64_t hheaHeight = std::int64_t(hhea->Ascender) - hhea->Descender;
    // The hhea line gap is reduced by how much taller the Windows cell is than the hhea span, and
    // never drops below 0. A gap of 67 with a 2400 cell and a 2300 span gives 67 − 100, which
    // becomes 0.
    tm.tmExternalLeading =
        std::max(0, scale(std::int64_t(hhea->Line_Gap) - ((winAscent + winDescent) - hheaHeight)));
    tm.tmAveCharWidth = scale(os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : MeanAdvance(face));
    tm.tmMaxCharWidth = scale(hhea->advance_Width_Max);
    tm.tmWeight = os2->usWeightClass;
    // A face counts as bold by a weight class of 600 or more, or by its bold selection bit. Only a
    // face that is neither gets bold simulated, and then its reported weight becomes 700 whatever
    // its class.
    const bool faceBold = os2->usWeightClass >= 600 || (os2->fsSelection & 0x20) != 0;
    const bool faceItalic = (os2->fsSelection & 0x01) != 0;
    const bool simulateBold = (style & fsBold) && !faceBold;
    const bool simulateItalic = (style & fsItalic) && !faceItalic;
    if (simulateBold) tm.tmWeight = FW_BOLD;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;

    // Character range. OS/2 tables before version 2 carry no default and break characters.
    const bool hasV2 = os2->version >= 2;
    if (symbol) {
        // Symbol fonts put their codes at 0xF000 and above, and subtracting brings them back to
        // bytes: 0xF020 gives 0x20. Codes below that range are clamped to 0xFF.
        auto low = [](unsigned c) {
            return std::uint8_t(c >= 0xF000 ? c - 0xF000 : std::min(c, 0xFFu));
        };
        tm.tmFirstChar = low(os2->usFirstCharIndex);
        tm.tmLastChar = low(os2->usLastCharIndex);
        tm.tmBreakChar = (hasV2 && os2->usBreakChar) ? low(os2->usBreakChar) : tm.tmFirstChar;
        tm.tmDefaultChar = (hasV2 && os2->usDefaultChar) ? low(os2->usDefaultChar) : tm.tmBreakChar;
    } else {
        // Without version-2 values the break character is the space, 0x20. The default is then
        // 0x1F and the first character 0x1E, all clamped to bytes.
        const unsigned breakChar = (hasV2 && os2->usBreakChar) ? os2->usBreakChar : 0x20u;
        const unsigned defaultChar =
            (hasV2 && os2->usDefaultChar) ? os2->usDefaultChar : breakChar - 1;
        tm.tmBreakChar = std::uint8_t(std::min(breakChar, 0xFFu));
        tm.tmDefaultChar = std::uint8_t(std::min(defaultChar, 0xFFu));
        tm.tmFirstChar = std::uint8_t(tm.tmDefaultChar - 1);
        tm.tmLastChar = std::uint8_t(std::min<unsigned>(os2->usLastCharIndex, 0xFFu));
    }
    // These byte flags hold 255 for set and 0 for clear.
    tm.tmItalic = (faceItalic || simulateItalic) ? 255 : 0;
    tm.tmUnderlined = (style & fsUnderline) ? 255 : 0;
    tm.tmStruckOut = (style & fsStrikeOut) ? 255 : 0;
    const char* format = FT_Get_Font_Format(face);
    // FreeType names only TrueType-outline fonts "TrueType", so a CFF-based face gets no TrueType
    // bit.
    const bool trueType = format && std::strcmp(format, "TrueType") == 0;
    // Every face here is an outline, so the vector bit is always set. The family comes from
    // FamilyOf.
    tm.tmPitchAndFamily =
        std::uint8_t(FamilyOf(*os2, fixedPitch) | TMPF_VECTOR | (trueType ? TMPF_TRUETYPE : 0) |
                     (fixedPitch ? 0 : TMPF_FIXED_PITCH));
    if (symbol)
        tm.tmCharSet = SYMBOL_CHARSET;
    else
        tm.tmCharSet = std::uint8_t(charset == DEFAULT_CHARSET ? ANSI_CHARSET : charset);

    std::copy(std::begin(os2->panose), std::end(os2->panose), m.otmPanoseNumber.begin());
    // Only the low six selection bits are kept. The simulated styles and the logical font's
    // underline and strikeout then add their own bits.
    m.otmfsSelection = os2->fsSelection & 0x3Fu;
    if (simulateItalic) m.otmfsSelection |= 0x01u;
    if (simulateBold) m.otmfsSelection |= 0x20u;
    if (style & fsUnderline) m.otmfsSelection |= 0x02u;
    if (style & fsStrikeOut) m.otmfsSelection |= 0x10u;
    m.otmfsType = os2->fsType;
    m.otmsCharSlopeRise = hhea->caret_Slope_Rise;
    m.otmsCharSlopeRun = hhea->caret_Slope_Run;
    if (post) {
        // 16.16 degrees to tenths of a degree, rounded.
        const std::int64_t fixed = post->italicAngle;
        // An angle of -12.0 is -786432 in 16.16. (786432 × 10 + 0x8000) >> 16 gives 120, so the
        // result is -120.
        const std::int64_t tenths = (std::abs(fixed) * 10 + 0x8000) >> 16;
        m.otmItalicAngle = static_cast<int>(fixed < 0 ? -tenths : tenths);
    }
    m.otmEMSquare = static_cast<unsigned>(upem);
    m.otmAscent = scale(os2->sTypoAscender);
    m.otmDescent = scale(os2->sTypoDescender);
    m.otmLineGap = static_cast<unsigned>(std::max(0, scale(os2->sTypoLineGap)));
    // Cap height falls back to the typographic ascent, and x-height to half of it. This happens
    // when the table is older than version 2 or gives 0. A negative result is clamped to 0.
    m.otmsCapEmHeight = static_cast<unsigned>(
        std::max(0, hasV2 && os2->sCapHeight ? scale(os2->sCapHeight) : m.otmAscent));
    m.otmsXHeight = static_cast<unsigned>(
        std::max(0, hasV2 && os2->sxHeight ? scale(os2->sxHeight) : m.otmAscent / 2));
    // The box is left, top, right, bottom. yMax is the top because font units grow upward.
    m.otmrcFontBox = {scale(head->xMin), scale(head->yMax), scale(head->xMax), scale(head->yMin)};
    m.otmMacAscent = scale(hhea->Ascender);
    m.otmMacDescent = scale(hhea->Descender);
    m.otmMacLineGap = static_cast<unsigned>(std::max(0, scale(hhea->Line_Gap)));
    m.otmusMinimumPPEM = head->Lowest_Rec_PPEM;
    m.otmptSubscriptSize = {scale(os2->ySubscriptXSize), scale(os2->ySubscriptYSize)};
    m.otmptSubscriptOffset = {scale(os2->ySubscriptXOffset), scale(os2->ySubscriptYOffset)};
    m.otmptSuperscriptSize = {scale(os2->ySuperscriptXSize), scale(os2->ySuperscriptYSize)};
    m.otmptSuperscriptOffset = {scale(os2->ySuperscriptXOffset), scale(os2->ySuperscriptYOffset)};
    m.otmsStrikeoutSize = static_cast<unsigned>(std::max(0, scale(os2->yStrikeoutSize)));
    m.otmsStrikeoutPosition = scale(os2->yStrikeoutPosition);
    // A face without a post table keeps 0 for its underline values and its italic angle.
    if (post) {
        m.otmsUnderscoreSize = scale(post->underlineThickness);
        m.otmsUnderscorePosition = scale(post->underlinePosition);
    }
    m.otmpFamilyName = face->family_name ? face->family_name : "";
    m.otmpStyleName = face->style_name ? face->style_name : "";
    // The full name is the family and style joined by a space, or the family alone when there is
    // no style.
    m.otmpFullName =
        m.otmpStyleName.empty() ? m.otmpFamilyName : m.otmpFamilyName + " " + m.otmpStyleName;
    return m;
}

} // namespace cf
