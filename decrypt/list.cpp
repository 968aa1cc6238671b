// Listing a container: every entry's head is deciphered with its own cipher stream, and each
// body is stepped over (a stored body by its size, a zlib body by inflating it to its end).
#include "decrypt/list.h"

#include <string.h>
#include <zlib.h>

#include "cipher/block.h"
#include "cipher/kagi.h"

namespace {

// The cipher stream of the entry being read.
struct Stream {
    uint32_t key[40];
    uint32_t invkey[40];
    uint32_t chain[8];
};

bool read_block(ListReader *r, Stream *s, uint32_t w[8]) {
    unsigned char b[BLOCK];
    if (pf_read(&r->f, b, BLOCK) != BLOCK) return false;
    r->pos += BLOCK;
    Rfukugou_bytes(b, 1, s->chain, s->key, s->invkey);
    load_block(b, w);
    return true;
}

bool read_name(ListReader *r, Stream *s, uint32_t length, char *name) {
    unsigned char b[BLOCK];
    for (uint32_t off = 0; off < length; off += BLOCK) {
        if (pf_read(&r->f, b, BLOCK) != BLOCK) return false;
        r->pos += BLOCK;
        Rfukugou_bytes(b, 1, s->chain, s->key, s->invkey);
        memcpy(name + off, b, length - off < (uint32_t)BLOCK ? length - off : (uint32_t)BLOCK);
    }
    name[length] = '\0';   // a name without its NUL still ends here
    return true;
}

// A stored body is ceil(size / 32) blocks; the file must hold all of them.
bool skip_stored(ListReader *r, uint64_t size) {
    uint64_t bytes = (size / BLOCK + (size % BLOCK != 0)) * BLOCK;
    if (bytes > r->size - r->pos) return false;
    r->pos += bytes;
    return pf_seek(&r->f, r->pos);
}

// A zlib body ends in the block where its stream ends; it must inflate to exactly `size` bytes.
bool skip_compressed(ListReader *r, Stream *s, uint64_t size) {
    unsigned char blk[BLOCK], win[CHUNK];
    uint64_t total = 0;
    bool ok = false;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return false;
    for (;;) {
        if (zs.avail_in == 0) {
            if (pf_read(&r->f, blk, BLOCK) != BLOCK) goto done;
            r->pos += BLOCK;
            Rfukugou_bytes(blk, 1, s->chain, s->key, s->invkey);
            zs.next_in = blk;
            zs.avail_in = BLOCK;
        }
        zs.next_out = win;
        zs.avail_out = CHUNK;
        int z = inflate(&zs, Z_NO_FLUSH);
        total += CHUNK - zs.avail_out;
        if (total > size) goto done;   // more than the header records: damaged
        if (z == Z_STREAM_END) break;
        if (z != Z_OK) goto done;
    }
    ok = total == size;
done:
    inflateEnd(&zs);
    return ok;
}

}  // namespace

bool list_open(ListReader *r, const char *path) {
    r->pos = 0;
    if (pf_open(&r->f, path, PF_OPEN_READ) && pf_size(&r->f, &r->size)) return true;
    pf_close(&r->f);
    return false;
}

void list_close(ListReader *r) { pf_close(&r->f); }

ListStep list_next(ListReader *r, ListEntry *e) {
    unsigned char b[BLOCK];
    uint32_t random[8], h[8], a[8];
    Stream s;
    uint32_t got = pf_read(&r->f, b, BLOCK);
    if (got == 0) return LIST_END;
    if (got != BLOCK) return LIST_BAD;
    r->pos += BLOCK;
    load_block(b, random);
    kagikazusakusei(random, s.key, s.invkey, 2);
    memcpy(s.chain, random, sizeof s.chain);

    if (!read_block(r, &s, h) || !header_passes(h, MAX_SIZE_HIGH)) return LIST_BAD;
    memset(e, 0, sizeof *e);
    e->is_folder = h[HDR_IS_FOLDER] == 1;
    e->is_compressed = !e->is_folder && h[HDR_IS_COMPRESSED] == 1;
    e->size = ((uint64_t)h[HDR_SIZE_HIGH] << 32) | h[HDR_SIZE_LOW];
    if (!e->is_folder) {
        if (!read_block(r, &s, a)) return LIST_BAD;
        e->times.creation = ((uint64_t)a[ATTR_CREATION_HIGH] << 32) | a[ATTR_CREATION_LOW];
        e->times.access = ((uint64_t)a[ATTR_ACCESS_HIGH] << 32) | a[ATTR_ACCESS_LOW];
        e->times.write = ((uint64_t)a[ATTR_WRITE_HIGH] << 32) | a[ATTR_WRITE_LOW];
        e->attributes = a[ATTR_BITS];
    }
    if (!read_name(r, &s, h[HDR_NAME_LENGTH], e->name)) return LIST_BAD;
    if (e->is_folder) return LIST_ENTRY;
    bool ok = e->is_compressed ? skip_compressed(r, &s, e->size) : skip_stored(r, e->size);
    return ok ? LIST_ENTRY : LIST_BAD;
}
