// Stored bodies on several threads, as batches of blocks that pass three stations: read,
// cipher, write. Encryption is one serial cipher chain per entry, so one worker enciphers a batch
// while the job's thread writes the batch before it and reads the batch after it. Decryption has
// no chain through the network: the job's thread reads, writes and draws the generator's words
// for the next batch, while the workers undo the network of the current batch in parts.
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
