// Text shaping: bidi levels and script runs of a line, run reordering, glyphs at an em of 1000.
#pragma once

#include <hb.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// What itemizing found for one run: its bidi embedding level (odd: right to left) and script.
struct ScriptAnalysis {
    std::uint8_t BidiLevel = 0;
    hb_script_t Script = HB_SCRIPT_COMMON;
    bool operator==(const ScriptAnalysis&) const = default;
};

// One item of a line: the run starting at CharPos (in UTF-16 units) with its analysis.
struct ScriptItem {
    int CharPos = 0;
    ScriptAnalysis Analysis;
};

// One font ready for shaping. The HarfBuzz face and font of a font file are made once in the
// process and shared by every shaper of that file (each with a buffer of its own), so the file is
// read, its tables parsed and its shaping plans made once, not once per document; a run shaped
// once in a process (a form's fixed text in each document of a batch) is not shaped again.
class Shaper {
public:
    // The face `faceIndex` of a font file; throws cf::Exception when the file cannot be read.
    Shaper(const std::string& filePath, int faceIndex);
    ~Shaper();
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    // Splits text into runs of one bidi level and one script, in logical order. The paragraph
    // level is 1 when rtl, else 0. The result ends with a closing item whose CharPos is the text
    // length, so run i covers [items[i].CharPos, items[i+1].CharPos). Empty when the text is
    // empty or needs more than maxItems items (closing item included).
    static std::vector<ScriptItem> Itemize(std::u16string_view text, bool rtl, int maxItems);

    // Visual order of runs from their levels: entry v is the logical index of the run shown at
    // visual position v (left to right).
    static std::vector<int> Layout(std::span<const std::uint8_t> levels);

    // Shapes one run. Writes at most glyphs.size() glyph indices (and as many advances, in
    // thousandths of the em) in visual order, and returns how many were written; a shaping
    // result longer than the arrays is cut after the first glyphs.size() glyphs. clusters, when
    // given, receives for each glyph written (as far as it reaches) the position in the run of
    // the first UTF-16 unit of the characters it stands for.
    int Shape(std::u16string_view run, const ScriptAnalysis& analysis,
              std::span<std::uint16_t> glyphs, std::span<std::int32_t> advances,
              std::span<std::uint32_t> clusters = {});

    // Units per em of the font.
    int UnitsPerEm() const { return m_upem; }

    // The bytes of the whole font file (a collection's included) as HarfBuzz holds them: mapped
    // from the file, not copied, and valid as long as the shaper lives.
    std::span<const std::uint8_t> FileBytes() const;

private:
    struct ShapedRun {
        std::vector<std::uint16_t> Glyphs;
        std::vector<std::int32_t> Advances;
        std::vector<std::uint32_t> Clusters;
        // Asked for again since the kept runs were last thinned.
        bool Reused = false;
    };
    struct Kept;
    static int Copy(const ShapedRun& shaped, std::span<std::uint16_t> glyphs,
                    std::span<std::int32_t> advances, std::span<std::uint32_t> clusters);

    struct HbFaceDeleter {
        void operator()(hb_face_t* f) const { hb_face_destroy(f); }
    };
    struct HbFontDeleter {
        void operator()(hb_font_t* f) const { hb_font_destroy(f); }
    };
    struct HbBufferDeleter {
        void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
    };
    std::unique_ptr<hb_face_t, HbFaceDeleter> m_face;
    std::unique_ptr<hb_font_t, HbFontDeleter> m_font;
    std::unique_ptr<hb_buffer_t, HbBufferDeleter> m_buffer;
    Kept* m_kept = nullptr; // lives as long as the process
    std::u16string m_key;   // the key of the run being shaped, its buffer reused
    int m_upem = 1000;
};

} // namespace cf
