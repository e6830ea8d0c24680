// Font subsetting through hb-subset, subset tags and CIDSet bytes.
#include "pdf/PdfFontSubset.h"

#include "pdf/TfrxMD5.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <memory>

namespace cf {
namespace {

struct BlobDeleter {
    void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceDeleter {
    void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct InputDeleter {
    void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
struct PlanDeleter {
    void operator()(hb_subset_plan_t* p) const { hb_subset_plan_destroy(p); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobDeleter>;
using FacePtr = std::unique_ptr<hb_face_t, FaceDeleter>;
using InputPtr = std::unique_ptr<hb_subset_input_t, InputDeleter>;
using PlanPtr = std::unique_ptr<hb_subset_plan_t, PlanDeleter>;

} // namespace

std::optional<PdfFontSubset> frxSubsetFont(std::span<const std::uint8_t> program, int faceIndex,
                                           std::span<const std::uint16_t> glyphs) {
    if (program.empty() || faceIndex < 0) return std::nullopt;
    // The blob only borrows the caller's bytes; everything made from it is gone on return.
    BlobPtr blob(hb_blob_create_or_fail(reinterpret_cast<const char*>(program.data()),
                                        static_cast<unsigned>(program.size()),
                                        HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    if (!blob) return std::nullopt;
    if (static_cast<unsigned>(faceIndex) >= hb_face_count(blob.get())) return std::nullopt;
    FacePtr face(hb_face_create(blob.get(), static_cast<unsigned>(faceIndex)));
    if (hb_face_get_glyph_count(face.get()) == 0) return std::nullopt;

    InputPtr input(hb_subset_input_create_or_fail());
    if (!input) return std::nullopt;
    hb_set_t* keep = hb_subset_input_glyph_set(input.get());
    for (std::uint16_t g : glyphs)
        hb_set_add(keep, g);
    // Glyph ids stay as they are; no character is added through the cmap.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    // A PDF viewer draws the glyphs the page names and shapes nothing: the layout tables go, and
    // with them the closure over substitutions that would keep glyphs no page uses.
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t table :
         {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
          HB_TAG('k', 'e', 'r', 'n'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('B', 'A', 'S', 'E')})
        hb_set_add(dropped, table);

    PlanPtr plan(hb_subset_plan_create_or_fail(face.get(), input.get()));
    if (!plan) return std::nullopt;
    FacePtr subset(hb_subset_plan_execute_or_fail(plan.get()));
    if (!subset) return std::nullopt;
    BlobPtr bytes(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(bytes.get(), &length);
    if (!data || length == 0) return std::nullopt;

    PdfFontSubset result;
    result.Program.assign(reinterpret_cast<const std::uint8_t*>(data),
                          reinterpret_cast<const std::uint8_t*>(data) + length);
    // The kept ids in ascending order: the search ends at the last one, not at the face's end.
    const hb_map_t* kept = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
    const unsigned population = hb_map_get_population(kept);
    const unsigned count = std::min(hb_face_get_glyph_count(face.get()), 0x10000u);
    result.Glyphs.reserve(population);
    for (unsigned g = 0; g < count && result.Glyphs.size() < population; ++g)
        if (hb_map_has(kept, g)) result.Glyphs.push_back(static_cast<std::uint16_t>(g));
    return result;
}

std::string frxSubsetTag(std::string_view fontName, std::span<const std::uint16_t> glyphs) {
    TfrxMD5 md5;
    md5.Update(fontName);
    for (std::uint16_t g : glyphs) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(g >> 8),
                                        static_cast<unsigned char>(g & 0xFF)};
        md5.Update(bytes, 2);
    }
    md5.Finalize();
    std::string tag(6, 'A');
    for (std::size_t i = 0; i < tag.size(); ++i)
        tag[i] = static_cast<char>('A' + md5.Digest()[i] % 26);
    return tag;
}

std::string frxCIDSet(std::span<const std::uint16_t> cids) {
    std::string bits;
    for (std::uint16_t c : cids) {
        const std::size_t at = c / 8;
        if (bits.size() <= at) bits.resize(at + 1, '\0');
        bits[at] = static_cast<char>(static_cast<unsigned char>(bits[at]) | (0x80u >> (c % 8)));
    }
    return bits;
}

} // namespace cf
