// The PDF export's seal: the key named by the options, the signature's objects in the file, and
// the signature filled in once the file is written.
#include "pdf/TfrxPDFExport.h"

#include "pdf/PdfArchive.h"
#include "pdf/crypto/PdfCmsSigner.h"
#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfSignature.h"
#include "pdf/crypto/PdfSigningKey.h"
#include "pdf/PdfStreamSink.h"
#include "pdf/PdfStructure.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"

namespace cf {
namespace {

// What a screen reader says of the seal's widget (the form's own language).
constexpr std::u16string_view kSealDescription = u"Sigiliul electronic al documentului";

} // namespace

std::shared_ptr<const PdfCmsSigner> TfrxPDFExport::LoadSigner() const {
    if (SignFile.empty()) throw Exception("No signing key file is given");
    const std::string keyFile = SignKeyFile.empty() ? "" : MapDrivePath(WideToUtf8(SignKeyFile));
    std::shared_ptr<const PdfSigningKey> key =
        PdfSigningKey::Load(MapDrivePath(WideToUtf8(SignFile)), keyFile, SignPassword);
    return std::make_shared<const PdfCmsSigner>(std::move(key));
}

void TfrxPDFExport::PrepareSignature() {
    if (EncryptionOn()) throw Exception("A sealed file cannot be protected by a password");
    // The signed byte ranges count from the file's first byte, which must be the PDF's.
    if (Stream) {
        const std::int64_t at =
            StreamFileOffset >= 0 ? StreamFileOffset : std::int64_t(Stream->tellp());
        if (at > 0)
            throw Exception("A sealed file must begin its stream, which already holds data");
    }
    m_signer = Signer ? Signer : LoadSigner();
    m_signature = std::make_unique<PdfSignature>(m_signer);
    if (Stream) m_sealBuffer = std::make_unique<PdfMemorySink>();
}

void TfrxPDFExport::ReserveSealWidget() {
    // The first page carries the field's widget; its number is drawn now and its entry in the
    // cross-reference table put when it is written.
    PdfDocumentWriter& writer = Writer();
    m_sealWidget = writer.ReserveObject();
    writer.PageAnnots().WriteLn(ObjNumberRef(m_sealWidget));
}

void TfrxPDFExport::WriteSealObjects() {
    PdfDocumentWriter& writer = Writer();
    // The signing time: the tests' fixed local time (as UTC) or the clock, with its time zone.
    std::tm time{};
    long utcOffset = 0;
    if (FixedTime) {
        time = *FixedTime;
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &time);
        utcOffset = time.tm_gmtoff;
    }
    const int dictionary = writer.NewObject();
    writer.Write(m_signature->DictionaryObject(
        dictionary, writer.Position(), "(" + PdfDateWithZone(time, utcOffset) + ")",
        SignReason.empty() ? "" : writer.TextString(SignReason, dictionary),
        SignLocation.empty() ? "" : writer.TextString(SignLocation, dictionary)));

    // The widget's appearance, and the widget, whose number the first page drew and which
    // names that page (none when no page was exported).
    const int appearance = writer.NewObject();
    writer.Write(PdfSignature::AppearanceObject(appearance));
    const int page = m_sealWidget == 0 ? 0 : writer.PageObject(0);
    if (m_sealWidget == 0)
        m_sealWidget = writer.NewObject();
    else
        writer.PlaceObject(m_sealWidget);
    // Tagged, the widget is the content of a Form element after the text, in the order the
    // page's /Tabs /S gives it, and says what it is.
    std::string tagging;
    if (page > 0 && writer.Structure()) {
        const int key = writer.Structure()->AddAnnotation(m_sealWidget, PdfStructType::Form, 0);
        tagging = "/StructParent " + IntToStr(key) + "\r\n/TU " +
                  writer.TextString(kSealDescription, m_sealWidget) + "\r\n";
    }
    writer.Write(PdfSignature::WidgetObject(m_sealWidget, dictionary, page, appearance, tagging));
    writer.AddCatalogEntry(PdfSignature::AcroFormEntry(m_sealWidget));
}

void TfrxPDFExport::SealOutput() {
    const std::int64_t end = Writer().Position();
    if (m_sealBuffer) {
        m_signature->Seal(*m_sealBuffer, end);
        m_callerStream->Write(m_sealBuffer->Bytes());
    } else {
        m_signature->Seal(dynamic_cast<PdfPatchableSink&>(*m_file), end);
    }
}

} // namespace cf
