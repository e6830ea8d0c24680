// Report pages: the printable page with paper and margins, and the data page.
#pragma once

#include "platform/Color.h"
#include "report/TfrxComponent.h"
#include "report/TfrxFrame.h"

namespace cf {

class TfrxPage : public TfrxComponent {
public:
    const char* ClassName() const override { return "TfrxPage"; }
};

class TfrxReportPage : public TfrxPage {
public:
    TfrxReportPage();
    const char* ClassName() const override { return "TfrxReportPage"; }

    int PaperSize() const { return m_paperSize; }
    Extended PaperWidth() const { return m_paperWidth; }
    Extended PaperHeight() const { return m_paperHeight; }
    TPrinterOrientation Orientation() const { return m_orientation; }
    // Looks a Windows paper code up (below 256) and sets the paper size from it.
    virtual void SetPaperSize(int code);
    virtual void SetPaperWidth(Extended mm);
    virtual void SetPaperHeight(Extended mm);
    // Swaps width and height when the orientation changes.
    void SetOrientation(TPrinterOrientation v);
    // Margins of 10 mm and the current printer's paper; used for pages made interactively.
    virtual void SetDefaults();

    Extended LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    bool MirrorMargins = false;
    int Columns = 0;
    Extended ColumnWidth = 0;
    std::vector<std::string> ColumnPositions;
    int Bin = 7, BinOtherPages = 7;
    int PageCount = 1;
    TColor Color = clTransparent;
    TfrxFrame Frame;
    TfrxDuplexMode Duplex = dmNone;
    bool EndlessHeight = false, EndlessWidth = false, LargeDesignHeight = false;
    bool PrintIfEmpty = true;
    bool PrintOnPreviousPage = false, ResetPageNumbers = false;
    bool TitleBeforeHeader = true;
    bool BackPictureVisible = true, BackPicturePrintable = true;
    std::string DataSetName, OutlineText;
    std::string OnBeforePrint, OnAfterPrint, OnManualBuild;

private:
    void UpdateSize();

    int m_paperSize = 9;
    Extended m_paperWidth = 210, m_paperHeight = 297;
    TPrinterOrientation m_orientation = poPortrait;
};

class TfrxDataPage : public TfrxPage {
public:
    TfrxDataPage() { SetBounds(0, 0, 1000, 1000); }
    const char* ClassName() const override { return "TfrxDataPage"; }
};

} // namespace cf
