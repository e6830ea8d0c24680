// RC4 stage: encrypts the bytes under one key on their way to the next stage.
#pragma once

#include <string_view>

#include "pdf/PdfSink.h"
#include "pdf/TfrxRC4.h"

namespace cf {

class PdfRc4Stage : public PdfSink {
public:
    // next receives the encrypted bytes; it must outlive this stage and is not owned.
    PdfRc4Stage(PdfSink& next, std::string_view key);

    using PdfSink::Write;
    void Write(const char* data, std::size_t length) override;
    // RC4 keeps no tail of its own: nothing is left to write.
    void Finish() override {}

private:
    PdfSink& m_next;
    TfrxRC4 m_rc4;
};

} // namespace cf
