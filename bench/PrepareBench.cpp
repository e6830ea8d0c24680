// Preparation alone: the record's fields into the variables and the report prepared, on a data
// module loaded once (as the bulk export runs it).
#include "ConsentBench.h"

#include <benchmark/benchmark.h>

namespace cf::bench {
namespace {

void BM_Prepare(benchmark::State& state) {
    Tdm& dm = PreparedConsent();
    for (auto _ : state) {
        PrepareRecordLine(dm, kSampleRecord);
        benchmark::DoNotOptimize(dm.rp->PreviewPages().Count());
    }
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace cf::bench

BENCHMARK_MAIN();
