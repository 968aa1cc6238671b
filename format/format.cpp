// The container format's reading test and the writing of an entry's head blocks.
#include "format/format.h"

#include <string.h>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "cipher/ransuu.h"

bool header_passes(const uint32_t h[8], uint32_t max_size_high) {
    return h[HDR_SIZE_HIGH] <= max_size_high && h[HDR_RESERVED] == 0 && h[HDR_IS_FOLDER] <= 1 &&
           h[HDR_IS_COMPRESSED] <= 1 && h[HDR_NAME_LENGTH] <= MAX_NAME_LENGTH;
}

bool entry_begin(EntryWriter *e, PfFile *out) {
    uint32_t unused_invkey[40];   // the key schedule fills it only when decrypting
    ransuu0sakusei(e->random);
    // The seed moves on from every value a random block was drawn from, so no later entry of
    // the run (even after this one is abandoned) draws the same block.
    seed_step();
    kagikazusakusei(e->random, e->key, unused_invkey, KEY_ENCRYPT);
    memcpy(e->chain, e->random, sizeof e->chain);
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
    Rzelko_bytes(e->block, 1, e->chain, e->key);
    return pf_write(out, e->block, BLOCK) == BLOCK;
}

bool entry_write_header(EntryWriter *e, PfFile *out, uint64_t size, uint32_t name_length,
                        uint32_t is_folder, uint32_t is_compressed) {
    uint32_t h[8];
    h[HDR_SIZE_LOW] = static_cast<uint32_t>(size);
    h[HDR_SIZE_HIGH] = static_cast<uint32_t>(size >> 32);
    h[HDR_NAME_LENGTH] = name_length;
    h[HDR_RESERVED] = 0;
    h[HDR_IS_FOLDER] = is_folder;
    h[HDR_IS_COMPRESSED] = is_compressed;
    header_random_words(&h[HDR_RANDOM_A], &h[HDR_RANDOM_B]);
    store_block(h, e->block);
    return entry_write_block(e, out);
}

bool entry_write_attributes(EntryWriter *e, PfFile *out, const PfTimes *times, uint32_t attributes) {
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
    return entry_write_block(e, out);
}

bool entry_write_name(EntryWriter *e, PfFile *out, const char *name) {
    size_t length = strlen(name) + 1;
    bool ok = true;
    for (size_t at = 0; ok && at < length; at += BLOCK) {
        size_t n = length - at < size_t{BLOCK} ? length - at : size_t{BLOCK};
        memcpy(e->block, name + at, n);   // a short last piece leaves filler after it
        ok = entry_write_block(e, out);
    }
    return ok;
}

void entry_encipher(EntryWriter *e, unsigned char *buf, uint32_t nblocks) {
    Rzelko_bytes(buf, nblocks, e->chain, e->key);
}
