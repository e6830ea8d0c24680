// The seal of a PDF file: its objects with the places that are filled once the file is written,
// and filling them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace cf {

class PdfCmsSigner;
class PdfPatchableSink;

// An invisible signature (PAdES, /ETSI.CAdES.detached) written in the same pass as the rest of
// the file: a signature field whose widget has no size and prints, on the first page; the
// signature dictionary, whose /ByteRange and /Contents are placeholders of fixed width; and the
// form that holds the field. When the file has been written to its end, Seal fills /ByteRange
// (the whole file but the /Contents value), makes the CMS signature over those bytes as they
// stand in the file and puts its hexadecimal digits into /Contents. The file keeps its length
// and every offset in it.
class PdfSignature {
public:
    explicit PdfSignature(std::shared_ptr<const PdfCmsSigner> signer);
    ~PdfSignature();

    // The widget annotation (merged with its field) object `number`: its value is the
    // signature dictionary `dictionary`, it sits on page object `page` (0: on none), its
    // appearance is the form `appearance`. `tagging` holds the lines of a tagged document's
    // widget (its /StructParent and /TU), each ending in CR LF, or is empty. Lines end in CR LF.
    static std::string WidgetObject(int number, int dictionary, int page, int appearance,
                                    const std::string& tagging = {});
    // The widget's appearance: an empty form of no size.
    static std::string AppearanceObject(int number);
    // The catalog's line for the form that holds the field.
    static std::string AcroFormEntry(int widget);

    // The signature dictionary object `number`, which the file holds from offset `at` on.
    // `date` is the signing time as a PDF date string ("(D:...)"); `reason` and `location` are
    // PDF text strings, left out when empty. Notes where the placeholders are.
    std::string DictionaryObject(int number, std::int64_t at, const std::string& date,
                                 const std::string& reason, const std::string& location);

    // Fills the placeholders of the file written to `file`, whose first byte is at file offset 0
    // and which ends before offset `end`. Raises cf::Exception when the file cannot be read back
    // or changed, or the signature fails.
    void Seal(PdfPatchableSink& file, std::int64_t end) const;

    // Where the placeholders are (file offsets), for tests: the '[' of /ByteRange, the '<' of
    // /Contents and the bytes from '<' to '>'.
    std::int64_t ByteRangeAt() const { return m_byteRangeAt; }
    std::int64_t HoleAt() const { return m_holeAt; }
    std::size_t HoleSize() const { return m_holeSize; }

private:
    std::shared_ptr<const PdfCmsSigner> m_signer;
    std::int64_t m_byteRangeAt = -1;
    std::int64_t m_holeAt = -1;
    std::size_t m_holeSize = 0;
};

} // namespace cf
