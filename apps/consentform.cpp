// The program a fund's application starts: record file to prepared consent page in a preview.
// It takes no arguments and writes nothing to the console but the one line that says it has no
// display (none named, or one it cannot reach) and why. Exit code 0 after the preview is closed,
// 1 when the record file cannot be opened or there is no display, 2 when the run ended on an error that nothing below caught (the error box
// has shown it).
//
// For tests: with CONSENTFORM_CLOSE_PREVIEW=1 in the environment the preview closes itself
// once the preparation inside it has finished and the page has been painted, and with
// CONSENTFORM_PREVIEW_SHOT=<file.png> it leaves a picture of the window there first.
#include "driver/ConsentRun.h"
#include "preview/GuiServices.h"
#include "preview/TopLevelErrors.h"
#include "platform/qt/QtBitmap.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

// What the platform layer said first while the application object was being made.
QString& PlatformWords() {
    static QString words;
    return words;
}

// While the application object is made: the platform layer's words are kept, and a fatal
// error (no display server to reach, a dead Wayland socket, a platform that does not exist)
// ends the run with a line that says why, instead of an abort with no word.
void Starting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool platform = context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if (type != QtFatalMsg) {
        // The first word of the platform layer is the cause ("could not connect to display");
        // what follows is the plugin giving up.
        if (platform && PlatformWords().isEmpty()) PlatformWords() = message;
        return;
    }
    QString why = PlatformWords().isEmpty() ? message : PlatformWords();
    why = why.simplified();
    auto shown = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(name) + "=" + (value ? value : "");
    };
    std::fprintf(stderr, "consentform: no display to show the form on: %s (%s, %s, %s)\n",
                 why.toLocal8Bit().constData(), shown("DISPLAY").c_str(),
                 shown("WAYLAND_DISPLAY").c_str(), shown("QT_QPA_PLATFORM").c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

int main(int argc, char** argv) {
    // Without a display the GUI library would abort the process with no word; the preview
    // needs one, so say so before anything else.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fputs("consentform: no display to show the form on (set DISPLAY or "
                   "WAYLAND_DISPLAY)\n",
                   stderr);
        return 1;
    }
    qInstallMessageHandler(Starting);
    QApplication app(argc, argv);
    qInstallMessageHandler(Silent);
    // Qt takes the user's locale; numbers in scripts and files keep the C conventions.
    std::setlocale(LC_NUMERIC, "C");
    // Memo bitmaps: the raster canvas, with the Qt canvas for what it does not draw.
    cf::SetBitmapFactory(&cf::MakeQtBitmap);
    cf::GuiOptions options;
    const char* close = std::getenv("CONSENTFORM_CLOSE_PREVIEW");
    options.ClosePreviewAfterPaint = close && std::strcmp(close, "1") == 0;
    if (const char* shot = std::getenv("CONSENTFORM_PREVIEW_SHOT"))
        options.PreviewScreenshot = shot;
    return cf::RunShowingErrors(
        [&] {
            cf::GuiServices gui(options);
            return cf::RunConsentForm();
        },
        2);
}
