// The PDF export filter: opens the file and drives the document writer through the pages.
#include "pdf/TfrxPDFExport.h"

#include "pdf/IShellOpener.h"
#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfExportOptions.h"
#include "pdf/PdfFileSink.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfPath.h"
#include "pdf/PdfSignature.h"
#include "pdf/PdfStreamSink.h"
#include "pdf/PdfUnits.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"
#include "platform/RandomBytes.h"
#include "report/TfrxDrawText.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"
#include "report/TfrxView.h"

namespace cf {

namespace {

// One opener shared by every filter, held in a function-local static; SetShellOpener replaces it,
// and Finish opens the file only while one is set.
std::unique_ptr<IShellOpener>& ShellOpener() {
    static std::unique_ptr<IShellOpener> opener;
    return opener;
}

// A backslash, slash or colon means the name already carries a folder or drive, so Start leaves it
// alone; a bare name such as "out.pdf" gets DefaultPath in front.
bool HasDirectoryPart(const std::string& fileName) {
    return fileName.find_first_of("\\/:") != std::string::npos;
}

// Recursive copy into the writer's outline form, keeping each item's text, page, top and children
// in order; the depth of the recursion follows the nesting of the outline.
std::vector<PdfOutlineItem> OutlineOf(const std::vector<TfrxPreviewPages::OutlineItem>& items) {
    std::vector<PdfOutlineItem> out;
    out.reserve(items.size());
    for (const auto& item : items)
        out.push_back(PdfOutlineItem{item.Text, item.Page, item.Top, OutlineOf(item.Children)});
    return out;
}

} // namespace

TfrxPDFExport::TfrxPDFExport() : m_layout(std::make_unique<TfrxDrawText>()) {}

// Destroying the filter mid-export releases everything through CloseOutput without finishing the
// document.
TfrxPDFExport::~TfrxPDFExport() {
    CloseOutput();
}

std::string TfrxPDFExport::GetDescription() {
    return "PDF file";
}

void TfrxPDFExport::SetShellOpener(std::unique_ptr<IShellOpener> opener) {
    ShellOpener() = std::move(opener);
}

// Valid only from Start until Finish or CloseOutput; it throws rather than handing back a null
// writer.
PdfDocumentWriter& TfrxPDFExport::Writer() {
    if (!m_writer) throw Exception("The PDF export has no open document");
    return *m_writer;
}

// Valid only between StartPage and FinishPage.
PdfPageContext& TfrxPDFExport::Page() {
    if (!m_page) throw Exception("The PDF export has no open page");
    return *m_page;
}

// A set FixedGuid gives the same identifier on every run. Otherwise the 16 random bytes become 32
// uppercase hex digits split 8-4-4-4-12 by dashes before bytes 4, 6, 8 and 10, in braces: 38
// characters in all.
std::string TfrxPDFExport::GetID() {
    if (!FixedGuid.empty()) return FixedGuid;
    std::uint8_t bytes[16];
    RandomBytes(bytes, sizeof bytes);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0xF]);
    }
    out.push_back('}');
    return out;
}

// The file sink is told to abandon before it is released; a caller's stream gets no such call.
void TfrxPDFExport::Abandon() noexcept {
    if (m_file) m_file->Abandon();
    CloseOutput();
}

void TfrxPDFExport::CloseOutput() noexcept {
    // The page context was built on the writer, so it goes first and never outlives it.
    m_page.reset();
    m_writer.reset();
    m_signature.reset();
    m_sealBuffer.reset();
    m_signer.reset();
    m_sealWidget = 0;
    m_callerStream.reset(); // the caller's stream stays open
    m_file.reset();         // drops an unfinished file, keeping the one it would replace
}

std::vector<PdfOutlineItem> TfrxPDFExport::OutlineItems() const {
    if (!Report) return {};
    return OutlineOf(Report->PreviewPages().Outline);
}

bool TfrxPDFExport::Start() {
    // No file name and no stream means nothing to write to: false, and nothing is thrown.
    if (FileName.empty() && !Stream) return false;
    if (!FileName.empty() && !HasDirectoryPart(FileName) && !DefaultPath.empty())
        FileName = DefaultPath + "\\" + FileName;

    // These checks come before CloseOutput, so a rejected setup throws without touching the output
    // of an earlier run.
    if (PDFA && EncryptionOn()) throw Exception("A PDF/A file cannot be protected by a password");
    if (std::string problem = ArchiveInfoProblem(*this); !problem.empty()) {
        problem[0] = 'A';
        throw Exception(problem);
    }

    CloseOutput();
    if (!SignFile.empty()) PrepareSignature();
    PdfSink* sink = nullptr;
    std::int64_t startOffset = 0;
    // When sealing, the content goes to the seal buffer instead of the stream. Offsets count from
    // the stream's position at the start; a negative tellp counts as 0.
    if (Stream) {
        const auto at = Stream->tellp();
        m_callerStream = std::make_unique<PdfStreamSink>(*Stream);
        sink = m_sealBuffer ? static_cast<PdfSink*>(m_sealBuffer.get()) : m_callerStream.get();
        startOffset = at > 0 ? std::int64_t(at) : 0;
    } else {
        // Creation errors are raised again with FileName as the user gave it, not the mapped path.
        try {
            const std::string path = MapDrivePath(FileName);
            m_file = SinkFactory ? SinkFactory(path) : std::make_unique<PdfFileSink>(path);
        } catch (const CannotCreateFile& e) {
            throw CannotCreateFile(FileName, e.Reason);
        } catch (const Exception&) {
            throw Exception("Cannot create file " + FileName);
        }
        sink = m_file.get();
        // A seal must be patched into the written file, which needs a patchable sink.
        if (m_signature && !dynamic_cast<PdfPatchableSink*>(sink))
            throw Exception("A sealed file cannot be written to " + FileName);
    }
    // A protected run keeps its settings on the filter: an empty owner password becomes the
    // user password, and the fonts are embedded as EmbedFontsIfProtected says.
    if (EncryptionOn()) {
        if (OwnerPassword.empty()) OwnerPassword = UserPassword;
        EmbeddedFonts = EmbedFontsIfProtected;
    }
    m_writer = std::make_unique<PdfDocumentWriter>(*sink, startOffset, *this, GetID(), FixedTime);
    m_documentID = m_writer->DocumentID();
    return true;
}

void TfrxPDFExport::StartPage(TfrxReportPage& page, int index) {
    PdfDocumentWriter& writer = Writer();
    // Page pixels become points at 0.75 each: a page 794 pixels wide is 595.5 points.
    const double width = page.Width() * kPointsPerPixel;
    const double height = page.Height() * kPointsPerPixel;
    writer.BeginPage(width, height, index);
    if (m_signature && m_sealWidget == 0) ReserveSealWidget();
    // The views lie on paper with the page's origin at its margins (the right one on the even
    // pages of mirrored margins).
    const bool mirrored = page.MirrorMargins && index % 2 == 1;
    m_page = std::make_unique<PdfPageContext>(
        writer, *m_layout, height, page.LeftMargin * 0.05, page.TopMargin * 0.05,
        (mirrored ? page.RightMargin : page.LeftMargin) * fr01cm, page.TopMargin * fr01cm);
    // The page colour fills the area inside the margins, converted from millimetres, marked as an
    // artifact.
    if (page.Color != clTransparent) {
        m_page->MarkArtifact();
        writer.PageContent().Write(PdfFillRect(page.LeftMargin * kPointsPerMm,
                                               page.BottomMargin * kPointsPerMm,
                                               width - page.RightMargin * kPointsPerMm,
                                               height - page.TopMargin * kPointsPerMm, page.Color));
        m_page->EndMark();
    }
}

void TfrxPDFExport::ExportObject(TfrxComponent& c) {
    // Components that are not views are skipped; views that are not printable go out only with
    // ExportNotPrintable.
    auto* view = dynamic_cast<TfrxView*>(&c);
    if (view && (ExportNotPrintable || view->Printable)) AddObject(*view);
}

void TfrxPDFExport::FinishPage(TfrxReportPage& /*page*/, int /*index*/) {
    // The page context is dropped before the writer closes the page it writes into.
    m_page.reset();
    Writer().FinishPage();
}

void TfrxPDFExport::Finish() {
    if (!m_writer) return;
    try {
        m_page.reset();
        // The seal objects must be written before the writer's Finish, and the output sealed only
        // after it.
        if (m_signature) WriteSealObjects();
        m_writer->Finish(OutlineItems());
        if (m_signature) SealOutput();
        m_writer.reset();
        // Taken before CloseOutput clears m_file, so only a file this filter created is opened
        // afterwards.
        const bool ownFile = m_file != nullptr;
        // A write error on closing is reported, not lost.
        if (m_file) m_file->Finish();
        if (m_callerStream) m_callerStream->Finish();
        CloseOutput();
        if (ownFile && OpenAfterExport && ShellOpener())
            ShellOpener()->Open(MapDrivePath(FileName));
    } catch (...) {
        // Whatever fails, the output is released before the error passes on to the caller.
        CloseOutput();
        throw;
    }
}

} // namespace cf
