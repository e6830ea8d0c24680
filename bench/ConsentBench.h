// Shared set-up of the benchmarks: the consent page prepared with sample values, its memos, and
// the memo bitmaps the PDF picture road encodes.
#pragma once

#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "platform/qt/QtCanvas.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPreviewPages.h"
#include "support/GuiApplication.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace cf::bench {

inline constexpr const char* kSampleRecord = "ALFA;Ștefan Țăranu-Popescu;01.02.2018";

// The data module with the sample record prepared (made once).
inline Tdm& PreparedConsent() {
    static std::unique_ptr<Tdm> dm = [] {
        std::unique_ptr<Tdm> made = Tdm::Create();
        PrepareRecordLine(*made, kSampleRecord);
        if (!made->rp->Errors().Empty())
            throw std::runtime_error("the sample record does not prepare");
        return made;
    }();
    return *dm;
}

// A memo of the prepared page: "Memo3" (title), "Memo8" (body), "Memo2" (name and date).
inline TfrxCustomMemoView& PreparedMemo(const char* name) {
    TfrxReportPage* page = PreparedConsent().rp->PreviewPages().GetPage(0);
    auto* memo = page ? dynamic_cast<TfrxCustomMemoView*>(page->FindObject(name)) : nullptr;
    if (!memo) throw std::runtime_error(std::string("the prepared page has no ") + name);
    return *memo;
}

// The bitmap of the picture road: (Round(3 dx) + 3) x (Round(3 dy) + 3) pixels of 32 bits
// (RGB32, as the road draws them), the memo drawn into it at scale 3 on the Qt canvas.
inline void DrawMemoScale3(TfrxCustomMemoView& memo, QImage& image) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas canvas(painter, false, 288, 288);
    memo.Draw(canvas, 3, 3, -memo.AbsLeft() * 3, -memo.AbsTop() * 3);
}

inline QImage MemoBitmap(TfrxCustomMemoView& memo) {
    test::EnsureGuiApplication();
    QImage image(static_cast<int>(std::lround(3 * memo.Width())) + 3,
                 static_cast<int>(std::lround(3 * memo.Height())) + 3, QImage::Format_RGB32);
    DrawMemoScale3(memo, image);
    return image;
}

} // namespace cf::bench
