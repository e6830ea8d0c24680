// What a road gets to write one view into the current page.
#include "pdf/PdfPageContext.h"

#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfStructure.h"
#include "pdf/TfrxPDFFont.h"

namespace cf {

PdfPageContext::PdfPageContext(PdfDocumentWriter& writer, TfrxDrawText& layout, double pageHeight,
                               double marginShiftX, double marginShiftY, Extended pageLeft,
                               Extended pageTop)
    : m_writer(writer), m_draw{&layout, true, -1, true, pageLeft, pageTop},
      m_pageHeight(pageHeight), m_marginShiftX(marginShiftX), m_marginShiftY(marginShiftY),
      m_structure(writer.Structure()) {}

PdfSink& PdfPageContext::Content() {
    return m_writer.PageContent();
}

std::string PdfPageContext::Color(TColor color) {
    return m_writer.Colors().GetPDFColor(color);
}

TfrxPDFFont& PdfPageContext::Font(const TFont& font) {
    return m_writer.Fonts().Lookup(font);
}

TfrxPDFFont& PdfPageContext::FontOfFace(const ResolvedFont& face) {
    return m_writer.Fonts().LookupFace(face);
}

const PdfOptions& PdfPageContext::Options() const {
    return m_writer.Options();
}

bool PdfPageContext::ArchiveOn() const {
    return m_writer.ArchiveOn();
}

void PdfPageContext::MarkArtifact() {
    // Returns when the page is untagged or an artifact is already open. Otherwise it first closes
    // any open content sequence, so marks never nest inside one another.
    if (!m_structure || m_mark == Mark::Artifact) return;
    EndMark();
    m_writer.PageContent().WriteLn("/Artifact BMC");
    m_mark = Mark::Artifact;
}

void PdfPageContext::MarkContent(int element) {
    // A content mark for the same element stays open. Another element closes the open sequence and
    // starts one with a fresh MCID. For example, MarkContent(3) twice writes one BDC, while
    // MarkContent(3) then MarkContent(4) writes BDC, EMC, BDC.
    if (!m_structure || (m_mark == Mark::Content && m_markElement == element)) return;
    EndMark();
    // An MCID is drawn only here, once per new sequence and after the old one is closed, so each
    // BDC on the page gets its own number.
    const int mcid = m_structure->NewMcid(element);
    m_writer.PageContent().WriteLn(std::string("/") + m_structure->TypeName(element) +
                                   " << /MCID " + IntToStr(mcid) + " >> BDC");
    m_mark = Mark::Content;
    m_markElement = element;
}

void PdfPageContext::EndMark() {
    // With nothing open this writes nothing, so a road may call it before any "Q", "ET" or "q"
    // without tracking what it opened.
    if (m_mark == Mark::None) return;
    m_writer.PageContent().WriteLn("EMC");
    m_mark = Mark::None;
    m_markElement = -1;
}

} // namespace cf
