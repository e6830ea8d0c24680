// The shared failure report of the fuzz targets.
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace cf::fuzz {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace cf::fuzz
