// Random bytes from the system's entropy, in one call.
#pragma once

#include <cstddef>

namespace cf {

// Fills `size` bytes at `out` from the kernel's random source (getrandom), without opening a
// device or asking the processor's generator word by word.
void RandomBytes(void* out, std::size_t size);

} // namespace cf
