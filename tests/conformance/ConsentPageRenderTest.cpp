// The prepared consent page drawn at three times the report scale on the Qt canvas, written as
// build/conformance_consent_page.png to look at.
#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "platform/qt/QtCanvas.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPreviewPages.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace cf {
namespace {

TEST(ConsentPageRender, PreparedPageAtScaleThree) {
    test::EnsureGuiApplication();
    test::RecordingMessageBox box;
    std::unique_ptr<Tdm> dm = Tdm::Create();
    PrepareRecordLine(*dm, "ALFA;Ștefan Țăranu-Popescu;01.02.2018");
    ASSERT_TRUE(dm->rp->Errors().Empty()) << dm->rp->Errors().Text();
    TfrxReportPage* page = dm->rp->PreviewPages().GetPage(0);
    ASSERT_TRUE(page);

    const int scale = 3;
    // Objects of a prepared page sit on the printable area: the margins place it on the paper.
    const double left = page->LeftMargin * 96 / 25.4 * scale,
                 top = page->TopMargin * 96 / 25.4 * scale;
    QImage image(794 * scale, 1123 * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<TfrxCustomMemoView*> memos;
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, false, 96 * scale, 96 * scale);
        for (TfrxComponent* object : page->AllObjects()) {
            auto* view = dynamic_cast<TfrxView*>(object);
            if (!view) continue;
            view->Draw(canvas, scale, scale, left, top);
            if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(view)) memos.push_back(memo);
        }
    }
    const std::string path = std::string(CF_BINARY_DIR) + "/conformance_consent_page.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    ASSERT_EQ(memos.size(), 3u);

    // Every memo has ink inside its box, and the ink of the page lies inside the boxes.
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    std::vector<int> inkPerMemo(memos.size(), 0);
    int outside = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            if (!inked(x, y)) continue;
            bool in = false;
            for (size_t m = 0; m < memos.size(); ++m) {
                const QRect box(
                    int(memos[m]->AbsLeft() * scale + left), int(memos[m]->AbsTop() * scale + top),
                    int(memos[m]->Width() * scale) + 2, int(memos[m]->Height() * scale) + 2);
                if (box.contains(x, y)) ++inkPerMemo[m], in = true;
            }
            if (!in) ++outside;
        }
    EXPECT_EQ(outside, 0);
    for (size_t m = 0; m < memos.size(); ++m)
        EXPECT_GT(inkPerMemo[m], 1000) << memos[m]->Name;
}

} // namespace
} // namespace cf
