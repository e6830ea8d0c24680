// What makes an archive file (PDF/A-1b) of the export: dates with their time zone, the XMP
// metadata packet and the built-in sRGB output profile.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace cf {

// The document information that the information dictionary and the XMP packet both carry.
struct PdfDocumentInfo {
    std::u16string Title, Author, Subject, Keywords, Creator, Producer;
    std::tm Time{};     // local time of the export
    long UtcOffset = 0; // seconds east of UTC at that time
};

// "D:YYYYMMDDHHmmSS" followed by the offset from UTC as "+HH'mm'" or "-HH'mm'".
std::string PdfDateWithZone(const std::tm& time, long utcOffset);
// "YYYY-MM-DDTHH:mm:SS" followed by the offset from UTC as "+HH:mm" or "-HH:mm".
std::string XmpDate(const std::tm& time, long utcOffset);

// The text without the characters that XML 1.0 cannot carry (control characters other than
// TAB, LF and CR, unpaired surrogates, U+FFFE and U+FFFF). A document information text takes this
// form in both places that carry it, the information dictionary and the XMP packet.
std::u16string XmlCarriedText(std::u16string_view text);

// The text as XML character data in UTF-8: "&", "<" and ">" as references, CR as "&#xD;",
// what XmlCarriedText leaves out left out.
std::string XmlText(std::u16string_view text);

// The most bytes a string may hold in a PDF/A-1 file (ISO 19005-1, 6.1.12, the implementation
// limits of PDF 1.4).
inline constexpr std::size_t kArchiveStringBytes = 65535;

// The bytes of a document information text as the information dictionary writes it: UTF-16BE
// with its byte order mark.
inline std::size_t InfoStringBytes(std::u16string_view text) {
    return 2 + 2 * text.size();
}

// The XMP packet of an archive or accessible file: the PDF/A-1 level B identification (archive),
// the PDF/UA-1 identification (accessible; declared as an extension schema in an archive file,
// as PDF/A-1 asks of every schema it does not name) and every non-empty text of `info` (title,
// author, subject, keywords, creator, producer) with the two dates, as the information
// dictionary writes them. UTF-8, LF line ends, with padding for edits in place.
std::string XmpPacket(const PdfDocumentInfo& info, bool archive = true, bool accessible = false);

// The sRGB IEC61966-2.1 profile (ICC version 2) built into the program.
std::string_view SrgbIccProfile();

// The output condition of that profile, as the output intent names it.
inline constexpr std::string_view kSrgbCondition = "sRGB IEC61966-2.1";

} // namespace cf
