// The bundle benchmark timed by itself, for the Windows build (run under Wine), where Google
// Benchmark is not available: files per second each way and the key schedule per entry.
#include <stdio.h>

#include <chrono>
#include <memory>

#include "bench/bundle_work.h"

namespace {

enum { ROUNDS = 3 };

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One line per round and the mean of the rounds, as files and mebibytes per second.
void report(const char *what, const double secs[ROUNDS]) {
    double total = 0;
    for (int i = 0; i < ROUNDS; i++) {
        printf("  %s round %d: %.3f s\n", what, i + 1, secs[i]);
        total += secs[i];
    }
    double mean = total / ROUNDS;
    printf("%-8s %8.0f files/s  %6.2f MiB/s  (mean of %d rounds, %.3f s each)\n", what,
           BENCH_FILES / mean, bench_tree().bytes / mean / (1024.0 * 1024.0), ROUNDS, mean);
}

bool time_encrypt(double secs[ROUNDS]) {
    for (int i = 0; i < ROUNDS; i++) {
        Clock::time_point start = Clock::now();
        bool ok = bench_write_bundle();
        secs[i] = seconds_since(start);
        pf_delete(bench_bundle_path().c_str());
        if (!ok) return false;
    }
    return true;
}

bool time_decrypt(double secs[ROUNDS]) {
    if (!bench_write_bundle()) return false;
    bool ok = true;
    for (int i = 0; i < ROUNDS && ok; i++) {
        auto out = std::make_unique<TempDir>();
        bench_restore_setup(out->path());
        Clock::time_point start = Clock::now();
        ok = bench_restore_bundle();
        secs[i] = seconds_since(start);
    }   // removing the restored tree is not part of the work
    pf_delete(bench_bundle_path().c_str());
    return ok;
}

// Key schedules in batches until a second has passed; microseconds per entry.
double time_key_schedule() {
    uint32_t random[8] = {1, 2, 3, 4, 5, 6, 7, 8}, key[40];
    volatile uint32_t sink = 0;   // keeps the work from being optimised away
    uint64_t n = 0;
    Clock::time_point start = Clock::now();
    double secs;
    do {
        for (int i = 0; i < 100; i++, n++) {
            bench_key_schedule(random, key);
            sink = sink + key[0];
        }
        secs = seconds_since(start);
    } while (secs < 1.0);
    return secs * 1e6 / n;
}

}  // namespace

int main() {
    printf("tree: %d files of 1-8 KiB in %d folders, %.1f MiB\n", BENCH_FILES, BENCH_FOLDERS,
           bench_tree().bytes / (1024.0 * 1024.0));
    if (!bench_tree().dir.ok()) {
        fprintf(stderr, "no temporary folder for the tree\n");
        return 1;
    }
    double enc[ROUNDS], dec[ROUNDS];
    if (!time_encrypt(enc)) {
        fprintf(stderr, "the bundle was not written\n");
        return 1;
    }
    report("encrypt", enc);
    if (!time_decrypt(dec)) {
        fprintf(stderr, "the bundle was not restored\n");
        return 1;
    }
    report("decrypt", dec);
    printf("key schedule: %.1f us per entry\n", time_key_schedule());
    return 0;
}
