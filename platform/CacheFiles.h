// Files the program keeps in the user's cache folder from one run to the next: where they lie,
// read whole and written whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cf {

// The program's folder in the user's cache: $XDG_CACHE_HOME/consentform
// (~/.cache/consentform), or empty without a home.
std::string CacheFolder();

// Reads the regular file at `path` whole when it holds at most `maxSize` bytes; false otherwise
// (no file, another kind of file, larger, or not readable to its end).
bool ReadCacheFile(const std::string& path, std::size_t maxSize, std::string& bytes);

// Writes `bytes` as the file at `path`: a new file renamed over the old one, so that a run that
// reads it, or another that writes it at once, sees one whole file. The folders above it up to
// and including the user's cache folder (`levels` of them) are made where missing, private to
// the user as the XDG rules say. False when it could not be written.
bool WriteCacheFile(const std::string& path, std::string_view bytes, int levels);

} // namespace cf
