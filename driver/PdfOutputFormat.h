// The PDF output format: the options of PdfExportOptions.def, set on the data module's PDF export.
#pragma once

#include "driver/OutputFormat.h"

#include <functional>
#include <vector>

namespace cf {

class TfrxPDFExport;

class PdfOutputFormat : public OutputFormat {
public:
    PdfOutputFormat();
    ~PdfOutputFormat() override;

    const char* Name() const override { return "pdf"; }
    const char* Extension() const override { return ".pdf"; }
    bool HasFlag(std::string_view flag) const override;
    bool FlagTakesValue(std::string_view flag) const override;
    void SetFlag(std::string_view flag, const std::string& value) override;
    std::string Conflict() const override;
    // Loads the key that seals the files (SignFile), once for every record and worker.
    void Prepare() override;
    std::string FlagHelp() const override;
    // The data module's own PDF export (frxPDFExport1), its stored options overlaid with the
    // options set here, in the order they were set.
    TfrxCustomExportFilter& Filter(Tdm& dm) override;

    // Sets options in code (a program's or a test's): `set` runs on the export at each Filter,
    // after the options set before it. Conflict does not see it.
    void Set(std::function<void(TfrxPDFExport&)> set);

private:
    // The options as set; the flags' are also set on the probe, which answers Conflict.
    std::vector<std::function<void(TfrxPDFExport&)>> m_set;
    std::unique_ptr<TfrxPDFExport> m_probe;
};

} // namespace cf
