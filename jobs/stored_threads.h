// Stored bodies on several threads, as batches of blocks that pass three stations: read,
// cipher, write. A worker enciphers or deciphers a batch while the job's thread writes the batch
// before it and reads the batch after it (encryption is one serial chain per entry; for
// decryption see stored_split_network).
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
// How decryption shares its work. Deciphering one block draws eight generator words (a serial
// chain of table loads) and undoes the network (multiplies, with no chain from block to block).
// Where 64-bit multiplies are cheap, the deciphering loop interleaves the two at the speed of the
// generator alone, so the fastest arrangement is the one encryption has: that loop on one worker,
// reading and writing on the job's thread. On i686 the network takes longer than the generator:
// there one worker draws the generator's words of the next batch and then joins the other
// workers and the job's thread (once it has read and written) in undoing the network of the
// current one, in parts (`stored_split_network`; tests set it to run both arrangements on
// either system).
#if defined(__i386__) || defined(_M_IX86)
#define STORED_SPLIT_DEFAULT true
#else
#define STORED_SPLIT_DEFAULT false
#endif
extern bool stored_split_network;
// Reads, deciphers (the entry's stream in `s`) and writes `blocks` whole blocks.
StoredResult stored_decrypt_threads(EntryStream *s, PfFile *in, PfFile *out, uint64_t blocks,
                                    uint32_t threads, const EntryHooks *hooks);
