// Benchmarks of the PDF export of the consent form: the whole run from the record file to the
// closed PDF, and the content of the prepared page alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "pdf/PdfDocumentWriter.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "support/GuiApplication.h"

namespace {

// A drive folder with the sample record, used by every benchmark of the process.
const std::filesystem::path& Drive() {
    static const std::filesystem::path drive = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "cf-pdf-bench";
        std::filesystem::create_directories(dir / "FIR");
        std::ofstream(dir / "FIR" / "N", std::ios::binary)
            << "ALFA IFN;Popescu Stefan;01.02.2018\r\n";
        setenv("CONSENTFORM_DRIVE_C", dir.c_str(), 1);
        return dir;
    }();
    return drive;
}

// A tmpfs folder (memory, no disk behind it): a file closed there is not waited for by the disk.
std::filesystem::path TmpfsFolder() {
    return "/dev/shm/cf-pdf-bench-" + std::to_string(::getpid());
}

// The batch front end's run: data module, record, preparation, export to a file in `folder`,
// with the export's options as `options` sets them. Each iteration writes a file of its own:
// rewriting one file would wait in open() for the writeback of the previous iteration's bytes,
// which the run itself never does. The file is synced and renamed as in every run; in a tmpfs
// folder that costs no wait for the disk.
template <class Options>
void RecordToPdf(benchmark::State& state, Options options,
                 const std::filesystem::path& folder = Drive() / "out") {
    cf::test::EnsureGuiApplication();
    Drive();
    const std::filesystem::path& out = folder;
    if (out.parent_path() == "/dev/shm" && !std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no tmpfs folder /dev/shm on this machine");
        return;
    }
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const std::string file = (out / (std::to_string(++iteration) + ".pdf")).string();
        // As the batch front end does: the page prepared from the record is exported.
        const int code = cf::RunConsentForm([&file, &options](cf::Tdm& dm) {
            dm.frxPDFExport1->ShowDialog = false;
            dm.frxPDFExport1->FileName = file;
            options(*dm.frxPDFExport1);
            if (!dm.rp->PreviewPages().Export(dm.frxPDFExport1.get()))
                throw std::runtime_error("the export failed");
        });
        if (code != 0) state.SkipWithError("the record file cannot be opened");
    }
    state.counters["pdf_bytes"] =
        static_cast<double>(std::filesystem::file_size(out / (std::to_string(iteration) + ".pdf")));
    std::filesystem::remove_all(out);
}

// The template's settings: the memos with tags as JPEG pictures.
void BM_RecordToPdf(benchmark::State& state) {
    RecordToPdf(state, [](cf::TfrxPDFExport&) {});
}
BENCHMARK(BM_RecordToPdf)->Unit(benchmark::kMillisecond);

// The same run with the memos with tags written as text (--vector-text).
void BM_RecordToPdfVectorText(benchmark::State& state) {
    RecordToPdf(state, [](cf::TfrxPDFExport& pdf) { pdf.VectorText = true; });
}
BENCHMARK(BM_RecordToPdfVectorText)->Unit(benchmark::kMillisecond);

// The same two runs to a closed file in a tmpfs folder: the work without the wait for the disk.
void BM_RecordToPdfTmpfs(benchmark::State& state) {
    RecordToPdf(
        state, [](cf::TfrxPDFExport&) {}, TmpfsFolder());
}
BENCHMARK(BM_RecordToPdfTmpfs)->Unit(benchmark::kMillisecond);

void BM_RecordToPdfVectorTextTmpfs(benchmark::State& state) {
    RecordToPdf(
        state, [](cf::TfrxPDFExport& pdf) { pdf.VectorText = true; }, TmpfsFolder());
}
BENCHMARK(BM_RecordToPdfVectorTextTmpfs)->Unit(benchmark::kMillisecond);

// As text with the fonts embedded, each a subset (--vector-text --embed-fonts).
void BM_RecordToPdfVectorTextEmbedded(benchmark::State& state) {
    RecordToPdf(state, [](cf::TfrxPDFExport& pdf) {
        pdf.VectorText = true;
        pdf.EmbeddedFonts = true;
    });
}
BENCHMARK(BM_RecordToPdfVectorTextEmbedded)->Unit(benchmark::kMillisecond);

// The page content of the prepared consent page: every view written into the page's stream
// (title as text, two memos drawn and JPEG-encoded). Finishing the document is not timed.
void BM_PageContent(benchmark::State& state) {
    cf::test::EnsureGuiApplication();
    Drive();
    std::unique_ptr<cf::Tdm> dm = cf::Tdm::Create();
    if (!cf::LoadRecord(*dm)) {
        state.SkipWithError("the record file cannot be opened");
        return;
    }
    cf::TfrxPDFExport& pdf = *dm->frxPDFExport1;
    pdf.ShowDialog = false;
    cf::TfrxReportPage* page = dm->rp->PreviewPages().GetPage(0);
    page->SetLeft(page->LeftMargin * cf::fr01cm);
    page->SetTop(page->TopMargin * cf::fr01cm);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        pdf.Stream = &out;
        pdf.Start();
        pdf.StartPage(*page, 0);
        for (cf::TfrxComponent* object : page->Objects()) {
            pdf.ExportObject(*object);
            for (cf::TfrxComponent* child : object->Objects())
                pdf.ExportObject(*child);
        }
        bytes = pdf.Writer().PageContent().Bytes().size();
        state.PauseTiming();
        pdf.FinishPage(*page, 0);
        pdf.Finish();
        pdf.Stream = nullptr;
        state.ResumeTiming();
    }
    state.counters["content_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageContent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
