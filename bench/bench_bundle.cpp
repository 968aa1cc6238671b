// Throughput of bundles of many small files, each way, and of the per-entry key schedule that
// every one of those entries pays for (Google Benchmark, native build).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bundle_work.h"

namespace {

void BM_BundleEncrypt(benchmark::State &state) {
    std::string bundle = bench_bundle_path();
    for (auto _ : state) {
        if (!bench_write_bundle()) state.SkipWithError("bundle not written");
        state.PauseTiming();
        pf_delete(bundle.c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BENCH_FILES);
    state.SetBytesProcessed(state.iterations() * bench_tree().bytes);
}

void BM_BundleDecrypt(benchmark::State &state) {
    if (!bench_write_bundle()) state.SkipWithError("bundle not written");
    for (auto _ : state) {
        state.PauseTiming();
        auto out = std::make_unique<TempDir>();
        bench_restore_setup(out->path());
        state.ResumeTiming();
        if (!bench_restore_bundle()) state.SkipWithError("bundle not restored");
        state.PauseTiming();
        out.reset();   // removing the restored tree is not part of the work
        state.ResumeTiming();
    }
    pf_delete(bench_bundle_path().c_str());
    state.SetItemsProcessed(state.iterations() * BENCH_FILES);
    state.SetBytesProcessed(state.iterations() * bench_tree().bytes);
}

// The key schedule alone: seeding (4096 warm-up outputs) and 40 key words, once per entry.
void BM_KeySchedule(benchmark::State &state) {
    uint32_t random[8] = {1, 2, 3, 4, 5, 6, 7, 8}, key[40];
    for (auto _ : state) {
        bench_key_schedule(random, key);
        benchmark::DoNotOptimize(key);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BundleEncrypt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BundleDecrypt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_KeySchedule)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
