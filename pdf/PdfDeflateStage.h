// Deflate stage: zlib format (header and Adler-32 trailer), level 1, ended at the stream's end.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pdf/PdfSink.h"

struct isal_zstream;

namespace cf {

// Compresses with ISA-L's igzip, whose level 1 is several times faster than zlib's on the
// JPEG-heavy page content at about the same size. Any inflater reads the result.
class PdfDeflateStage : public PdfSink {
public:
    // next receives the compressed bytes; it must outlive this stage and is not owned. level is
    // igzip's (0 to 3).
    explicit PdfDeflateStage(PdfSink& next, int level = 1);
    ~PdfDeflateStage() override;

    using PdfSink::Write;
    void Write(const char* data, std::size_t length) override;
    // Ends the zlib stream; after Finish the stage accepts no more bytes.
    void Finish() override;

private:
    void Deflate(const char* data, std::size_t length);
    void Pump(bool end);

    struct StreamDeleter {
        void operator()(isal_zstream* s) const;
    };
    PdfSink& m_next;
    std::unique_ptr<isal_zstream, StreamDeleter> m_stream;
    // The level's hash tables and token buffer, owned here and lent to the stream.
    std::unique_ptr<unsigned char[]> m_levelBuffer;
    std::unique_ptr<char[]> m_chunk;
    // Small writes gathered until a chunk's worth is there.
    std::unique_ptr<char[]> m_input;
    std::size_t m_pending = 0;
    bool m_finished = false;
};

// The whole of source deflated at level 1 in the zlib format, as "/FlateDecode" expects.
std::string frxDeflateStream(std::string_view source);

} // namespace cf
