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
// network (multiplies, with no chain from block to block), so decryption shares the two out: one
// worker draws the generator's words of the next batch, then joins the other workers and the job's
// thread (once it has read and written) in undoing the network of the current batch, in parts. On
// both systems this beats the whole deciphering loop on one worker (x86-64: 0.28 s against 0.31 s
// for 256 MiB on two processors; i686 under Wine, where the network is the slower half, 1.5x
// against 1.2x the speed of one thread).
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
