// Stored properties of the PDF export component.
#include "pdf/TfrxPDFExport.h"

#include "platform/CodePage.h"
#include "report/ClassRegistry.h"
#include "report/PropertyHelpers.h"

namespace cf {

#define CF_EXPORT_BOOL(P)                                                                          \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Boolean(o.P); },                                  \
        [](C& o, const DesignValue& v) { o.P = v.AsBool(); })
#define CF_EXPORT_BYTES(P)                                                                         \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Bytes(o.P); },                                    \
        [](C& o, const DesignValue& v) { o.P = v.AsBytes(); })
#define CF_EXPORT_WIDE(P)                                                                          \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Bytes(WideToAnsi(o.P)); },                        \
        [](C& o, const DesignValue& v) { o.P = v.AsWide(); })

void RegisterPDFExportClass(ClassRegistry& registry) {
    using C = TfrxPDFExport;
    ClassInfo& info = registry.Register<C>("TfrxPDFExport", "");
    CF_EXPORT_BOOL(ShowDialog);
    CF_EXPORT_BYTES(FileName);
    CF_EXPORT_BOOL(ExportNotPrintable);
    CF_EXPORT_BOOL(UseFileCache);
    CF_EXPORT_BYTES(DefaultPath);
    CF_EXPORT_BOOL(ShowProgress);
    CF_EXPORT_BOOL(OverwritePrompt);
    CF_EXPORT_BOOL(DataOnly);
    CF_EXPORT_BOOL(Compressed);
    CF_EXPORT_BOOL(EmbeddedFonts);
    CF_EXPORT_BOOL(EmbedFontsIfProtected);
    CF_EXPORT_BOOL(OpenAfterExport);
    CF_EXPORT_BOOL(PrintOptimized);
    CF_EXPORT_BOOL(Outline);
    CF_EXPORT_BOOL(Background);
    CF_EXPORT_BOOL(HTMLTags);
    CF_EXPORT_WIDE(Title);
    CF_EXPORT_WIDE(Author);
    CF_EXPORT_WIDE(Subject);
    CF_EXPORT_WIDE(Keywords);
    CF_EXPORT_WIDE(Creator);
    CF_EXPORT_WIDE(Producer);
    CF_EXPORT_BYTES(OwnerPassword);
    CF_EXPORT_BYTES(UserPassword);
    static const EnumNames encNames{{"ePrint", "eModify", "eCopy", "eAnnot"}};
    info.Add<C>(
        "ProtectionFlags", [](const C& o) { return SetValue(encNames, o.ProtectionFlags()); },
        [](C& o, const DesignValue& v) { o.SetProtectionFlags(SetFrom<TfrxPDFEncBit>(encNames, v)); });
    CF_EXPORT_BOOL(HideToolbar);
    CF_EXPORT_BOOL(HideMenubar);
    CF_EXPORT_BOOL(HideWindowUI);
    CF_EXPORT_BOOL(FitWindow);
    CF_EXPORT_BOOL(CenterWindow);
    CF_EXPORT_BOOL(PrintScaling);
    // Design-time position of the component; no effect at run time.
    info.Add<C>(
        "Left", [](const C&) { return DesignValue::Integer(0); }, [](C&, const DesignValue& v) { (void)v.AsInteger(); });
    info.Add<C>(
        "Top", [](const C&) { return DesignValue::Integer(0); }, [](C&, const DesignValue& v) { (void)v.AsInteger(); });
}

} // namespace cf
