// Stored bodies on several threads, as batches of blocks that pass three stations: read,
// cipher, write, with the job's thread writing the batches before and reading the batches after
// the one on the workers.
//
// Encryption is one serial chain per entry: one worker enciphers batch after batch without a
// pause while the job's thread reads ahead of it and writes behind it (handing it each batch
// through a fresh wake-up cost it about 0.1 ms a batch, 3 to 5 percent of a 256 MiB file on a
// two-processor machine).
//
// Deciphering a block draws eight generator words (a serial chain of table loads) and undoes the
// network (multiplies, with no chain from block to block). The worker takes the generator: it
// deciphers the first blocks of each batch whole and only draws the words for the rest, whose
// network the job's thread undoes (in parts with the pool's workers when there are more than two
// threads). The worker's share follows the load: after each batch it grows when the job's thread
// is still busy and shrinks when the job's thread is already waiting. For 256 MiB on two processors
// this takes 0.25-0.27 s on x86-64 (one thread's loop in memory: 0.29 s; the worker drawing every
// word while all threads undid the network: 0.26-0.32 s) and 0.37-0.42 s for i686 under Wine
// (against 0.42-0.47 s).
//
// The bytes written are those of the one-thread loops; progress is told from the job's thread,
// one step per block as they are written; the stop flag is checked after every read and write.
#pragma once

#include <stdint.h>

#include "format/entry.h"
#include "format/format.h"
#include "platform/platform.h"

enum StoredResult {
    STORED_DONE,        // every block passed
    STORED_FAILED,      // a read, a write or the stop flag ended it; the output is unfinished
    STORED_NO_MEMORY,   // nothing was read or written: the caller takes the one-thread loop
};

// Reads, enciphers (the entry's own stream in `e`) and writes `blocks` whole blocks.
StoredResult stored_encrypt_threads(EntryWriter *e, PfFile *in, PfFile *out, uint64_t blocks,
                                    uint32_t threads, const EntryHooks *hooks);
// Reads, deciphers (the entry's stream in `s`) and writes `blocks` whole blocks.
StoredResult stored_decrypt_threads(EntryStream *s, PfFile *in, PfFile *out, uint64_t blocks,
                                    uint32_t threads, const EntryHooks *hooks);
