// QApplication for the whole test program, the modal-dialog watcher, and the preview run.
#include "PreviewFixture.h"

#include "ModalDialogPresser.h"
#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "preview/GuiServices.h"
#include "preview/TfrxPreviewForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace cf::test {
namespace {

// One QApplication serves every test in the program; gtest calls SetUp before the first test and
// TearDown after the last.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Window settings go to a private folder, not the user's.
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        // QApplication keeps references to argc and argv for its whole life, so they are statics
        // and not locals of SetUp.
        static int argc = 1;
        static char name[] = "cf_tests_preview";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        // On Unix, QApplication's constructor sets the C locale from the environment; LC_NUMERIC
        // is put back to "C" so numbers keep a decimal point whatever the machine's language.
        std::setlocale(LC_NUMERIC, "C");
        StartModalDialogWatcher();
    }
    void TearDown() override {
        // The watcher is stopped before the application goes, the reverse of SetUp's order.
        StopModalDialogWatcher();
        m_app.reset();
    }

private:
    TempDir m_config;
    std::unique_ptr<QApplication> m_app;
};

// Registration runs during static initialisation, before main; gtest owns the environment object
// and deletes it.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The preview's own preparation gets up to 30 seconds before the run is failed.
constexpr int kPreviewWaitMs = 30000;

} // namespace

std::filesystem::path ArtifactDir() {
    std::filesystem::path dir = std::filesystem::path(CF_BINARY_DIR) / "preview-artifacts";
    std::filesystem::create_directories(dir);
    return dir;
}

void SaveArtifact(const QImage& image, const std::string& name) {
    const std::filesystem::path file = ArtifactDir() / name;
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
}

int DarkPixels(const QImage& image, const QRect& rect) {
    int dark = 0;
    // The rectangle is clipped to the image first, so a 10x10 rect at (-5,-5) counts only its 5x5
    // = 25 pixels inside the image.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

QRect DarkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

struct PreviewTest::Gui {
    GuiServices Services;
};

PreviewTest::PreviewTest() {
    // The drive variable is set before the GUI services are created, and the destructor removes
    // them in the reverse order.
    setenv("CONSENTFORM_DRIVE_C", m_drive.Path().c_str(), 1);
    m_gui = std::make_unique<Gui>();
}

PreviewTest::~PreviewTest() {
    m_gui.reset();
    unsetenv("CONSENTFORM_DRIVE_C");
}

void PreviewTest::WriteRecord(const std::string& bytes) {
    WriteFile(m_drive.Path() / "FIR" / "N", bytes);
}

// Returns what RunConsentForm returns. A 10 ms timer, started before ShowReport, looks for a
// visible preview form among the top-level widgets on each tick; when several are visible, the
// last one found is used.
int PreviewTest::RunWithPreview(const std::function<void(TfrxPreviewForm&, Tdm&)>& inside) {
    return RunConsentForm([&](Tdm& dm) {
        bool ran = false;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrxPreviewForm* form = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TfrxPreviewForm*>(w); f && f->isVisible()) form = f;
            if (!form) return;
            // Until the form has finished at least one preparation, and is not preparing, each
            // tick returns and waits, up to kPreviewWaitMs.
            const bool ready = !form->Preparing() && form->PreparationsDone() > 0;
            if (!ready && waited.elapsed() < kPreviewWaitMs) return;
            // Stopped first: dialogs opened by `inside` run event loops of their own.
            poll.stop();
            if (ready) {
                ran = true;
                // Paint events first, so the page is on screen as a user would see it.
                QApplication::processEvents();
                inside(*form, dm);
            } else {
                ADD_FAILURE() << "the preparation inside the preview did not finish";
            }
            // The form is closed also after a timeout, so a preview that never got ready does not
            // stay open.
            form->close();
        });
        poll.start();
        dm.rp->ShowReport(true);
        // `ran` stays false when no visible preview form was ever found; a timeout has already
        // been reported above.
        EXPECT_TRUE(ran) << "the preview did not open";
    });
}

} // namespace cf::test
