// Layout of the consent page: CalcHeight of its three memos, and the body memo drawn at scale 3
// on the Qt canvas over a bitmap.
#include "ConsentBench.h"

#include <benchmark/benchmark.h>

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

} // namespace
} // namespace cf::bench

BENCHMARK_MAIN();
