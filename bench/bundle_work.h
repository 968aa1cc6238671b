// The work both bundle benchmarks time: one tree of 10,000 small files in 100 folders, written
// as one bundle and restored from it, and the per-entry key schedule.
#pragma once

#include <stdint.h>

#include <string>

#include "tests/support/fs.h"

enum { BENCH_FOLDERS = 100, BENCH_FILES_PER_FOLDER = 100,
       BENCH_FILES = BENCH_FOLDERS * BENCH_FILES_PER_FOLDER };

// One tree for the whole run: BENCH_FOLDERS folders of BENCH_FILES_PER_FOLDER files of 1 to 8 KiB,
// made on first use in a temporary folder.
struct BenchTree {
    TempDir dir;
    std::string top;      // the tree's folder (no trailing '\')
    uint64_t bytes = 0;   // the files' sizes added up
    BenchTree();
};
BenchTree &bench_tree();

// The bundle written from the tree: tree.zel beside it.
std::string bench_bundle_path();
// Lists the tree and writes it as one bundle; false unless every file went in.
bool bench_write_bundle();
// Prepares the job globals to restore the bundle below `out` (a folder ending in '\').
void bench_restore_setup(const char *out);
// Restores the bundle as prepared; false unless every file came back.
bool bench_restore_bundle();
// One key schedule for an entry (encrypt mode), as each entry of a bundle pays for it; the random
// block is stepped so no two calls see the same one.
void bench_key_schedule(uint32_t random[8], uint32_t key[40]);
