// One typeface of a PDF export: its shaping, the glyphs handed out and their widths and texts.
#pragma once

#include "pdf/PdfDocumentFont.h"
#include "pdf/PdfFontDevice.h"
#include "pdf/PdfFontSubset.h"
#include "pdf/TfrxPDFRun.h"
#include "platform/Font.h"
#include "platform/OutlineMetrics.h"
#include "platform/Shaper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// A font record of the export's font table. It is created from a memo font and keeps a copy of
// it sized so that its em is 1000 device pixels; every metric and advance it obtains is
// therefore in thousandths of the em, the unit of PDF glyph space.
class TfrxPDFFont : public PdfDocumentFont {
public:
    explicit TfrxPDFFont(const TFont& font);
    // The record of one face, whatever its family resolves to: the face of another font that
    // draws the letters a memo font lacks. FontCopy names its family and style.
    explicit TfrxPDFFont(const ResolvedFont& face);
    // With a measuring context of the caller's (the record owns it).
    TfrxPDFFont(const TFont& font, std::unique_ptr<PdfFontDevice> device);
    ~TfrxPDFFont() override;
    TfrxPDFFont(const TfrxPDFFont&) = delete;
    TfrxPDFFont& operator=(const TfrxPDFFont&) = delete;

    // Reads the outline metrics of FontCopy into Metrics; a font without any takes them from
    // "Arial" at the same size and style (FontCopy itself is not changed).
    void FillOutlineTextMetrix();
    // Reads the font program (the whole collection for a collection font, otherwise the whole
    // file) into FontProgram and FontProgramSize. A font that is not a TrueType font gets none.
    void GetFontFile();
    // The program GetFontFile would read, cut down to UsedGlyphs (frxSubsetFont), taken from the
    // font file as the record's shaping holds it mapped: the file is not copied. Sets
    // FontProgramFaceIndex as GetFontFile does and leaves FontProgram alone; nullopt when the font
    // has no TrueType program, cannot be shaped or cannot be subset.
    std::optional<PdfFontSubset> SubsetFontFile();

    // The glyph string of one line: one UTF-16 unit per glyph index, left to right. Glyphs not
    // handed out before are recorded with their width and Unicode value.
    std::u16string RemapString(std::u16string_view text, bool rtl);
    // The glyphs of a text drawn character by character (each where a canvas puts it): entry i
    // is the glyph of UTF-16 unit i, or -1 for a unit that draws none of its own (the second
    // half of a surrogate pair, a character without glyphs). Shaped as a whole (in runs of one
    // script and direction) when that gives one glyph per unit, otherwise character by
    // character; new glyphs are recorded as RemapString records them.
    void RemapCharacters(std::u16string_view text, std::vector<int>& glyphs);
    // The width recorded for a glyph handed out before (thousandths of the em), 0 for others.
    std::int32_t RecordedWidth(std::uint16_t glyph) const;

    // Shapes a line into glyphs and advances in visual order; returns how many were written.
    // Never writes more than 3 glyphs per UTF-16 unit of the text, nor past the arrays.
    // clusters, when given (as long as glyphs), receives for each glyph the position in the
    // text of the first unit it stands for.
    int GetGlyphIndices(PdfFontDevice& dc, std::u16string_view text,
                        std::span<std::uint16_t> glyphs, std::span<std::int32_t> widths, bool rtl,
                        std::span<std::uint32_t> clusters = {});
    // The runs of a line in logical order; empty when itemizing fails.
    std::vector<std::unique_ptr<TfrxPDFRun>> Itemize(std::u16string_view text, bool rtl,
                                                     int maxItemCount);
    // The same runs in visual order (rtl is not used).
    std::vector<std::unique_ptr<TfrxPDFRun>> Layout(std::vector<std::unique_ptr<TfrxPDFRun>> runs,
                                                    bool rtl);
    // Glyphs of one run, at most maxGlyphCount and never past the arrays (rtl is not used);
    // clusters, when given, receives each glyph's position in the run (Shaper::Shape).
    int GetGlyphs(PdfFontDevice& dc, const TfrxPDFRun& run, std::span<std::uint16_t> glyphs,
                  std::span<std::int32_t> widths, int maxGlyphCount, bool rtl,
                  std::span<std::uint32_t> clusters = {});

    // The PDF name of the font (no leading slash): the family with the characters a name cannot
    // hold escaped as #XX, then ",Bold", ",Italic" or ",BoldItalic".
    std::string GetFontName() const;

    // Empties the glyph lists and releases the font program, metrics and measuring context.
    void Cleanup();

    // The font's objects, written with PdfFontWriter in the document's font settings.
    void WriteObjects(PdfDocumentWriter& writer) override;

    std::unique_ptr<PdfFontDevice> MeasureBitmap;
    // Created on the first line shaped and kept for the record's life.
    std::unique_ptr<Shaper> ShapingCache;
    std::vector<std::int32_t> GlyphWidths;
    std::vector<std::uint16_t> UsedGlyphs;
    // The code point each glyph stands for (a letter outside the BMP where one glyph draws a
    // surrogate pair).
    std::vector<char32_t> GlyphUnicodes;
    std::unique_ptr<OutlineMetrics> Metrics;
    TFont FontCopy;
    std::vector<std::uint8_t> FontProgram;
    int FontProgramSize = 0;
    // The face of FontProgram that is this font: its index when the program is a collection.
    int FontProgramFaceIndex = 0;
    // The face a record of one face (not of a memo font) is bound to.
    std::optional<ResolvedFont> BoundFace;

    // The em of FontCopy in points at 96 pixels per inch: 1000 pixels.
    static int EmSizeInPoints(int pixelsPerInch);

private:
    // Appends the glyphs not handed out before, with their widths and Unicode values: when
    // there are as many glyphs as units, the unit each glyph stands for (its cluster), the
    // default character otherwise.
    void RecordGlyphs(std::span<const std::uint16_t> glyphs, std::span<const std::int32_t> widths,
                      std::u16string_view text, std::span<const std::uint32_t> clusters);
    // The face the record's shaping and program come from.
    ResolvedFont Face() const;
    // The record's shaper, made on first use; null when the font cannot be shaped.
    Shaper* ShaperOfFace();

    bool m_shapingFailed = false;
    // Position + 1 of each glyph in UsedGlyphs, 0 for glyphs not handed out; indexed by glyph.
    std::vector<std::uint32_t> m_glyphSlot;
    std::vector<std::uint16_t> m_glyphScratch;
    std::vector<std::int32_t> m_widthScratch;
    std::vector<std::uint32_t> m_clusterScratch;
};

} // namespace cf
