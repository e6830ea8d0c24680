// A stage whose bytes can be read back and changed in place until it is finished: a sealed
// file's signature is filled in after the rest of the file is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdf/PdfSink.h"

namespace cf {

// Offsets count from the first byte written to this stage. Both calls raise cf::Exception when
// the bytes cannot be reached (a stage written straight to a device or pipe) or the library
// below fails.
class PdfPatchableSink : public PdfSink {
public:
    // Replaces bytes already written, from `offset` on; the stage does not grow.
    virtual void Overwrite(std::int64_t offset, std::string_view bytes) = 0;
    // Reads `length` written bytes from `offset` into `out`.
    virtual void ReadBack(std::int64_t offset, char* out, std::size_t length) = 0;
};

} // namespace cf
