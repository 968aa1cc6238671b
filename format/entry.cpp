// Reading one container entry: cipher stream, head blocks, stored and zlib bodies, and what the
// attribute block says. Every block after the random block goes through the entry's own stream
// in file order, so each reader here must be called in the order the blocks lie.
#include "format/entry.h"

#include <string.h>
#include <zlib.h>

#include "cipher/block.h"
#include "cipher/kagi.h"

namespace {

void tell(const EntryHooks *hooks, uint32_t n) {
    if (hooks && hooks->blocks) hooks->blocks(hooks->ctx, n);
}

bool stopped(const EntryHooks *hooks) { return hooks->stop && *hooks->stop; }

// Writes the inflater's window unless that would exceed the size the header records: a body
// that inflates to more is refused before it can fill the disk.
bool flush_window(PfFile *out, const unsigned char *win, uint32_t have, uint64_t *total,
                  uint64_t size) {
    if (have > size - *total) return false;
    *total += have;
    return have == 0 || !out || pf_write(out, win, have) == have;
}

}  // namespace

void entry_stream_begin(EntryStream *s, const unsigned char random[BLOCK]) {
    uint32_t words[8];
    load_block(random, words);
    kagikazusakusei(words, s->key, s->invkey, KEY_DECRYPT);
    memcpy(s->chain, words, sizeof s->chain);
}

bool entry_read_block(PfFile *in, EntryStream *s, unsigned char b[BLOCK]) {
    if (pf_read(in, b, BLOCK) != BLOCK) return false;
    Rfukugou_bytes(b, 1, s->chain, s->key, s->invkey);
    return true;
}

EntryHeadResult entry_read_head(PfFile *in, EntryStream *s, uint32_t max_size_high, EntryHead *e,
                                const EntryHooks *hooks) {
    unsigned char b[BLOCK];
    uint32_t got = pf_read(in, b, BLOCK);
    if (got == 0) return HEAD_NONE;
    // A cut header block is not deciphered from bytes that were never read.
    if (got != BLOCK) return HEAD_REJECTED;
    Rfukugou_bytes(b, 1, s->chain, s->key, s->invkey);
    load_block(b, e->h);
    if (!header_passes(e->h, max_size_high)) return HEAD_REJECTED;
    if (e->h[HDR_IS_FOLDER] == 0) {
        if (!entry_read_block(in, s, b)) return HEAD_CUT;
        tell(hooks, 1);
        load_block(b, e->a);
    }
    uint32_t length = e->h[HDR_NAME_LENGTH];
    if (length > MAX_NAME_LENGTH) return HEAD_REJECTED;   // the name buffer's own bound
    for (uint32_t off = 0; off < length; off += BLOCK) {
        if (!entry_read_block(in, s, b)) return HEAD_CUT;
        tell(hooks, 1);
        uint32_t take = length - off < uint32_t{BLOCK} ? length - off : uint32_t{BLOCK};
        memcpy(e->name + off, b, take);
    }
    return HEAD_READ;
}

uint64_t entry_size(const uint32_t h[8]) {
    return (static_cast<uint64_t>(h[HDR_SIZE_HIGH]) << 32) | h[HDR_SIZE_LOW];
}

uint64_t entry_blocks(const uint32_t h[8]) { return entry_size(h) / BLOCK; }

// Each time is stored high word first.
void entry_times(const uint32_t a[8], PfTimes *t) {
    t->creation = (static_cast<uint64_t>(a[ATTR_CREATION_HIGH]) << 32) | a[ATTR_CREATION_LOW];
    t->access = (static_cast<uint64_t>(a[ATTR_ACCESS_HIGH]) << 32) | a[ATTR_ACCESS_LOW];
    t->write = (static_cast<uint64_t>(a[ATTR_WRITE_HIGH]) << 32) | a[ATTR_WRITE_LOW];
}

uint32_t entry_attributes(const uint32_t a[8], uint32_t settable) {
    uint32_t bits = a[ATTR_BITS] & settable;
    return bits ? bits : uint32_t{PF_ATTR_NORMAL};
}

namespace {

// The folder `buf[0..end)`, made when missing (its parent is already checked). It must be a real
// folder afterwards: a link to one would take what is written below it elsewhere.
EntryPath ensure_real_folder(char *buf, size_t end) {
    char keep = buf[end];
    buf[end] = '\0';
    uint32_t a = pf_get_attributes(buf);
    if (a == PF_INVALID_ATTRIBUTES) {
        char withsep[PF_MAX_PATH];
        if (pf_strcpy(withsep, sizeof withsep, buf) && pf_strcat(withsep, sizeof withsep, "\\"))
            pf_make_path(withsep);
        a = pf_get_attributes(buf);
    }
    buf[end] = keep;
    if (a == PF_INVALID_ATTRIBUTES) return PATH_FAILED;
    if (a & PF_ATTR_REPARSE_POINT) return PATH_LINK;
    return (a & PF_ATTR_DIRECTORY) ? PATH_READY : PATH_FAILED;
}

}  // namespace

EntryPath entry_make_path(const char *base, const char *path, bool folder) {
    char buf[PF_MAX_PATH];
    size_t start = strlen(base);
    if (strncmp(path, base, start) != 0 || !pf_strcpy(buf, sizeof buf, path)) return PATH_FAILED;
    // The target folder itself is the user's choice and may be reached any way.
    if (!pf_make_path(base)) return PATH_FAILED;
    size_t len = strlen(buf), seg = start;
    for (size_t i = start; i < len; i++) {
        if (pf_is_lead_byte((unsigned char)buf[i]) && i + 1 < len) {
            i++;
            continue;
        }
        if (buf[i] != '\\') continue;
        if (i > seg) {
            EntryPath r = ensure_real_folder(buf, i);
            if (r != PATH_READY) return r;
        }
        seg = i + 1;
    }
    if (seg >= len) return PATH_READY;
    if (folder) return ensure_real_folder(buf, len);
    // A file's own name may be missing or a file to replace, but not a link, dangling or not.
    uint32_t a = pf_get_attributes(buf);
    return a != PF_INVALID_ATTRIBUTES && (a & PF_ATTR_REPARSE_POINT) ? PATH_LINK : PATH_READY;
}

// The block count is 64 bits wide: counted in 32, a body of 128 GiB or more would be cut short.
bool entry_copy_body(PfFile *in, PfFile *out, EntryStream *s, const uint32_t h[8],
                     const EntryHooks *hooks) {
    static unsigned char buf[CHUNK];
    uint64_t left = entry_blocks(h);
    while (left > 0) {
        uint32_t blocks =
            left < BLOCKS_PER_CHUNK ? static_cast<uint32_t>(left) : uint32_t{BLOCKS_PER_CHUNK};
        uint32_t bytes = blocks * BLOCK;
        if (pf_read(in, buf, bytes) != bytes || stopped(hooks)) return false;
        Rfukugou_bytes(buf, blocks, s->chain, s->key, s->invkey);
        tell(hooks, blocks);
        if (pf_write(out, buf, bytes) != bytes || stopped(hooks)) return false;
        left -= blocks;
    }
    return entry_copy_tail(in, out, s, h);
}

bool entry_copy_tail(PfFile *in, PfFile *out, EntryStream *s, const uint32_t h[8]) {
    unsigned char b[BLOCK];
    uint32_t tail = h[HDR_SIZE_LOW] % BLOCK;
    if (tail == 0) return true;
    if (!entry_read_block(in, s, b)) return false;
    return pf_write(out, b, tail) == tail;
}

namespace {

// The deciphered blocks of a compressed body, read a chunk at a time. The body's end is known
// only once the inflater meets it, so a chunk may reach past it into whatever follows; the
// position is moved back to the block after the end when the stream is done.
struct BodyInput {
    unsigned char buf[CHUNK];
    uint32_t blocks;   // whole blocks in buf
    uint32_t told;     // of them, told to the hooks (the ones the inflater has taken from)
};

// Reads and deciphers the next chunk's whole blocks; false when not one whole block came or the
// stop flag is up.
bool body_fill(PfFile *in, EntryStream *s, BodyInput *b, const EntryHooks *hooks) {
    uint32_t got = pf_read(in, b->buf, CHUNK);
    b->blocks = got / BLOCK;
    b->told = 0;
    if (b->blocks == 0 || stopped(hooks)) return false;
    Rfukugou_bytes(b->buf, b->blocks, s->chain, s->key, s->invkey);
    // Bytes past the last whole block are left for whoever reads on (a container cut short).
    return got % BLOCK == 0 || pf_seek_back(in, got % BLOCK);
}

// Tells the hooks of every block the inflater has begun: one step per block up to the one it
// reads from now, as if the blocks were read one at a time.
void body_tell(BodyInput *b, const z_stream &zs, const EntryHooks *hooks) {
    uint32_t used = static_cast<uint32_t>(zs.next_in - b->buf);
    uint32_t begun = (used + BLOCK - 1) / BLOCK;
    if (begun > b->told) tell(hooks, begun - b->told);
    b->told = begun;
}

}  // namespace

bool entry_inflate_body(PfFile *in, PfFile *out, EntryStream *s, const uint32_t h[8],
                        const EntryHooks *hooks) {
    static BodyInput b;
    static unsigned char win[CHUNK];
    uint64_t size = entry_size(h), total = 0;
    bool ok = false;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_out = win;
    zs.avail_out = CHUNK;
    for (;;) {
        if (zs.avail_in == 0) {
            if (!body_fill(in, s, &b, hooks)) goto cleanup;
            zs.next_in = b.buf;
            zs.avail_in = b.blocks * BLOCK;
        }
        int z = inflate(&zs, Z_NO_FLUSH);
        if (z != Z_STREAM_END && z != Z_OK) goto cleanup;
        body_tell(&b, zs, hooks);
        if (z == Z_STREAM_END) break;
        if (zs.avail_out == 0) {
            if (!flush_window(out, win, CHUNK, &total, size)) goto cleanup;
            zs.next_out = win;
            zs.avail_out = CHUNK;
        }
    }
    // The next entry begins with the block after the one where the stream ended.
    ok = flush_window(out, win, CHUNK - zs.avail_out, &total, size) && total == size &&
         pf_seek_back(in, (b.blocks - b.told) * BLOCK);
cleanup:
    if (inflateEnd(&zs) != Z_OK) ok = false;
    return ok;
}
