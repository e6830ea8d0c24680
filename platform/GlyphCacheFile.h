// The glyph images of one face at one size, kept in a file from one run to the next.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GlyphImages.h"

namespace cf {

// $XDG_CACHE_HOME/consentform/glyphs (~/.cache/consentform/glyphs), or empty without a home.
std::string GlyphCacheFolder();

// The file in `folder` for the images of a face at a size: `place` names the font file, face,
// size and rendering settings; the key that the file holds says the rest (the font file's
// stamp, the renderer), so that images made anew for a changed font replace the old ones.
std::string GlyphCachePath(const std::string& folder, std::string_view place);

// Reads the images kept for `key` (which names everything the images depend on) into images
// (indexed by glyph, of `glyphs` entries), leaving the others as they are. A file that is
// missing, was made for another key or holds anything unexpected gives nothing: false.
bool ReadGlyphCache(const std::string& path, std::string_view key, std::size_t glyphs,
                    std::vector<std::unique_ptr<GlyphImage>>& images);

// Writes the images there are (a new file renamed over the old one, so that a run reading it
// sees one whole file). False when it could not be written.
bool WriteGlyphCache(const std::string& path, std::string_view key,
                     const std::vector<std::unique_ptr<GlyphImage>>& images);

} // namespace cf
