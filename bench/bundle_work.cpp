// The work both bundle benchmarks time: the tree, the bundle each way, the key schedule.
#include "bench/bundle_work.h"

#include <string.h>

#include "cipher/kagi.h"
#include "jobs/bundle.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/progress.h"
#include "jobs/decrypt.h"
#include "settings/options.h"

namespace {

// Clears the job globals and derives the key words from the password before each write or restore,
// so counters such as syori start at zero for each run.
void job_setup() {
    options_default();
    memset(kagikazu0, 0, sizeof kagikazu0);
    const char pw[] = "benchmark password";
    // Packs the password bytes little-endian, four to a word: byte i lands in word i / 4 at bit 8
    // * (i % 4), so byte 5 goes to bits 8-15 of word 1.
    for (size_t i = 0; pw[i]; i++) kagikazu0[i / 4] |= (uint32_t)(unsigned char)pw[i] << (8 * (i % 4));
    archiveflag = 1;
    syori = stopflag = 0;
    stopbutton = 0;
    nprogress = kaisuu = count = 0;
}

}  // namespace

BenchTree::BenchTree() {
    top = dir.at("tree");
    for (int f = 0; f < BENCH_FOLDERS; f++) {
        std::string sub = top + "\\d" + std::to_string(f) + "\\";
        pf_make_path(sub.c_str());
        for (int i = 0; i < BENCH_FILES_PER_FOLDER; i++) {
            uint32_t n = f * BENCH_FILES_PER_FOLDER + i;
            // A fixed spread of sizes from 1024 to 8192 bytes: n = 0 gives 1024, and the same n
            // always gives the same size and contents.
            size_t size = 1024 + (n * 2654435761u) % (7 * 1024 + 1);
            write_file(sub + "f" + std::to_string(i) + ".dat", random_bytes(size, n));
            bytes += size;
        }
    }
}

BenchTree &bench_tree() {
    // Built once, on first call, and shared by every later caller.
    static BenchTree t;
    return t;
}

std::string bench_bundle_path() { return bench_tree().top + ".zel"; }

bool bench_write_bundle() {
    job_setup();
    list_reset();
    pf_strcpy(filepath, sizeof filepath, bench_tree().top.c_str());
    foldersakusei();
    pf_strcpy(archivefilepath, sizeof archivefilepath, filepath);
    foldersyori();
    // Success needs the bundle written and syori counting all BENCH_FILES entries.
    return bundle_write() && syori == BENCH_FILES;
}

void bench_restore_setup(const char *out) {
    job_setup();
    folderflag = 1;   // restore below `out`, not over the sources
    pf_strcpy(applidir, sizeof applidir, out);
    pf_strcpy(filepath, sizeof filepath, bench_bundle_path().c_str());
}

bool bench_restore_bundle() {
    fukugousyori();
    return syori == BENCH_FILES && stopflag == 0;
}

void bench_key_schedule(uint32_t random[8], uint32_t key[40]) {
    uint32_t inv[40];
    kagikazusakusei(random, key, inv, 1);
    // Steps the random block so the next call schedules a different key.
    random[0]++;
}
