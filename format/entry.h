// Reading one container entry: its cipher stream, its head (header, attribute and name blocks)
// and its body, stored or zlib. Shared by the decryptor, the container lister and the
// self-decrypting program, so it reaches no job state: callers pass what differs between them.
#pragma once

#include <stdint.h>

#include "format/format.h"
#include "platform/platform.h"

// The cipher stream of one entry being read, rebuilt from each entry's random block.
struct EntryStream {
    uint32_t key[40];
    uint32_t invkey[40];
    uint32_t chain[8];
};

// What the head of an entry says, deciphered.
struct EntryHead {
    uint32_t h[8];                        // header block
    uint32_t a[8];                        // attribute block (file entries)
    unsigned char name[MAX_NAME_LENGTH];  // the stored name, its name_length bytes
};

// What a reader reports and obeys while it reads an entry.
struct EntryHooks {
    void (*blocks)(void *ctx, uint32_t n);   // n more blocks read and deciphered; may be null
    void *ctx;                               // handed to `blocks`
    const int *stop;   // bodies end with a failure once it is non-zero; null: never
};

enum EntryHeadResult {
    HEAD_READ,       // `e` holds the head; the body (file entries) comes next
    HEAD_NONE,       // not one byte where the header block would be
    HEAD_REJECTED,   // a short header block, or one that fails the reading test
    HEAD_CUT,        // the file ends inside the attribute or name blocks
};

// Builds the decrypting key schedule and the chaining value from the 32 bytes of a random block,
// with the password in kagikazu0.
void entry_stream_begin(EntryStream *s, const unsigned char random[BLOCK]);
// Reads one whole block and deciphers it; false on a short read (nothing is deciphered then).
bool entry_read_block(PfFile *in, EntryStream *s, unsigned char b[BLOCK]);
// Reads the head that follows the random block, testing the header with `max_size_high`
// (MAX_SIZE_HIGH or STUB_MAX_SIZE_HIGH). `hooks->blocks` (hooks may be null) hears of each
// attribute and name block, not of the header block; the stop flag is not consulted here.
EntryHeadResult entry_read_head(PfFile *in, EntryStream *s, uint32_t max_size_high, EntryHead *e,
                                const EntryHooks *hooks);

// The entry's size in bytes (before compression for a zlib body).
uint64_t entry_size(const uint32_t h[8]);
// Whole blocks of a stored body, in 64 bits: a size_high up to 256 passes the stub's test.
uint64_t entry_blocks(const uint32_t h[8]);
// The creation, last-access and last-write times of the attribute block.
void entry_times(const uint32_t a[8], PfTimes *t);

// The attribute bits a restored file may take: read-only, hidden, system, archive, temporary,
// offline and not content-indexed. The directory bit and the bits only the system sets are not.
const uint32_t ENTRY_SETTABLE_ATTRIBUTES = PF_ATTR_READONLY | PF_ATTR_HIDDEN | PF_ATTR_SYSTEM |
                                           PF_ATTR_ARCHIVE | 0x100u /* temporary */ |
                                           0x1000u /* offline */ | 0x2000u /* not indexed */;
// The stored attribute bits within `settable`; none left means a normal file.
uint32_t entry_attributes(const uint32_t a[8], uint32_t settable);

enum EntryPath {
    PATH_READY,    // every folder of the path is a real folder; the final name is no link
    PATH_LINK,     // a name below the target folder is a link (or junction): nothing is written
    PATH_FAILED,   // a folder could not be made, or a file stands where a folder should be
};
// Prepares the output path `path`, which lies below the target folder `base` (its prefix, ending
// in '\'): makes `base` when missing, then each folder below it one at a time, checking that
// every one that exists is a real folder and not a link to somewhere else. With `folder` the
// final name is a folder to make too (a folder entry); otherwise it is a file's name, which may
// be missing or an existing file but not a link.
EntryPath entry_make_path(const char *base, const char *path, bool folder);

// A stored body: ceil(size / 32) blocks of which the last keeps only size mod 32 bytes, written
// to `out` in 4096-byte pieces. `hooks` (not null) hears of every whole block; the stop flag is
// checked after each read and each write of whole blocks, not around the tail block.
bool entry_copy_body(PfFile *in, PfFile *out, EntryStream *s, const uint32_t h[8],
                     const EntryHooks *hooks);
// The last, partial block of a stored body (nothing when the size is a multiple of 32): the part
// of entry_copy_body after its whole blocks.
bool entry_copy_tail(PfFile *in, PfFile *out, EntryStream *s, const uint32_t h[8]);
// A zlib body, fed to the inflater one deciphered block at a time (each one told to `hooks`,
// the stop flag checked after each read); it ends in the block where the stream ends, the rest
// of that block being filler. It must inflate to exactly the stored size: a body that would
// give more is refused before that much is written. A null `out` only finds the body's end.
bool entry_inflate_body(PfFile *in, PfFile *out, EntryStream *s, const uint32_t h[8],
                        const EntryHooks *hooks);
