// The data module of the consent form: the report rp and the PDF export frxPDFExport1.
#pragma once

#include "pdf/TfrxPDFExport.h"
#include "report/TfrxReport.h"

#include <memory>

namespace cf {

class Tdm : public TPersistentObject {
public:
    Tdm() = default;
    ~Tdm() override;
    const char* ClassName() const override { return "Tdm"; }
    std::string ComponentName() const override { return Name; }
    void SetComponentName(const std::string& name) override { Name = name; }
    std::vector<TPersistentObject*> DesignChildren() const override;
    void AddDesignChild(std::unique_ptr<TPersistentObject> child) override;

    // Creates the data module from the consent form's stored design.
    static std::unique_ptr<Tdm> Create();

    std::string Name;
    bool OldCreateOrder = false;
    int Left = 0, Top = 0, Height = 0, Width = 0; // design-time position only

    // The report and the PDF export. The members keep their names in the stored design; both
    // are always there once Create has made the data module.
    TfrxReport& Report() const { return *rp; }
    TfrxPDFExport& PdfExport() const { return *frxPDFExport1; }

    std::unique_ptr<TfrxReport> rp;
    std::unique_ptr<TfrxPDFExport> frxPDFExport1;
};

// Registers Tdm and the export classes for stored designs (done once).
void RegisterDriverClasses();

} // namespace cf
