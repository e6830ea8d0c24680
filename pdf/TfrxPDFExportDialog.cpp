// The PDF export's options dialog run: properties into the controls, the controls back, the save
// dialog.
#include "pdf/TfrxPDFExportDialog.h"

#include "pdf/TfrxPDFExport.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"
#include "platform/Resources.h"
#include "report/TfrxReport.h"

namespace cf {
namespace {

std::function<std::unique_ptr<TfrxPDFExportDialog>()>& DialogFactory() {
    static std::function<std::unique_ptr<TfrxPDFExportDialog>()> factory;
    return factory;
}

void FillControls(const TfrxPDFExport& e, TfrxPDFExportDialog::ControlStates& c) {
    c.OpenCB = e.OpenAfterExport;
    c.CompressedCB = e.Compressed;
    c.EmbeddedCB = e.EmbeddedFonts;
    c.PrintOptCB = e.PrintOptimized;
    c.OutlineCB = e.Outline;
    c.OutlineCBEnabled = e.Outline;
    c.BackgrCB = e.Background;
    c.AllRB = true;
    c.CurPageRB = false;
    c.PageNumbersRB = false;
    if (!e.PageNumbers.empty()) {
        c.PageNumbersE = e.PageNumbers;
        c.AllRB = false;
        c.PageNumbersRB = true;
    }
    c.OwnPassE = e.OwnerPassword;
    c.UserPassE = e.UserPassword;
    const TfrxPDFEncBits flags = e.ProtectionFlags();
    c.PrintCB = flags.Contains(ePrint);
    c.CopyCB = flags.Contains(eCopy);
    c.ModCB = flags.Contains(eModify);
    c.AnnotCB = flags.Contains(eAnnot);
    c.TitleE = e.Title;
    c.AuthorE = e.Author;
    c.SubjectE = e.Subject;
    c.KeywordsE = e.Keywords;
    c.CreatorE = e.Creator;
    c.ProducerE = e.Producer;
    c.PrintScalingCB = e.PrintScaling;
    c.FitWindowCB = e.FitWindow;
    c.HideMenubarCB = e.HideMenubar;
    c.CenterWindowCB = e.CenterWindow;
    c.HideWindowUICB = e.HideWindowUI;
    c.HideToolbarCB = e.HideToolbar;
}

void CopyBack(const TfrxPDFExportDialog::ControlStates& c, TfrxPDFExport& e) {
    e.OwnerPassword = c.OwnPassE;
    e.UserPassword = c.UserPassE;
    TfrxPDFEncBits flags;
    if (c.PrintCB) flags.Include(ePrint);
    if (c.ModCB) flags.Include(eModify);
    if (c.CopyCB) flags.Include(eCopy);
    if (c.AnnotCB) flags.Include(eAnnot);
    e.SetProtectionFlags(flags);
    e.PageNumbers.clear();
    // The flag follows the choice both ways, so choosing "all" after "current page" exports
    // every page again.
    e.CurPage = c.CurPageRB;
    if (!c.CurPageRB && c.PageNumbersRB) e.PageNumbers = c.PageNumbersE;
    e.OpenAfterExport = c.OpenCB;
    e.Compressed = c.CompressedCB;
    e.EmbeddedFonts = c.EmbeddedCB;
    e.PrintOptimized = c.PrintOptCB;
    e.Outline = c.OutlineCB;
    e.Background = c.BackgrCB;
    e.Title = c.TitleE;
    e.Author = c.AuthorE;
    e.Subject = c.SubjectE;
    e.Keywords = c.KeywordsE;
    e.Creator = c.CreatorE;
    e.Producer = c.ProducerE;
    e.PrintScaling = c.PrintScalingCB;
    e.FitWindow = c.FitWindowCB;
    e.HideMenubar = c.HideMenubarCB;
    e.CenterWindow = c.CenterWindowCB;
    e.HideWindowUI = c.HideWindowUICB;
    e.HideToolbar = c.HideToolbarCB;
}

} // namespace

bool TfrxPDFExportDialog::AcceptsPageNumberChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'\b';
}

void TfrxPDFExportDialog::SetFactory(
    std::function<std::unique_ptr<TfrxPDFExportDialog>()> factory) {
    DialogFactory() = std::move(factory);
}

std::unique_ptr<TfrxPDFExportDialog> TfrxPDFExportDialog::Create() {
    return DialogFactory() ? DialogFactory()() : nullptr;
}

TModalResult TfrxPDFExport::ShowModal() {
    if (Title.empty() && Report) Title = AnsiToWide(Report->ReportOptions.Name);
    if (Stream) return mrOk;
    Outline = Report ? Report->PreviewOptions.OutlineVisible : true;

    std::unique_ptr<TfrxPDFExportDialog> dialog = TfrxPDFExportDialog::Create();
    if (!dialog) return mrOk;
    if (SlaveExport) {
        dialog->Controls.OpenCBVisible = false;
        OpenAfterExport = false;
    }
    TfrxPDFExportDialog::SaveDialogSettings& save = dialog->SaveDialog1;
    save.OverwritePrompt = OverwritePrompt;
    save.Filter = frxGet(8707);
    save.DefaultExt = frxGet(8708);
    // A report read from no file has no name to offer, so the name stays empty then.
    if (!FileName.empty()) save.FileName = MapDrivePath(FileName);

    FillControls(*this, dialog->Controls);
    TModalResult result = dialog->ExecuteOptions();
    if (result != mrOk) return mrCancel;

    CopyBack(dialog->Controls, *this);
    if (!SlaveExport) {
        if (!DefaultPath.empty()) save.InitialDir = MapDrivePath(DefaultPath);
        if (dialog->ExecuteSave())
            FileName = save.FileName;
        else
            result = mrCancel;
    }
    return result;
}

} // namespace cf
