// Throughput of bundles of many small files, each way, and of the per-entry key schedule that
// every one of those entries pays for.
#include <benchmark/benchmark.h>
#include <string.h>

#include <memory>
#include <string>

#include "cipher/kagi.h"
#include "container/bundle.h"
#include "container/filelist.h"
#include "container/jobstate.h"
#include "container/progress.h"
#include "decrypt/decrypt.h"
#include "settings/options.h"
#include "tests/support/fs.h"

namespace {

enum { FOLDERS = 100, FILES_PER_FOLDER = 100, FILES = FOLDERS * FILES_PER_FOLDER };

// One tree for the whole run: FOLDERS folders of FILES_PER_FOLDER files of 1 to 8 KiB.
struct Tree {
    TempDir dir;
    std::string top;
    uint64_t bytes = 0;
    Tree() {
        top = dir.at("tree");
        for (int f = 0; f < FOLDERS; f++) {
            std::string sub = top + "\\d" + std::to_string(f) + "\\";
            pf_make_path(sub.c_str());
            for (int i = 0; i < FILES_PER_FOLDER; i++) {
                uint32_t n = f * FILES_PER_FOLDER + i;
                size_t size = 1024 + (n * 2654435761u) % (7 * 1024 + 1);
                write_file(sub + "f" + std::to_string(i) + ".dat", random_bytes(size, n));
                bytes += size;
            }
        }
    }
};

Tree &tree() {
    static Tree t;
    return t;
}

void job_setup() {
    options_default();
    memset(kagikazu0, 0, sizeof kagikazu0);
    const char pw[] = "benchmark password";
    for (size_t i = 0; pw[i]; i++) kagikazu0[i / 4] |= (uint32_t)(unsigned char)pw[i] << (8 * (i % 4));
    archiveflag = 1;
    syori = stopflag = 0;
    stopbutton = 0;
    nprogress = kaisuu = count = 0;
}

// Lists the tree and writes it as one bundle (tree.zel beside it); false unless every file went in.
bool write_bundle() {
    job_setup();
    list_reset();
    pf_strcpy(filepath, sizeof filepath, tree().top.c_str());
    foldersakusei();
    pf_strcpy(archivefilepath, sizeof archivefilepath, filepath);
    foldersyori();
    return bundle_write() && syori == FILES;
}

void BM_BundleEncrypt(benchmark::State &state) {
    std::string bundle = tree().top + ".zel";
    for (auto _ : state) {
        if (!write_bundle()) state.SkipWithError("bundle not written");
        state.PauseTiming();
        pf_delete(bundle.c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FILES);
    state.SetBytesProcessed(state.iterations() * tree().bytes);
}

void BM_BundleDecrypt(benchmark::State &state) {
    if (!write_bundle()) state.SkipWithError("bundle not written");
    std::string bundle = tree().top + ".zel";
    for (auto _ : state) {
        state.PauseTiming();
        auto out = std::make_unique<TempDir>();
        job_setup();
        folderflag = 1;   // restore below `out`, not over the sources
        pf_strcpy(applidir, sizeof applidir, out->path());
        pf_strcpy(filepath, sizeof filepath, bundle.c_str());
        state.ResumeTiming();
        fukugousyori();
        if (syori != FILES || stopflag != 0) state.SkipWithError("bundle not restored");
        state.PauseTiming();
        out.reset();   // removing the restored tree is not part of the work
        state.ResumeTiming();
    }
    pf_delete(bundle.c_str());
    state.SetItemsProcessed(state.iterations() * FILES);
    state.SetBytesProcessed(state.iterations() * tree().bytes);
}

// The key schedule alone: seeding (4096 warm-up outputs) and 40 key words, once per entry.
void BM_KeySchedule(benchmark::State &state) {
    uint32_t random[8] = {1, 2, 3, 4, 5, 6, 7, 8}, key[40], inv[40];
    for (auto _ : state) {
        kagikazusakusei(random, key, inv, 1);
        random[0]++;
        benchmark::DoNotOptimize(key);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BundleEncrypt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BundleDecrypt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_KeySchedule)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
