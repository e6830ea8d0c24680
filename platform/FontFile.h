// Font files mapped once per process and shared by every library that reads them.
#pragma once

#include "platform/FreeTypeHandles.h"

#include <cstdint>
#include <span>
#include <string>

namespace cf {

// The bytes of the font file at `path`, mapped read-only: FreeType's faces and HarfBuzz's read the
// same mapping, so a file is opened, mapped and paged in once, not once per library. A file
// changed or replaced since it was mapped is mapped anew. The bytes stay mapped until the process
// ends. Empty when the file cannot be opened or mapped, or is empty.
std::span<const std::uint8_t> MapFontFile(const std::string& path);

// FT_New_Face over the file's shared mapping; over the path itself (with that call's errors) when
// the file cannot be mapped.
FT_Error NewSharedFace(FT_Library library, const std::string& path, int faceIndex, FT_Face* face);

} // namespace cf
