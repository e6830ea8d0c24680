// Font subsets for embedding: only the glyphs a document uses, with their glyph ids kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// A font program cut down to some glyphs. Glyph ids are those of the original face, so widths,
// content streams and ToUnicode maps written for the whole font stay valid.
struct PdfFontSubset {
    // A single TrueType font (never a collection).
    std::vector<std::uint8_t> Program;
    // Every glyph id the subset has an outline slot filled for, ascending: the glyphs asked for,
    // glyph 0 and the parts composite glyphs are built from.
    std::vector<std::uint16_t> Glyphs;
};

// The face `faceIndex` of `program` (a font file, or a whole collection) reduced to `glyphs`
// with HarfBuzz's subsetter; nullopt when the program cannot be read or subset.
std::optional<PdfFontSubset> frxSubsetFont(std::span<const std::uint8_t> program, int faceIndex,
                                           std::span<const std::uint16_t> glyphs);

// Six uppercase letters naming a subset, taken from a digest of the font name and its glyphs:
// the same subset of the same font always gets the same tag, different ones almost never do.
std::string frxSubsetTag(std::string_view fontName, std::span<const std::uint16_t> glyphs);

// The bytes of a CIDSet stream: bit 7 - (c mod 8) of byte c / 8 set for every CID c, as many
// bytes as the highest CID needs.
std::string frxCIDSet(std::span<const std::uint16_t> cids);

} // namespace cf
