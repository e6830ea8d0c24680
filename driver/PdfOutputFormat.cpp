// The PDF output format: command-line flags from the option table, applied to the data module's
// PDF export.
#include "driver/PdfOutputFormat.h"

#include "driver/Tdm.h"
#include "pdf/crypto/PdfCmsSigner.h"
#include "pdf/PdfExportOptions.h"
#include "pdf/TfrxPDFExport.h"

namespace cf {

PdfOutputFormat::PdfOutputFormat() : m_probe(std::make_unique<TfrxPDFExport>()) {}

PdfOutputFormat::~PdfOutputFormat() = default;

bool PdfOutputFormat::HasFlag(std::string_view flag) const {
    return FindFlag(PdfExportOptions(), flag) != nullptr;
}

bool PdfOutputFormat::FlagTakesValue(std::string_view flag) const {
    const PdfExportOption* option = FindFlag(PdfExportOptions(), flag);
    return option && option->TakesValue();
}

// A flag this format does not have is ignored without an error, so callers test HasFlag before
// they call SetFlag.
void PdfOutputFormat::SetFlag(std::string_view flag, const std::string& value) {
    const PdfExportOption* option = FindFlag(PdfExportOptions(), flag);
    if (!option) return;
    // The setter keeps its own copies of the flag and the value, so it can run again at each
    // Filter after the command line is gone.
    auto set = [option, flag = std::string(flag), value](TfrxPDFExport& pdf) {
        ApplyFlag(*option, flag, value, pdf);
    };
    set(*m_probe); // a value the option does not take raises here, before it is kept
    m_set.push_back(std::move(set));
}

void PdfOutputFormat::Set(std::function<void(TfrxPDFExport&)> set) {
    m_set.push_back(std::move(set));
}

std::string PdfOutputFormat::Conflict() const {
    return PdfOptionConflict(*m_probe);
}

// Runs after the flags, so the signer setter comes after them in m_set; Conflict never sees it.
void PdfOutputFormat::Prepare() {
    if (m_probe->SignFile.empty()) return;
    // The key is loaded once, and every export then shares the same signer object through the
    // shared_ptr.
    std::shared_ptr<const PdfCmsSigner> signer = m_probe->LoadSigner();
    Set([signer](TfrxPDFExport& pdf) { pdf.Signer = signer; });
}

std::string PdfOutputFormat::FlagHelp() const {
    return cf::FlagHelp(PdfExportOptions());
}

// Each stored setter is replayed on each call, in the order it was set, so a later setting of the
// same option wins; the data module's stored options stay wherever nothing was set.
TfrxCustomExportFilter& PdfOutputFormat::Filter(Tdm& dm) {
    TfrxPDFExport& pdf = dm.PdfExport();
    for (const auto& set : m_set)
        set(pdf);
    return pdf;
}

} // namespace cf
