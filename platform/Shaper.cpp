// Shaping lines: FriBidi levels, script runs from HarfBuzz's Unicode data, HarfBuzz glyphs.
#include "platform/Shaper.h"

#include <mutex>

#include "platform/Exception.h"
#include "platform/FontFile.h"
#include "platform/Utf16.h"

#include <fribidi.h>

#include <algorithm>
#include <unordered_map>

namespace cf {
namespace {

// Scripts that take the script of the text around them.
bool IsNeutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Bidi classes that give a left-to-right paragraph a level other than 0.
bool RightToLeftOrExplicit(FriBidiCharType type) {
    switch (type) {
    case FRIBIDI_TYPE_RTL:
    case FRIBIDI_TYPE_AL:
    case FRIBIDI_TYPE_AN:
    case FRIBIDI_TYPE_LRE:
    case FRIBIDI_TYPE_RLE:
    case FRIBIDI_TYPE_LRO:
    case FRIBIDI_TYPE_RLO:
    case FRIBIDI_TYPE_PDF:
    case FRIBIDI_TYPE_LRI:
    case FRIBIDI_TYPE_RLI:
    case FRIBIDI_TYPE_FSI:
    case FRIBIDI_TYPE_PDI:
        return true;
    default:
        return false;
    }
}

// Font units to thousandths of the em, rounded to the nearest, halves away from zero.
std::int32_t ToThousandths(hb_position_t v, int upem) {
    const std::int64_t p = std::int64_t(v) * 1000;
    const std::int64_t q = (2 * (p < 0 ? -p : p) + upem) / (2 * std::int64_t(upem));
    return static_cast<std::int32_t>(p < 0 ? -q : q);
}

} // namespace

// The faces and fonts made so far, each holding a reference for the life of the process, with the
// runs shaped in them.
struct Shaper::Kept {
    std::string Path;
    int Index = 0;
    std::unique_ptr<hb_face_t, HbFaceDeleter> Face;
    std::unique_ptr<hb_font_t, HbFontDeleter> Font;
    // Runs shaped so far, keyed by direction, script and text (a form's fixed text recurs in
    // every document a process makes). When they reach kKeptRuns, those not asked for again
    // since the last time go (a record's own words, which a bulk run brings anew each time), and
    // all of them if that leaves too many: a worker's memory does not grow with its records.
    std::unordered_map<std::u16string, ShapedRun> Runs;
};

namespace {

constexpr std::size_t kKeptRuns = 1024;

std::mutex& KeptMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

Shaper::Shaper(const std::string& filePath, int faceIndex) {
    static std::vector<std::unique_ptr<Kept>> kept;
    {
        std::lock_guard lock(KeptMutex());
        auto it = std::find_if(kept.begin(), kept.end(), [&](const std::unique_ptr<Kept>& k) {
            return k->Index == faceIndex && k->Path == filePath;
        });
        if (it == kept.end()) {
            // The mapping FreeType's faces of the file read too; the file itself when it
            // cannot be mapped.
            const std::span<const std::uint8_t> file = MapFontFile(filePath);
            hb_blob_t* blob =
                file.empty() ? hb_blob_create_from_file_or_fail(filePath.c_str())
                             : hb_blob_create_or_fail(reinterpret_cast<const char*>(file.data()),
                                                      static_cast<unsigned>(file.size()),
                                                      HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            if (!blob) throw Exception("Cannot read font file " + filePath);
            hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(std::max(faceIndex, 0)));
            hb_blob_destroy(blob); // the face holds its own reference
            hb_face_make_immutable(face);
            hb_font_t* font = hb_font_create(face);
            // Positions come out in font units and are scaled to thousandths with our own
            // rounding.
            const int upem = static_cast<int>(hb_face_get_upem(face));
            hb_font_set_scale(font, upem > 0 ? upem : 1000, upem > 0 ? upem : 1000);
            // Immutable, the font is safe to shape with from several threads at once.
            hb_font_make_immutable(font);
            auto entry = std::make_unique<Kept>();
            entry->Path = filePath;
            entry->Index = faceIndex;
            entry->Face.reset(face);
            entry->Font.reset(font);
            it = kept.insert(kept.end(), std::move(entry));
        }
        m_kept = it->get();
        m_face.reset(hb_face_reference((*it)->Face.get()));
        m_font.reset(hb_font_reference((*it)->Font.get()));
    }
    m_upem = static_cast<int>(hb_face_get_upem(m_face.get()));
    if (m_upem <= 0) m_upem = 1000;
    m_buffer.reset(hb_buffer_create());
    if (!hb_buffer_allocation_successful(m_buffer.get()))
        throw Exception("Cannot create a shaping buffer");
}

Shaper::~Shaper() = default;

std::span<const std::uint8_t> Shaper::FileBytes() const {
    // A face made from a blob gives that blob back; the face keeps its own reference.
    hb_blob_t* blob = hb_face_reference_blob(m_face.get());
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    hb_blob_destroy(blob);
    if (!data) return {};
    return {reinterpret_cast<const std::uint8_t*>(data), length};
}

std::vector<ScriptItem> Shaper::Itemize(std::u16string_view text, bool rtl, int maxItems) {
    std::vector<ScriptItem> items;
    if (text.empty()) return items;

    // Code points and the UTF-16 position each one starts at; a lone surrogate stands for itself.
    const std::size_t length = text.size();
    std::vector<FriBidiChar> codePoints;
    std::vector<int> starts;
    codePoints.reserve(length);
    starts.reserve(length);
    for (std::size_t i = 0; i < length;) {
        const Utf16CodePoint c = CodePointAt(text, i);
        starts.push_back(static_cast<int>(i));
        codePoints.push_back(c.Value);
        i += c.Units;
    }
    const auto count = static_cast<FriBidiStrIndex>(codePoints.size());

    std::vector<FriBidiCharType> types(codePoints.size());
    std::vector<FriBidiLevel> levels(codePoints.size());
    fribidi_get_bidi_types(codePoints.data(), count, types.data());
    // A left-to-right paragraph without right-to-left letters, Arabic digits or explicit
    // embeddings and isolates is level 0 throughout (numbers and neutrals take the level of the
    // left-to-right letters around them): the bidirectional algorithm need not run.
    if (rtl || std::any_of(types.begin(), types.end(), RightToLeftOrExplicit)) {
        std::vector<FriBidiBracketType> brackets(codePoints.size());
        fribidi_get_bracket_types(codePoints.data(), count, types.data(), brackets.data());
        FriBidiParType direction = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction,
                                                levels.data()) == 0)
            return items;
    }

    // Scripts: neutral characters join the run before them; leading ones the first real script.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(codePoints.size());
    hb_script_t current = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const hb_script_t s = hb_unicode_script(unicode, codePoints[i]);
        if (!IsNeutralScript(s)) {
            if (IsNeutralScript(current))
                std::fill(scripts.begin(), scripts.begin() + std::ptrdiff_t(i), s);
            current = s;
        }
        scripts[i] = current;
    }

    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const ScriptAnalysis analysis{static_cast<std::uint8_t>(levels[i]), scripts[i]};
        if (items.empty() || !(items.back().Analysis == analysis))
            items.push_back({starts[i], analysis});
    }
    items.push_back({static_cast<int>(length), ScriptAnalysis{}});
    if (static_cast<int>(items.size()) > maxItems) items.clear();
    return items;
}

std::vector<int> Shaper::Layout(std::span<const std::uint8_t> levels) {
    std::vector<int> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (levels.empty()) return order;
    const std::uint8_t highest = *std::max_element(levels.begin(), levels.end());
    const int lowestOdd = *std::min_element(levels.begin(), levels.end()) | 1;
    // From the highest level down to the lowest odd one (levels in between included, present or
    // not), reverse every stretch of runs at that level or above.
    for (int level = highest; level >= lowestOdd; --level) {
        std::size_t i = 0;
        while (i < order.size()) {
            if (levels[static_cast<std::size_t>(order[i])] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && levels[static_cast<std::size_t>(order[j])] >= level)
                ++j;
            std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }
    return order;
}

int Shaper::Shape(std::u16string_view run, const ScriptAnalysis& analysis,
                  std::span<std::uint16_t> glyphs, std::span<std::int32_t> advances,
                  std::span<std::uint32_t> clusters) {
    if (run.empty()) return 0;
    const bool rtl = (analysis.BidiLevel & 1) != 0;
    const auto script = static_cast<std::uint32_t>(analysis.Script);
    m_key.assign({rtl ? u'R' : u'L', static_cast<char16_t>(script >> 16),
                  static_cast<char16_t>(script & 0xFFFF)});
    m_key.append(run);
    {
        std::lock_guard lock(KeptMutex());
        if (auto it = m_kept->Runs.find(m_key); it != m_kept->Runs.end()) {
            it->second.Reused = true;
            return Copy(it->second, glyphs, advances, clusters);
        }
    }
    hb_buffer_t* buffer = m_buffer.get();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(run.data()),
                        static_cast<int>(run.size()), 0, static_cast<int>(run.size()));
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, analysis.Script);
    hb_buffer_guess_segment_properties(buffer); // fills in the default language
    // Joiners, marks of direction, the soft hyphen and the like take part in shaping and then
    // give no glyph (not a blank glyph of no width, which a font's widths would contradict).
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    // Pair kerning stays off: every glyph keeps its own advance, the one the widths array of a
    // PDF font gives it wherever it occurs.
    const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                 HB_FEATURE_GLOBAL_END};
    hb_shape(m_font.get(), buffer, &noKerning, 1);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    ShapedRun shaped;
    shaped.Glyphs.resize(count);
    shaped.Advances.resize(count);
    shaped.Clusters.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        shaped.Glyphs[i] = static_cast<std::uint16_t>(infos[i].codepoint);
        shaped.Advances[i] = ToThousandths(positions[i].x_advance, m_upem);
        shaped.Clusters[i] = infos[i].cluster;
    }
    const int written = Copy(shaped, glyphs, advances, clusters);
    std::lock_guard lock(KeptMutex());
    if (m_kept->Runs.size() >= kKeptRuns) {
        std::erase_if(m_kept->Runs, [](const auto& kept) { return !kept.second.Reused; });
        if (m_kept->Runs.size() >= kKeptRuns / 2) m_kept->Runs.clear();
        for (auto& kept : m_kept->Runs)
            kept.second.Reused = false;
    }
    m_kept->Runs.emplace(m_key, std::move(shaped));
    return written;
}

int Shaper::Copy(const ShapedRun& shaped, std::span<std::uint16_t> glyphs,
                 std::span<std::int32_t> advances, std::span<std::uint32_t> clusters) {
    const std::size_t written = std::min({shaped.Glyphs.size(), glyphs.size(), advances.size()});
    std::copy_n(shaped.Glyphs.begin(), written, glyphs.begin());
    std::copy_n(shaped.Advances.begin(), written, advances.begin());
    std::copy_n(shaped.Clusters.begin(), std::min(written, clusters.size()), clusters.begin());
    return static_cast<int>(written);
}

} // namespace cf
