// The Qt side of the batch front end, a module loaded when a bitmap first needs it: the Qt
// canvas painting bitmaps, Qt's message handler and the application object's starter. The rest of
// the program (fonts, layout, the PDF writer) is the program's own, which the module uses.
#include "QtModule.h"

#include "platform/FontResolver.h"
#include "platform/TextApplication.h"
#include "platform/qt/QtPainting.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// Qt's own notes (such as a missing runtime folder) would mix with the program's messages on
// standard error; only its critical and fatal messages pass.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "consentform-export: %s\n", message.toLocal8Bit().constData());
}

} // namespace

extern "C" __attribute__((visibility("default"))) cf::BitmapPainter
cf_export_qt_start(char* programName) {
    qInstallMessageHandler(QtMessages);
    cf::SetTextApplicationStarter([programName] {
        // Qt's font engines take their rendering settings (antialiasing, hinting) from the
        // resolver's small fontconfig configuration instead of loading the system's.
        cf::FontResolver::Instance().ShareQuickConfiguration();
        // Qt keeps a reference to the count: both live as long as the application object.
        static int count = 1;
        static char* arguments[] = {programName, nullptr};
        static QGuiApplication application(count, arguments);
    });
    return &cf::PaintOnQt;
}
