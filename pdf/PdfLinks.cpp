// Link annotations of views: URIs written at once, links into the document when it is finished.
#include "pdf/TfrxPDFExport.h"

#include <charconv>

#include "pdf/PdfFormat.h"
#include "pdf/PdfPageContent.h"
#include "pdf/PdfProtection.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

namespace cf {
namespace {

// A whole number as the framework's StrToInt reads it; anything else raises its error.
int PageNumberOf(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        throw Exception("'" + text + "' is not a valid integer value");
    return value;
}

} // namespace

void TfrxPDFExport::AddLink(const std::string& url, const std::string& rect) {
    if (url.empty()) return;
    if (url[0] == '#' || url[0] == '@') {
        int page = 0;
        Extended top = 0;
        if (url[0] == '#') {
            const TfrxPreviewPages::AnchorItem* anchor =
                Report ? Report->PreviewPages().FindAnchor(url.substr(1)) : nullptr;
            if (!anchor) return;
            page = anchor->Page;
            top = anchor->Top;
        } else {
            page = PageNumberOf(url.substr(1)) - 1;
        }
        // The target page's object may not be numbered yet: the annotation gets its number
        // now and is written by Finish, when every page object is known.
        const int a = UpdateXRef();
        m_pageAnnots.Write(IntToStr(a) + " 0 R \r\n");
        m_pendingLinks.push_back(PendingLink{a, page, PdfY(*this, top), rect});
        return;
    }

    const int a = UpdateXRef();
    m_pageAnnots.Write(ObjNumberRef(a) + "\r\n");
    // An encrypted document's strings are encrypted too, or readers would decrypt the plain
    // address into garbage.
    const std::string uri =
        m_encryptionOn ? m_protection.EncryptString(url, a) : PdfString(AnsiToWide(url));
    WriteLn(ObjNumber(a));
    WriteLn("<<");
    WriteLn("/Subtype /Link");
    WriteLn("/Rect [" + rect + "]");
    if (m_archiveOn) WriteLn("/F 4"); // printed, as archive files want every annotation
    WriteLn("/BS << /W 0 >>");
    WriteLn("/A <<");
    WriteLn("/URI " + uri);
    WriteLn("/Type /Action");
    WriteLn("/S /URI");
    WriteLn(">>");
    WriteLn(">>");
    WriteLn("endobj");
}

void TfrxPDFExport::WritePendingLinks() {
    for (const PendingLink& link : m_pendingLinks) {
        m_xref.SetOffset(link.Number, OutputStream().Position());
        std::string object = IntToStr(link.Number) + " 0 obj\n<< /Type /Annot\n/Subtype /Link\n" +
                             "/Rect [" + link.Rect + "]\n/Border [16 16 0]\n" +
                             (m_archiveOn ? "/F 4\n" : "");
        // The destination names the target page's object; a page that was not exported
        // leaves the link without a destination.
        for (std::size_t slot = 0; slot < m_pageTable.size() && slot < m_pageObjects.size();
             ++slot) {
            if (m_pageTable[slot]->PageIndex != link.TargetPage) continue;
            object += "/Dest [" + m_pageObjects[slot] + " 0 R /XYZ null " + frFloat2Str(link.Top) +
                      " null]\n";
            break;
        }
        object += ">>\nendobj\r\n";
        Write(object);
    }
    m_pendingLinks.clear();
}

} // namespace cf
