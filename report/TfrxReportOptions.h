// Option groups of a report: engine, preview, printing and report information.
#pragma once

#include "platform/Resources.h"
#include "report/frxEnums.h"

#include <string>

namespace cf {

class TfrxEngineOptions {
public:
    bool ConvertNulls = true;
    bool DoublePass = false;
    int MaxMemSize = 10;
    bool PrintIfEmpty = true;
    TfrxSilentMode NewSilentMode = simMessageBoxes;
    std::string TempDir;
    bool UseFileCache = false;
    bool IgnoreDevByZero = false;
    // Not stored: save the report before each preparation and restore it afterwards.
    bool DestroyForms = true;
};

class TfrxPreviewOptions {
public:
    bool AllowEdit = true;
    TfrxPreviewButtons Buttons{pbPrint, pbLoad,   pbSave,      pbExport, pbZoom,
                               pbFind,  pbOutline, pbPageSetup, pbTools,  pbEdit,
                               pbNavigator, pbExportQuick};
    bool DoubleBuffered = true;
    bool Maximized = true;
    bool MDIChild = false;
    bool Modal = true;
    bool OutlineExpand = true;
    bool OutlineVisible = false;
    int OutlineWidth = 120;
    int PagesInCache = 50;
    bool ShowCaptions = false;
    bool ThumbnailVisible = false;
    double Zoom = 1;
    TfrxZoomMode ZoomMode = zmDefault;
    bool PictureCacheInFile = false;
};

class TfrxPrintOptions {
public:
    int Copies = 1;
    bool Collate = true;
    std::string PageNumbers;
    std::string Printer = frxGet("prDefault");
    TfrxPrintMode PrintMode = pmDefault;
    int PrintOnSheet = 0;
    TfrxPrintPages PrintPages = ppAll;
    bool Reverse = false;
    bool ShowDialog = true;
    // Line of the print splicing settings; kept across preparation.
    std::string SplicingLine;
};

class TfrxReportOptions {
public:
    std::string Name;
    std::string Author;
    std::string Description;
    std::string Password;
    double CreateDate = 0;
    double LastChange = 0;
};

} // namespace cf
