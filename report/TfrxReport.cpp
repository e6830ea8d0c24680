// The report: construction, options reset, error box, preview and progress hooks.
#include "report/TfrxReport.h"

#include "platform/Exception.h"
#include "platform/Resources.h"
#include "platform/script/TfsScript.h"
#include "report/DesignStream.h"
#include "report/ObjectCopy.h"
#include "report/TfrxDrawText.h"
#include "report/TfrxEngine.h"
#include "report/TfrxExpressionCache.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"

namespace cf {
namespace {

// The factory is a function-local static, so it is shared by every report and set through
// SetPreviewWindowFactory.
std::function<std::unique_ptr<IPreviewWindow>()>& PreviewWindowFactory() {
    static std::function<std::unique_ptr<IPreviewWindow>()> factory;
    return factory;
}

} // namespace

std::string TfrxErrorList::Text() const {
    std::string out;
    // Every line, the last included, is followed by CR LF.
    for (const auto& line : m_lines) out += line + "\r\n";
    return out;
}

void TfrxErrorList::SetText(const std::string& text) {
    m_lines.clear();
    size_t start = 0;
    // Example: "a\r\n\r\nb" yields "a", "" and "b". A trailing CR LF adds no empty line, because
    // start then reaches the end and the loop stops.
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        m_lines.insert(text.substr(start, end - start));
        start = end + 2;
    }
}

TfrxReport::TfrxReport()
    : m_script(std::make_unique<TfsScript>()),
      m_expressionCache(std::make_unique<TfrxExpressionCache>()),
      m_engine(std::make_unique<TfrxEngine>(*this)),
      m_previewPages(std::make_unique<TfrxPreviewPages>(*this)),
      m_layout(std::make_unique<TfrxDrawText>()), m_timer(TApplication::Instance().CreateTimer()) {
    // The timer ticks every 50 ms but stays disabled until ShowReport starts it.
    m_timer->SetInterval(50);
    m_timer->SetEnabled(false);
    m_timer->OnTimer = [this] { OnTimerTick(); };
    // The script asks the report, through PropertyOf, for the properties of the objects it refers
    // to.
    m_script->SetPropertyResolver(
        [this](void* handle, const std::string& property) { return PropertyOf(handle, property); });
}

TfrxReport::~TfrxReport() {
    // The tick callback is detached before the children go, so a late tick cannot prepare a report
    // that is being destroyed.
    m_timer->OnTimer = nullptr;
    m_timer->SetEnabled(false);
    DestroyChildren();
}

const std::vector<std::string>& TfrxReport::SystemVariables() {
    static const std::vector<std::string> names = {"Date", "Time",   "Page",   "Page#",    "TotalPages",
                                                   "TotalPages#", "Line", "Line#", "CopyName#"};
    return names;
}

std::vector<TfrxPage*> TfrxReport::Pages() const {
    std::vector<TfrxPage*> pages;
    for (TfrxComponent* c : Objects())
        if (auto* page = dynamic_cast<TfrxPage*>(c)) pages.push_back(page);
    return pages;
}

void TfrxReport::Clear() {
    DestroyChildren();
    DataSets.clear();
    Variables.Clear();
    // A freshly constructed report supplies the default value of every property.
    TfrxReport defaults;
    AssignProperties(*this, defaults);
}

void TfrxReport::RestoreFrom(const std::string& saved) {
    // Clear runs first, so the saved design replaces the current contents instead of merging with
    // them.
    Clear();
    ReadDesignInto(saved, *this);
}

void TfrxReport::SetPreviewWindowFactory(std::function<std::unique_ptr<IPreviewWindow>()> f) {
    PreviewWindowFactory() = std::move(f);
}

void TfrxReport::ShowReport(bool clearLastReport) {
    if (clearLastReport) m_previewPages->Clear();
    // With OldStyleProgress the report is prepared before any window opens. Otherwise the timer
    // starts preparation once the preview window's message loop runs.
    if (OldStyleProgress) PrepareReport(false);
    else m_timer->SetEnabled(true);
    if (PreviewWindowFactory()) {
        std::unique_ptr<IPreviewWindow> window = PreviewWindowFactory()();
        window->ShowModal(*this);
    } else if (m_timer->Enabled()) {
        // Without a window there is no message loop to run the timer: its tick runs here.
        OnTimerTick();
    }
    // The timer is disabled whether or not the window or the tick already ran, so no later tick
    // prepares the report again.
    m_timer->SetEnabled(false);
}

void TfrxReport::OnTimerTick() {
    // The timer is disabled first, so one ShowReport prepares the report only once.
    m_timer->SetEnabled(false);
    PrepareReport(false);
}

void TfrxReport::ShowErrors(const std::string& text) {
    switch (EngineOptions.NewSilentMode) {
    case simMessageBoxes:
        TApplication::Instance().MessageBox().Show(text, frxGet("mbError"), MessageIcon::Error,
                                                   MessageButtons::Ok, MessageResult::Ok);
        break;
    case simReThrow: throw Exception(text);
    case simSilent: break;
    }
}

void TfrxReport::InternalOnProgressStart(TfrxProgressType type) {
    if (ProgressListener) ProgressListener->ProgressStart(type, 0);
    // Processing messages after each notification lets a window repaint and react while the report
    // is being prepared.
    TApplication::Instance().ProcessMessages();
}

void TfrxReport::InternalOnProgress(TfrxProgressType type, int value) {
    if (ProgressListener) ProgressListener->Progress(type, value);
    TApplication::Instance().ProcessMessages();
}

void TfrxReport::InternalOnProgressStop(TfrxProgressType type) {
    if (ProgressListener) ProgressListener->ProgressStop(type, 0);
    TApplication::Instance().ProcessMessages();
}

} // namespace cf
