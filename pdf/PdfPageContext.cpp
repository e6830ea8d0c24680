// What a road gets to write one view into the current page.
#include "pdf/PdfPageContext.h"

#include "pdf/PdfDocumentWriter.h"
#include "pdf/TfrxPDFFont.h"

namespace cf {

PdfPageContext::PdfPageContext(PdfDocumentWriter& writer, TfrxDrawText& layout, double pageHeight,
                               double marginShiftX, double marginShiftY, Extended pageLeft,
                               Extended pageTop)
    : m_writer(writer), m_draw{&layout, true, -1, true, pageLeft, pageTop},
      m_pageHeight(pageHeight), m_marginShiftX(marginShiftX), m_marginShiftY(marginShiftY) {}

PdfSink& PdfPageContext::Content() {
    return m_writer.PageContent();
}

std::string PdfPageContext::Color(TColor color) {
    return m_writer.Colors().GetPDFColor(color);
}

TfrxPDFFont& PdfPageContext::Font(const TFont& font) {
    return m_writer.Fonts().Lookup(font);
}

const PdfOptions& PdfPageContext::Options() const {
    return m_writer.Options();
}

bool PdfPageContext::ArchiveOn() const {
    return m_writer.ArchiveOn();
}

} // namespace cf
