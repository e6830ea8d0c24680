// The report: pages, variables, script, options, and the preparation into prepared pages.
#pragma once

#include "platform/Application.h"
#include "report/TfrxComponent.h"
#include "report/TfrxReportOptions.h"
#include "report/TfrxVariables.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

class TfrxCustomMemoView;
class TfrxDrawText;
class TfrxEngine;
class TfrxExpressionCache;
class TfrxPreviewPages;
class TfrxReportPage;
class TfrxView;
class TfsScript;

// The modal preview window, provided by the GUI; ShowModal returns when it is closed.
class IPreviewWindow {
public:
    virtual ~IPreviewWindow() = default;
    virtual void ShowModal(TfrxReport& report) = 0;
};

enum class TfrxProgressType { ptRunning, ptExporting, ptPrinting };

// Receives the report's progress notifications (the preview window, the progress window).
class IProgressListener {
public:
    virtual ~IProgressListener() = default;
    virtual void ProgressStart(TfrxProgressType type, int value) = 0;
    virtual void Progress(TfrxProgressType type, int value) = 0;
    virtual void ProgressStop(TfrxProgressType type, int value) = 0;
    // The engine could not start (a design it cannot run): an open preview closes once the
    // run has ended.
    virtual void EngineStartFailed() {}
};

// A sorted list of message lines that drops a line equal to one already listed.
class TfrxErrorList {
public:
    void Add(const std::string& line) { m_lines.insert(line); }
    void Clear() { m_lines.clear(); }
    bool Empty() const { return m_lines.empty(); }
    size_t Count() const { return m_lines.size(); }
    // The lines, each followed by CR LF.
    std::string Text() const;
    void SetText(const std::string& text);
    std::vector<std::string> Lines() const { return {m_lines.begin(), m_lines.end()}; }

private:
    std::set<std::string> m_lines;
};

class TfrxReport : public TfrxComponent {
public:
    TfrxReport();
    ~TfrxReport() override;
    const char* ClassName() const override { return "TfrxReport"; }

    std::string Version = "4.12.2";
    std::string ScriptLanguage = "PascalScript";
    std::vector<std::string> ScriptText{"begin", "", "end."};
    TfrxVariables Variables;
    std::string IniFile = "\\Software\\ReportPack";
    bool ShowProgress = true;
    bool OldStyleProgress = false;
    bool StoreInDFM = true;
    bool DotMatrixReport = false;
    TfrxEngineOptions EngineOptions;
    TfrxPreviewOptions PreviewOptions;
    TfrxPrintOptions PrintOptions;
    TfrxReportOptions ReportOptions;
    // Names of the report's data sets; the report has none of its own.
    std::vector<std::string> DataSets;

    // System variable names, in lookup order.
    static const std::vector<std::string>& SystemVariables();

    std::vector<TfrxPage*> Pages() const;
    int PagesCount() const { return static_cast<int>(Pages().size()); }

    // Prepares the report into the prepared-page store; true when it ran without errors.
    bool PrepareReport(bool clearLastReport = true);
    // Shows the prepared report in the preview window (modal), preparing it again inside.
    void ShowReport(bool clearLastReport = true);
    // Empties pages, data sets, variables and styles; resets options, script and language.
    void Clear() override;

    // Evaluates an expression (lookup of values first, then the script).
    Variant Calc(const std::string& expression);
    // Expression substitution in a memo's text, and in a view's TagStr/URL.
    void SubstituteMemo(TfrxCustomMemoView& memo);
    // Adds an error for every letter of a value that no installed font has (naming it U+XXXX).
    void CheckLetters(const TfrxCustomMemoView& memo, std::u16string_view value);
    std::string ExpandExpressionsAnsi(const std::string& text, TfrxView* view);

    TfrxPreviewPages& PreviewPages() { return *m_previewPages; }
    // The layout engine of the report's memos, for preparing and drawing them.
    TfrxDrawText& Layout() { return *m_layout; }
    TfrxEngine& Engine() { return *m_engine; }
    TfrxExpressionCache& ExpressionCache() { return *m_expressionCache; }
    TfsScript& Script() { return *m_script; }
    TfrxErrorList& Errors() { return m_errors; }

    bool Terminated = false;
    // Name of the object being processed; prefixes expression errors.
    std::string CurObject;
    TfrxView* CurrentView() const { return m_currentView; }
    void SetCurrentView(TfrxView* view) { m_currentView = view; }

    // Set while a preparation runs.
    bool Preparing() const { return m_preparing; }

    // The GUI installs the preview window; without one ShowReport prepares and returns.
    static void SetPreviewWindowFactory(std::function<std::unique_ptr<IPreviewWindow>()> f);
    // The listener that receives progress (set by an open preview or progress window).
    IProgressListener* ProgressListener = nullptr;
    virtual void InternalOnProgressStart(TfrxProgressType type);
    virtual void InternalOnProgress(TfrxProgressType type, int value);
    virtual void InternalOnProgressStop(TfrxProgressType type);

    // The report's timer: its tick prepares the report (started by ShowReport).
    ITimer& Timer() { return *m_timer; }

    // Shows the error box for a preparation or an export, as NewSilentMode says.
    void ShowErrors(const std::string& text);

private:
    bool PrepareScript();
    void OnTimerTick();
    bool LookupValue(const std::string& name, Variant& value);
    std::u16string ComputeReplacement(TfrxCustomMemoView& memo, const std::u16string& expression);
    std::optional<Variant> PropertyOf(void* handle, const std::string& property);
    void RestoreFrom(const std::string& saved);

    std::unique_ptr<TfsScript> m_script;
    std::unique_ptr<TfrxExpressionCache> m_expressionCache;
    std::unique_ptr<TfrxEngine> m_engine;
    std::unique_ptr<TfrxPreviewPages> m_previewPages;
    std::unique_ptr<TfrxDrawText> m_layout;
    std::unique_ptr<ITimer> m_timer;
    TfrxErrorList m_errors;
    TfrxView* m_currentView = nullptr;
    bool m_preparing = false;
    int m_lookupDepth = 0;
    friend class TfrxEngine;
};

} // namespace cf
