// The PDF export's seal: the key named by the options.
#include "pdf/TfrxPDFExport.h"

#include "pdf/PdfCmsSigner.h"
#include "pdf/PdfSigningKey.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"

namespace cf {

std::shared_ptr<const PdfCmsSigner> TfrxPDFExport::LoadSigner() const {
    if (SignFile.empty()) throw Exception("No signing key file is given");
    const std::string keyFile = SignKeyFile.empty() ? "" : MapDrivePath(WideToUtf8(SignKeyFile));
    std::shared_ptr<const PdfSigningKey> key =
        PdfSigningKey::Load(MapDrivePath(WideToUtf8(SignFile)), keyFile, SignPassword);
    return std::make_shared<const PdfCmsSigner>(std::move(key));
}

void TfrxPDFExport::PrepareSignature() {
    if (EncryptionOn()) throw Exception("A sealed file cannot be protected by a password");
    m_signer = Signer ? Signer : LoadSigner();
    throw Exception("Sealed files cannot be written yet");
}

} // namespace cf
