// Dates with their time zone and the XMP packet of an archive file.
#include "pdf/PdfArchive.h"

#include "platform/CodePage.h"

namespace cf {
namespace {

// Writes `value` right-aligned in exactly `width` digits, zero-filled on the left; only the low
// `width` digits are kept, and zero or a negative value gives all zeros, so Digits(7, 2) is "07".
std::string Digits(long value, int width) {
    std::string out(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0 && value > 0; --i, value /= 10)
        out[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    return out;
}

// The offset from UTC in whole minutes: sign, hours, separator, minutes, closing text.
std::string Zone(long utcOffset, const char* separator, const char* after) {
    // The offset is in seconds: dividing by 60 drops any leftover seconds, so -19800 becomes 330
    // minutes, written "-05" + separator + "30".
    const char sign = utcOffset < 0 ? '-' : '+';
    const long minutes = (utcOffset < 0 ? -utcOffset : utcOffset) / 60;
    return sign + Digits(minutes / 60, 2) + separator + Digits(minutes % 60, 2) + after;
}

bool XmlAllowed(char16_t c) {
    // Works on single UTF-16 units; surrogates are judged by the caller, so this only rules out
    // the C0 controls other than TAB, LF and CR, and the two noncharacters.
    return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == 0x09 || c == 0x0A || c == 0x0D;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// tm_year counts from 1900 and tm_mon from 0, hence the two additions; for example 2024-03-05
// 10:07:09 at +3600 gives "D:20240305100709+01'00'".
std::string PdfDateWithZone(const std::tm& t, long utcOffset) {
    return "D:" + Digits(t.tm_year + 1900, 4) + Digits(t.tm_mon + 1, 2) + Digits(t.tm_mday, 2) +
           Digits(t.tm_hour, 2) + Digits(t.tm_min, 2) + Digits(t.tm_sec, 2) +
           Zone(utcOffset, "'", "'");
}

// The same fields as PdfDateWithZone, with ISO 8601 separators and a colon in the zone.
std::string XmpDate(const std::tm& t, long utcOffset) {
    return Digits(t.tm_year + 1900, 4) + "-" + Digits(t.tm_mon + 1, 2) + "-" +
           Digits(t.tm_mday, 2) + "T" + Digits(t.tm_hour, 2) + ":" + Digits(t.tm_min, 2) + ":" +
           Digits(t.tm_sec, 2) + Zone(utcOffset, ":", "");
}

std::u16string XmlCarriedText(std::u16string_view text) {
    std::u16string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate is kept only together with the low surrogate right after it, and `++i`
        // then steps over that pair; a lone high or low surrogate is dropped.
        if (IsHighSurrogate(c)) {
            if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                kept.push_back(c);
                kept.push_back(text[++i]);
            }
        } else if (!IsLowSurrogate(c) && XmlAllowed(c)) {
            kept.push_back(c);
        }
    }
    return kept;
}

std::string XmlText(std::u16string_view text) {
    // Escaping runs over the UTF-8 bytes one at a time, which works because every byte of a
    // multi-byte sequence is 0x80 or above and so never matches an ASCII case below.
    const std::string utf8 = WideToUtf8(XmlCarriedText(text));
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // CR goes out as a reference because XML parsers turn a literal CR into LF when they read
        // it; LF and TAB pass unchanged.
        case '\r':
            out += "&#xD;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string XmpPacket(const PdfDocumentInfo& info, bool archive, bool accessible) {
    // One date serves as both CreateDate and ModifyDate, so both match the information
    // dictionary's dates for the same `info`.
    const std::string date = XmpDate(info.Time, info.UtcOffset);
    std::string x;
    // The begin attribute holds the UTF-8 byte order mark, which marks the packet's encoding.
    x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
    x += "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";

    if (archive) {
        x += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n";
        x += "<pdfaid:part>1</pdfaid:part>\n";
        x += "<pdfaid:conformance>B</pdfaid:conformance>\n";
        x += "</rdf:Description>\n";
    }
    if (accessible) {
        x += "<rdf:Description rdf:about=\"\" xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\">\n";
        x += "<pdfuaid:part>1</pdfuaid:part>\n";
        x += "</rdf:Description>\n";
    }
    // The extension schema is written only when both flags are set, because a file that is not an
    // archive needs no declaration of the pdfuaid schema.
    if (archive && accessible) {
        x += "<rdf:Description rdf:about=\"\""
             " xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
             " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\""
             " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n";
        x += "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n";
        x += "<pdfaSchema:schema>PDF/UA identification schema</pdfaSchema:schema>\n";
        x += "<pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>\n";
        x += "<pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>\n";
        x += "<pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n";
        x += "<pdfaProperty:name>part</pdfaProperty:name>\n";
        x += "<pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n";
        x += "<pdfaProperty:category>internal</pdfaProperty:category>\n";
        x += "<pdfaProperty:description>Part of ISO 14289 the file conforms to</pdfaProperty:description>\n";
        x += "</rdf:li></rdf:Seq></pdfaSchema:property>\n";
        x += "</rdf:li></rdf:Bag></pdfaExtension:schemas>\n";
        x += "</rdf:Description>\n";
    }

    x += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    x += "<dc:format>application/pdf</dc:format>\n";
    // Empty texts are left out altogether instead of being written as empty elements; XmlText may
    // still return an empty string when every character is dropped.
    if (!info.Title.empty())
        x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(info.Title) +
             "</rdf:li></rdf:Alt></dc:title>\n";
    if (!info.Author.empty())
        x += "<dc:creator><rdf:Seq><rdf:li>" + XmlText(info.Author) +
             "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!info.Subject.empty())
        x += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(info.Subject) +
             "</rdf:li></rdf:Alt></dc:description>\n";
    x += "</rdf:Description>\n";

    x += "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
    if (!info.Keywords.empty())
        x += "<pdf:Keywords>" + XmlText(info.Keywords) + "</pdf:Keywords>\n";
    if (!info.Producer.empty())
        x += "<pdf:Producer>" + XmlText(info.Producer) + "</pdf:Producer>\n";
    x += "</rdf:Description>\n";

    x += "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
    if (!info.Creator.empty())
        x += "<xmp:CreatorTool>" + XmlText(info.Creator) + "</xmp:CreatorTool>\n";
    // `date` already carries its zone, so both stamps give the local time together with its
    // offset.
    x += "<xmp:CreateDate>" + date + "</xmp:CreateDate>\n";
    x += "<xmp:ModifyDate>" + date + "</xmp:ModifyDate>\n";
    x += "</rdf:Description>\n";

    x += "</rdf:RDF>\n";
    x += "</x:xmpmeta>\n";
    // Room for a later edit in place, as XMP writers leave it.
    for (int i = 0; i < 20; ++i)
        x += std::string(99, ' ') + "\n";
    // The 20 padding lines of 99 spaces plus LF add 2000 bytes before this trailer; "w" marks the
    // packet as writable in place.
    x += "<?xpacket end=\"w\"?>";
    return x;
}

} // namespace cf
