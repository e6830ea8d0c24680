// Layout of the consent page: CalcHeight of its three memos, and the body memo drawn at scale 3
// on the Qt canvas over a bitmap, and on the raster canvas as the picture road draws it.
#include "ConsentBench.h"
#include "platform/Bitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace cf::bench {
namespace {

void BM_CalcHeightConsentMemos(benchmark::State& state) {
    TfrxCustomMemoView* memos[] = {&PreparedMemo("Memo3"), &PreparedMemo("Memo8"),
                                   &PreparedMemo("Memo2")};
    for (auto _ : state)
        for (TfrxCustomMemoView* memo : memos)
            benchmark::DoNotOptimize(memo->CalcHeight());
}
BENCHMARK(BM_CalcHeightConsentMemos)->Unit(benchmark::kMicrosecond);

void BM_CalcHeightBodyMemo(benchmark::State& state) {
    TfrxCustomMemoView& body = PreparedMemo("Memo8");
    for (auto _ : state)
        benchmark::DoNotOptimize(body.CalcHeight());
}
BENCHMARK(BM_CalcHeightBodyMemo)->Unit(benchmark::kMicrosecond);

void BM_DrawBodyMemoScale3(benchmark::State& state) {
    TfrxCustomMemoView& body = PreparedMemo("Memo8");
    QImage image = MemoBitmap(body);
    for (auto _ : state) {
        DrawMemoScale3(body, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}
BENCHMARK(BM_DrawBodyMemoScale3)->Unit(benchmark::kMillisecond);

// The picture road's bitmap of the body memo: painted on the raster canvas, every row made.
void BM_DrawBodyMemoRaster(benchmark::State& state) {
    TfrxCustomMemoView& body = PreparedMemo("Memo8");
    const int width = static_cast<int>(std::lround(3 * body.Width())) + 3;
    const int height = static_cast<int>(std::lround(3 * body.Height())) + 3;
    for (auto _ : state) {
        const std::unique_ptr<TBitmap> bitmap = MakeBitmap(width, height);
        bitmap->Paint([&](Canvas& canvas) {
            body.Draw(canvas, 3, 3, -body.AbsLeft() * 3, -body.AbsTop() * 3);
        });
        for (int y = 0; y < height; ++y)
            benchmark::DoNotOptimize(bitmap->Row(y));
    }
    state.counters["width"] = width;
    state.counters["height"] = height;
}
BENCHMARK(BM_DrawBodyMemoRaster)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cf::bench

BENCHMARK_MAIN();
