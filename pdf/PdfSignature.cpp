// The seal of a PDF file: the signature's objects and filling their placeholders.
#include "pdf/PdfSignature.h"

#include <string_view>

#include "pdf/crypto/PdfCmsSigner.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfPatchableSink.h"
#include "platform/Exception.h"

namespace cf {
namespace {

// Three numbers of up to ten digits each: files up to 9 999 999 999 bytes.
constexpr std::string_view kByteRangePlaceholder = "[0 0000000000 0000000000 0000000000]";
constexpr std::int64_t kLargestOffset = 9'999'999'999;

std::string Line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return line;
}

} // namespace

PdfSignature::PdfSignature(std::shared_ptr<const PdfCmsSigner> signer)
    : m_signer(std::move(signer)) {}

PdfSignature::~PdfSignature() = default;

std::string PdfSignature::WidgetObject(int number, int dictionary, int page, int appearance,
                                       const std::string& tagging) {
    // /F 132: printed (4) and locked (128); the rectangle of no size keeps it out of sight, and
    // so does its empty appearance (which archive files want of every widget).
    return Line(ObjNumber(number)) + Line("<<") + Line("/Type /Annot") + Line("/Subtype /Widget") +
           Line("/FT /Sig") + Line("/T (Signature1)") + Line("/V " + ObjNumberRef(dictionary)) +
           Line("/F 132") + Line("/Rect [0 0 0 0]") +
           Line("/AP << /N " + ObjNumberRef(appearance) + " >>") +
           (page > 0 ? Line("/P " + ObjNumberRef(page)) : std::string()) + tagging + Line(">>") +
           Line("endobj");
}

std::string PdfSignature::AppearanceObject(int number) {
    return Line(ObjNumber(number)) +
           Line("<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] /Length 0 >>") + Line("stream") +
           Line("") + Line("endstream") + Line("endobj");
}

std::string PdfSignature::AcroFormEntry(int widget) {
    // SigFlags 3: the file has signatures, and is to be changed only by appending.
    return "/AcroForm << /Fields [" + ObjNumberRef(widget) + "] /SigFlags 3 >>";
}

std::string PdfSignature::DictionaryObject(int number, std::int64_t at, const std::string& date,
                                           const std::string& reason, const std::string& location) {
    std::string text = Line(ObjNumber(number)) + Line("<<") + Line("/Type /Sig") +
                       Line("/Filter /Adobe.PPKLite") + Line("/SubFilter /ETSI.CAdES.detached") +
                       Line("/M " + date);
    if (!reason.empty()) text += Line("/Reason " + reason);
    if (!location.empty()) text += Line("/Location " + location);
    text += "/ByteRange ";
    m_byteRangeAt = at + static_cast<std::int64_t>(text.size());
    text += Line(kByteRangePlaceholder);
    text += "/Contents ";
    m_holeAt = at + static_cast<std::int64_t>(text.size());
    m_holeSize = 2 * m_signer->MaxSize() + 2;
    text += '<';
    text.append(m_holeSize - 2, '0');
    text += Line(">");
    return text + Line(">>") + Line("endobj");
}

void PdfSignature::Seal(PdfPatchableSink& file, std::int64_t end) const {
    if (m_holeAt < 0) throw Exception("The signature has no place in the file");
    const std::int64_t afterHole = m_holeAt + static_cast<std::int64_t>(m_holeSize);
    if (end < afterHole || end > kLargestOffset)
        throw Exception("The file is too large to be sealed");

    std::string byteRange = "[0 " + IntToStr(m_holeAt) + " " + IntToStr(afterHole) + " " +
                            IntToStr(end - afterHole) + "]";
    byteRange.resize(kByteRangePlaceholder.size(), ' ');
    file.Overwrite(m_byteRangeAt, byteRange);

    // The signed bytes as the file holds them, the filled /ByteRange among them.
    std::string signedBytes(static_cast<std::size_t>(end - static_cast<std::int64_t>(m_holeSize)),
                            '\0');
    file.ReadBack(0, signedBytes.data(), static_cast<std::size_t>(m_holeAt));
    file.ReadBack(afterHole, signedBytes.data() + m_holeAt,
                  static_cast<std::size_t>(end - afterHole));
    const std::string_view part = signedBytes;
    const std::string signature = m_signer->Sign({&part, 1});
    if (2 * signature.size() > m_holeSize - 2)
        throw Exception("The signature does not fit its place in the file");

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * signature.size());
    for (unsigned char c : signature) {
        hex += kHex[c >> 4];
        hex += kHex[c & 0xF];
    }
    file.Overwrite(m_holeAt + 1, hex);
}

} // namespace cf
