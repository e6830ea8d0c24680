// AES-256 stage: encrypts the bytes in CBC mode under one key on their way to the next stage.
#pragma once

#include <string>
#include <string_view>

#include "pdf/crypto/PdfCrypto.h"
#include "pdf/PdfSink.h"

namespace cf {

// Writes a fresh random IV, then the cipher text; Finish writes the padded last block, so the
// next stage receives AesEncryptedSize(n) bytes for n bytes written.
class PdfAesStage : public PdfSink {
public:
    // next receives the encrypted bytes; it must outlive this stage and is not owned. key is
    // 32 bytes.
    PdfAesStage(PdfSink& next, std::string_view key);

    using PdfSink::Write;
    void Write(const char* data, std::size_t length) override;
    // Writes the padded last block; after Finish the stage accepts no more bytes.
    void Finish() override;

private:
    PdfSink& m_next;
    std::string m_iv;
    AesCbcEncryptor m_encryptor;
    std::string m_buffer;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace cf
