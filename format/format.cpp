// The container format's reading test and the writing of an entry, to a file or in memory.
#include "format/format.h"

#include <string.h>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "cipher/ransuu.h"

bool header_passes(const uint32_t h[8], uint32_t max_size_high) {
    return h[HDR_SIZE_HIGH] <= max_size_high && h[HDR_RESERVED] == 0 && h[HDR_IS_FOLDER] <= 1 &&
           h[HDR_IS_COMPRESSED] <= 1 && h[HDR_NAME_LENGTH] <= MAX_NAME_LENGTH;
}

namespace {

// A fresh random block from `seed`. The seed moves on from every value a random block was drawn
// from, so no later entry of the run (even after this one is abandoned) draws the same block.
void draw_random(uint32_t random[8]) {
    ransuu0sakusei(random);
    seed_step();
}

// The key schedule (encrypt mode) on `g` and the chaining value: the entry's stream begins.
void stream_begin(EntryWriter *e, Ransuu &g) {
    uint32_t unused_invkey[40];   // the key schedule fills it only when decrypting
    e->g = &g;
    kagikazusakusei(g, e->random, e->key, unused_invkey, KEY_ENCRYPT);
    memcpy(e->chain, e->random, sizeof e->chain);
}

// Enciphers the block buffer in place: it then holds the ciphertext, which is the filler of
// whatever the next block leaves unwritten.
void seal(EntryWriter *e) { Rzelko_bytes(*e->g, e->block, 1, e->chain, e->key); }

void header_block(EntryWriter *e, uint64_t size, uint32_t name_length, uint32_t is_folder,
                  uint32_t is_compressed, uint32_t random_a, uint32_t random_b) {
    uint32_t h[8];
    h[HDR_SIZE_LOW] = static_cast<uint32_t>(size);
    h[HDR_SIZE_HIGH] = static_cast<uint32_t>(size >> 32);
    h[HDR_NAME_LENGTH] = name_length;
    h[HDR_RESERVED] = 0;
    h[HDR_IS_FOLDER] = is_folder;
    h[HDR_IS_COMPRESSED] = is_compressed;
    h[HDR_RANDOM_A] = random_a;
    h[HDR_RANDOM_B] = random_b;
    store_block(h, e->block);
    seal(e);
}

void attribute_block(EntryWriter *e, const PfTimes *times, uint32_t attributes) {
    uint32_t a[8];
    load_block(e->block, a);   // word 7 keeps what the buffer held
    a[ATTR_CREATION_HIGH] = static_cast<uint32_t>(times->creation >> 32);
    a[ATTR_CREATION_LOW] = static_cast<uint32_t>(times->creation);
    a[ATTR_ACCESS_HIGH] = static_cast<uint32_t>(times->access >> 32);
    a[ATTR_ACCESS_LOW] = static_cast<uint32_t>(times->access);
    a[ATTR_WRITE_HIGH] = static_cast<uint32_t>(times->write >> 32);
    a[ATTR_WRITE_LOW] = static_cast<uint32_t>(times->write);
    a[ATTR_BITS] = attributes;
    store_block(a, e->block);
    seal(e);
}

uint32_t name_blocks(size_t length) { return static_cast<uint32_t>((length + BLOCK - 1) / BLOCK); }

// The name with its NUL as enciphered blocks at `out` (name_blocks of them); a short last piece
// leaves filler after it.
void name_image(EntryWriter *e, const char *name, unsigned char *out) {
    size_t length = strlen(name) + 1;
    for (size_t at = 0; at < length; at += BLOCK) {
        size_t n = length - at < size_t{BLOCK} ? length - at : size_t{BLOCK};
        memcpy(e->block, name + at, n);
        seal(e);
        memcpy(out + at / BLOCK * BLOCK, e->block, BLOCK);
    }
}

bool write_block(const EntryWriter *e, PfFile *out) {
    return pf_write(out, e->block, BLOCK) == BLOCK;
}

}  // namespace

bool entry_begin(EntryWriter *e, PfFile *out) {
    draw_random(e->random);
    stream_begin(e, job_ransuu);
    unsigned char bytes[BLOCK];
    store_block(e->random, bytes);
    return pf_write(out, bytes, BLOCK) == BLOCK;
}

void header_random_words(uint32_t *random_a, uint32_t *random_b) {
    seed_stir(pf_tick_count());
    seed_step();
    *random_a = static_cast<uint32_t>(seed >> 32);
    seed_step();
    *random_b = static_cast<uint32_t>(seed >> 32);
}

bool entry_write_block(EntryWriter *e, PfFile *out) {
    seal(e);
    return write_block(e, out);
}

bool entry_write_header(EntryWriter *e, PfFile *out, uint64_t size, uint32_t name_length,
                        uint32_t is_folder, uint32_t is_compressed) {
    uint32_t random_a, random_b;
    header_random_words(&random_a, &random_b);
    header_block(e, size, name_length, is_folder, is_compressed, random_a, random_b);
    return write_block(e, out);
}

bool entry_write_attributes(EntryWriter *e, PfFile *out, const PfTimes *times, uint32_t attributes) {
    attribute_block(e, times, attributes);
    return write_block(e, out);
}

bool entry_write_name(EntryWriter *e, PfFile *out, const char *name) {
    unsigned char blocks[MAX_NAME_LENGTH + BLOCK];
    uint32_t n = name_blocks(strlen(name) + 1) * BLOCK;
    name_image(e, name, blocks);
    return pf_write(out, blocks, n) == n;
}

void entry_encipher(EntryWriter *e, unsigned char *buf, uint32_t nblocks) {
    Rzelko_bytes(*e->g, buf, nblocks, e->chain, e->key);
}

void entry_plan_draw(EntryPlan *p) {
    draw_random(p->random);
    header_random_words(&p->random_a, &p->random_b);
}

uint32_t entry_image_head(const EntryPlan *p) {
    return (3 + name_blocks(strlen(p->name) + 1)) * BLOCK;
}

uint64_t entry_image_size(const EntryPlan *p) {
    return entry_image_head(p) + (p->size + BLOCK - 1) / BLOCK * BLOCK;
}

void entry_image_seal(const EntryPlan *p, Ransuu &g, unsigned char *image) {
    EntryWriter e;
    memcpy(e.random, p->random, sizeof e.random);
    stream_begin(&e, g);
    store_block(e.random, image);
    header_block(&e, p->size, static_cast<uint32_t>(strlen(p->name) + 1), 0, 0, p->random_a,
                 p->random_b);
    memcpy(image + BLOCK, e.block, BLOCK);
    attribute_block(&e, &p->times, p->attributes);
    memcpy(image + 2 * BLOCK, e.block, BLOCK);
    name_image(&e, p->name, image + 3 * BLOCK);
    unsigned char *body = image + entry_image_head(p);
    // The image is in memory, so its blocks are far fewer than 2^32.
    uint32_t whole = static_cast<uint32_t>(p->size / BLOCK);
    entry_encipher(&e, body, whole);
    uint32_t tail = static_cast<uint32_t>(p->size % BLOCK);
    if (tail != 0) {   // the last block's bytes past the body keep the name's ciphertext
        memcpy(e.block, body + size_t{whole} * BLOCK, tail);
        seal(&e);
        memcpy(body + size_t{whole} * BLOCK, e.block, BLOCK);
    }
}
