// A bundle's stored file members on several threads. The job's thread opens and reads each
// member and draws its random material in list order; workers run each member's key schedule and
// encipher the whole entry in memory, each on its own generator; the job's thread writes the
// entries in list order while the workers encipher the next batch and it reads the one after.
// For the same seed and tick count the bytes are those the one-thread path writes.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

struct BundleThreads;

// Up to three batches of at most BUNDLE_BATCH_BYTES each are in memory at once.
enum { BUNDLE_BATCH_BYTES = 8 << 20 };

// Starts the workers and takes the batches' memory; null when memory is short (the bundle then
// takes the one-thread path).
BundleThreads *bundle_threads_begin(uint32_t threads);
void bundle_threads_end(BundleThreads *b);

// Writes the members of the file list from `rel` on to the end of `out` and returns the first
// one it did not write:
// - the end of the list;
// - a member left to the one-thread path: one too large for a batch, or one that fails to open,
//   to be read whole or to stay unchanged while read (that path reports and counts it);
// - after a stop, the first member not written (a stop is obeyed between members);
// - when a write fails, the member after the failed one: `out` is then closed, the temporary
//   `tmp` removed and the failed member counted.
// Each member written counts as done and moves the progress by its blocks.
const char *bundle_threads_write(BundleThreads *b, const char *rel, const char *tmp, PfFile *out);
