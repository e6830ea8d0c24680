// Loading the data module from its stored design.
#include "driver/Tdm.h"

#include "driver/ConsentTemplate.h"
#include "platform/Exception.h"
#include "report/ClassRegistry.h"
#include "report/DesignStream.h"

namespace cf {

void RegisterPDFExportClass(ClassRegistry& registry);

// The static's initializer runs only on the first call; later calls find it already done.
void RegisterDriverClasses() {
    static const bool done = [] {
        ClassRegistry& r = ClassRegistry::Instance();
        // The PDF export class is registered before Tdm.
        RegisterPDFExportClass(r);
        ClassInfo& info = r.Register<Tdm>("Tdm", "");
        // Each Add links a property name in the stored design to its getter and setter; the
        // integer properties are narrowed to int when they are read.
        info.Add<Tdm>(
            "OldCreateOrder", [](const Tdm& o) { return DesignValue::Boolean(o.OldCreateOrder); },
            [](Tdm& o, const DesignValue& v) { o.OldCreateOrder = v.AsBool(); });
        info.Add<Tdm>(
            "Left", [](const Tdm& o) { return DesignValue::Integer(o.Left); },
            [](Tdm& o, const DesignValue& v) { o.Left = static_cast<int>(v.AsInteger()); });
        info.Add<Tdm>(
            "Top", [](const Tdm& o) { return DesignValue::Integer(o.Top); },
            [](Tdm& o, const DesignValue& v) { o.Top = static_cast<int>(v.AsInteger()); });
        info.Add<Tdm>(
            "Height", [](const Tdm& o) { return DesignValue::Integer(o.Height); },
            [](Tdm& o, const DesignValue& v) { o.Height = static_cast<int>(v.AsInteger()); });
        info.Add<Tdm>(
            "Width", [](const Tdm& o) { return DesignValue::Integer(o.Width); },
            [](Tdm& o, const DesignValue& v) { o.Width = static_cast<int>(v.AsInteger()); });
        return true;
    }();
    (void)done;
}

// Reset order matters: the report is destroyed before the export, because the report may still use
// the export.
Tdm::~Tdm() {
    // The report goes first: it may still refer to the export while a preview is open.
    rp.reset();
    frxPDFExport1.reset();
}

// The report comes before the export, and a missing child is left out.
std::vector<TPersistentObject*> Tdm::DesignChildren() const {
    std::vector<TPersistentObject*> out;
    if (rp) out.push_back(rp.get());
    if (frxPDFExport1) out.push_back(frxPDFExport1.get());
    return out;
}

// Only the first report and the first PDF export become rp and frxPDFExport1; a second one of
// either kind, or any other child, goes to the base class. Ownership moves by release and then
// reset, so the object is never owned twice.
void Tdm::AddDesignChild(std::unique_ptr<TPersistentObject> child) {
    if (auto* report = dynamic_cast<TfrxReport*>(child.get()); report && !rp) {
        child.release();
        rp.reset(report);
    } else if (auto* pdf = dynamic_cast<TfrxPDFExport*>(child.get()); pdf && !frxPDFExport1) {
        child.release();
        frxPDFExport1.reset(pdf);
    } else {
        TPersistentObject::AddDesignChild(std::move(child));
    }
}

// If the design is not a Tdm with both children, the exception leaves the object in its
// unique_ptr, which frees it; release comes only after the checks pass.
std::unique_ptr<Tdm> Tdm::Create() {
    RegisterDriverClasses();
    std::unique_ptr<TPersistentObject> object = ReadDesign(ConsentTemplateDesign());
    auto* dm = dynamic_cast<Tdm*>(object.get());
    if (!dm || !dm->rp || !dm->frxPDFExport1)
        throw Exception("The consent form's design does not hold a report and a PDF export");
    object.release();
    return std::unique_ptr<Tdm>(dm);
}

} // namespace cf
