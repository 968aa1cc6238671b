// The container format shared by every writer and reader: sizes, the header-block and
// attribute-block layouts, the reading test, and the helpers that write the head of an entry.
//
// An entry is: random block (plain) · header block · [attribute block, file entries only] ·
// name blocks · [body, file entries only]; every block after the random block is enciphered with
// the entry's own cipher stream, in file order.
#pragma once

#include <stdint.h>

#include "cipher/ransuu.h"
#include "platform/platform.h"

enum {
    BLOCK = 32,                           // bytes in one block
    // Bytes read and written at a time: large enough that file calls cost little beside the
    // cipher (under Wine each call is slow). Buffers of this size are static, not on the stack.
    CHUNK = 65536,
    BLOCKS_PER_CHUNK = CHUNK / BLOCK,     // 2048
};

enum : uint32_t {
    MAX_SIZE_HIGH = 31,         // main program: inputs below 2^37 bytes (128 GiB)
    STUB_MAX_SIZE_HIGH = 256,   // the decryption stub accepts more
    MAX_NAME_LENGTH = 260,      // stored name with its NUL
};

// Word indices of the header block.
enum {
    HDR_SIZE_LOW = 0,
    HDR_SIZE_HIGH = 1,
    HDR_NAME_LENGTH = 2,     // stored name length with its NUL, 1 to 260
    HDR_RESERVED = 3,        // always 0
    HDR_IS_FOLDER = 4,       // 1 folder entry, 0 file entry
    HDR_IS_COMPRESSED = 5,   // file: 1 zlib body, 0 stored body; folder: always 1
    HDR_RANDOM_A = 6,
    HDR_RANDOM_B = 7,
};

// Word indices of the attribute block; each time is stored high half first.
enum {
    ATTR_CREATION_HIGH = 0,
    ATTR_CREATION_LOW = 1,
    ATTR_ACCESS_HIGH = 2,
    ATTR_ACCESS_LOW = 3,
    ATTR_WRITE_HIGH = 4,
    ATTR_WRITE_LOW = 5,
    ATTR_BITS = 6,           // the platform's attribute bits; word 7 is filler
};

// The reading test on a deciphered header block: size_high <= max_size_high (MAX_SIZE_HIGH in
// the main program, STUB_MAX_SIZE_HIGH in the stub), reserved 0, is_folder and is_compressed at
// most 1, name_length at most 260. All comparisons unsigned.
bool header_passes(const uint32_t h[8], uint32_t max_size_high);

// Number of 32-byte blocks that hold `n` bytes (ceil(n / 32)).
inline uint32_t blocks_for(uint32_t n) { return n / BLOCK + (n % BLOCK != 0); }

// The cipher state of one entry being written, plus the 32-byte block buffer that serves in turn
// the header, attribute, name and last partial body block (bytes a step does not overwrite keep
// their previous content: that is the filler). Lives on the writer's stack for one entry.
struct EntryWriter {
    uint32_t random[8];
    uint32_t key[40];
    uint32_t chain[8];
    unsigned char block[BLOCK];
    Ransuu *g;   // the generator of the entry's stream: the job thread's unless a worker's own
};

// Starts an entry: makes the random block from `seed` (then steps `seed`), runs the key schedule
// (encrypt mode), sets the chaining value and writes the random block in plain. From here until
// the entry's last block nothing else may use the generator. False when the write was short.
bool entry_begin(EntryWriter *e, PfFile *out);
// The header's two random words: adds the tick count to `seed`, then steps `seed` twice
// (seed * 6364136223846793005 + 1) taking the high half each time. `seed` stays advanced.
void header_random_words(uint32_t *random_a, uint32_t *random_b);
// Fills the header block (random words included), enciphers and writes it.
bool entry_write_header(EntryWriter *e, PfFile *out, uint64_t size, uint32_t name_length,
                        uint32_t is_folder, uint32_t is_compressed);
// Fills words 0 to 6 of the attribute block (word 7 keeps the buffer's content), enciphers and
// writes it.
bool entry_write_attributes(EntryWriter *e, PfFile *out, const PfTimes *times, uint32_t attributes);
// Writes `name` with its NUL as ceil((strlen + 1) / 32) enciphered blocks. The caller has checked
// that the name fits in MAX_NAME_LENGTH.
bool entry_write_name(EntryWriter *e, PfFile *out, const char *name);
// Enciphers the block buffer in place and writes its 32 bytes.
bool entry_write_block(EntryWriter *e, PfFile *out);
// Enciphers `nblocks` consecutive blocks of `buf` in place (body chunks).
void entry_encipher(EntryWriter *e, unsigned char *buf, uint32_t nblocks);

// A stored file entry composed in memory, byte for byte what entry_begin, entry_write_header,
// entry_write_attributes, entry_write_name and a stored body would write to a file: the job's
// thread draws its random material in entry order, a worker enciphers it on its own generator,
// and the job's thread writes the entries in order.
struct EntryPlan {
    uint32_t random[8];             // the random block
    uint32_t random_a, random_b;    // the header's random words
    uint64_t size;                  // bytes of the body
    PfTimes times;
    uint32_t attributes;
    char name[MAX_NAME_LENGTH];     // the stored name with its NUL
};
// Draws the plan's random block and header words from `seed`, in the order a file entry written
// by entry_begin and entry_write_header draws them (the seed moves on as it does there).
void entry_plan_draw(EntryPlan *p);
// Bytes of the entry before its body (random, header, attribute and name blocks), and in all.
uint32_t entry_image_head(const EntryPlan *p);
uint64_t entry_image_size(const EntryPlan *p);
// Runs the key schedule on `g` and enciphers the entry in place: `image` (entry_image_size
// bytes) holds the body's bytes from entry_image_head on; the rest is written here.
void entry_image_seal(const EntryPlan *p, Ransuu &g, unsigned char *image);
