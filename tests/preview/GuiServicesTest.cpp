// Errors that reach the GUI's event loop, and a preparation that ends with a foreign error.
#include "ModalDialogPresser.h"
#include "PreviewFixture.h"
#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "preview/QtTimer.h"
#include "report/TfrxPreviewPages.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace cf {
namespace {

class GuiServicesTest : public test::PreviewTest {};

TEST_F(GuiServicesTest, TimerHandlerErrorIsShownAndStopsTheTimer) {
    QtTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        throw std::runtime_error("disk full");
    };
    test::NextModalDialog box("OK");
    timer.SetInterval(1);
    timer.SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.Appeared(); }, 5000));
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(box.Title(), "Eroare");
    EXPECT_EQ(box.Text(), "A aparut urmatoarea eroare:\r\ndisk full\r\n");
}

// Records the preparation's progress and fails on the first page added.
class FailingListener : public IProgressListener {
public:
    void ProgressStart(TfrxProgressType, int) override { ++Starts; }
    void Progress(TfrxProgressType, int) override { throw std::runtime_error("listener failed"); }
    void ProgressStop(TfrxProgressType, int) override { ++Stops; }
    int Starts = 0, Stops = 0;
};

TEST_F(GuiServicesTest, PreparationLeftByAForeignErrorStillEndsItsRun) {
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    RunConsentForm([&](Tdm& dm) {
        FailingListener listener;
        dm.rp->ProgressListener = &listener;
        EXPECT_THROW(dm.rp->PrepareReport(true), std::runtime_error);
        dm.rp->ProgressListener = nullptr;
        EXPECT_FALSE(dm.rp->Preparing());
        EXPECT_EQ(listener.Starts, 1);
        EXPECT_EQ(listener.Stops, 1);
        // The template is intact: the next preparation gives the page again.
        EXPECT_TRUE(dm.rp->PrepareReport(true));
        EXPECT_EQ(dm.rp->PreviewPages().Count(), 1);
    });
}

} // namespace
} // namespace cf
