// Deflate stage: zlib format (header and Adler-32 trailer), level 1, ended with Z_FINISH.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pdf/PdfSink.h"

struct z_stream_s;

namespace cf {

class PdfDeflateStage : public PdfSink {
public:
    // next receives the compressed bytes; it must outlive this stage and is not owned.
    explicit PdfDeflateStage(PdfSink& next, int level = 1);
    ~PdfDeflateStage() override;

    using PdfSink::Write;
    void Write(const char* data, std::size_t length) override;
    // Ends the zlib stream; after Finish the stage accepts no more bytes.
    void Finish() override;

private:
    void Pump(int flush);

    struct StreamDeleter {
        void operator()(z_stream_s* s) const;
    };
    PdfSink& m_next;
    std::unique_ptr<z_stream_s, StreamDeleter> m_stream;
    std::unique_ptr<char[]> m_chunk;
    bool m_finished = false;
};

// The whole of source deflated at level 1 in the zlib format, as "/FlateDecode" expects.
std::string frxDeflateStream(std::string_view source);

} // namespace cf
