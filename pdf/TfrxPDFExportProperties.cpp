// Stored properties of the PDF export component.
#include "pdf/TfrxPDFExport.h"

#include "pdf/PdfExportOptions.h"
#include "report/ClassRegistry.h"
#include "report/PropertyHelpers.h"

namespace cf {

// Registers property P under its own name, stringized from the member: the getter wraps the member
// as a Boolean design value and the setter reads it back with AsBool. It relies on C and info
// being in scope where it is used.
#define CF_EXPORT_BOOL(P)                                                                          \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Boolean(o.P); },                                  \
        [](C& o, const DesignValue& v) { o.P = v.AsBool(); })
// Same as CF_EXPORT_BOOL, but for the 8-bit text members (FileName, DefaultPath), which are
// carried as Bytes.
#define CF_EXPORT_BYTES(P)                                                                         \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Bytes(o.P); },                                    \
        [](C& o, const DesignValue& v) { o.P = v.AsBytes(); })

void RegisterPDFExportClass(ClassRegistry& registry) {
    using C = TfrxPDFExport;
    // Registered under the same name that ClassName returns.
    ClassInfo& info = registry.Register<C>("TfrxPDFExport", "");
    CF_EXPORT_BOOL(ShowDialog);
    CF_EXPORT_BYTES(FileName);
    CF_EXPORT_BOOL(ExportNotPrintable);
    CF_EXPORT_BOOL(UseFileCache);
    CF_EXPORT_BYTES(DefaultPath);
    CF_EXPORT_BOOL(ShowProgress);
    CF_EXPORT_BOOL(OverwritePrompt);
    CF_EXPORT_BOOL(DataOnly);
    // The shared PDF options come after the filter's own properties.
    RegisterPdfExportOptions(info, PdfExportOptions());
    // Design-time position of the component; no effect at run time.
    info.Add<C>(
        "Left", [](const C&) { return DesignValue::Integer(0); },
        [](C&, const DesignValue& v) { (void)v.AsInteger(); });
    // Like Left, Top always reads as 0; its setter converts the stored value to an integer and
    // then keeps nothing.
    info.Add<C>(
        "Top", [](const C&) { return DesignValue::Integer(0); },
        [](C&, const DesignValue& v) { (void)v.AsInteger(); });
}

} // namespace cf
