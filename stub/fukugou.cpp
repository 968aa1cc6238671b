// The decryptor of the self-decrypting program: restores the container that follows the program's
// image, entry by entry, into the folder where the program lies.
#include "stub/stub.h"

#include <string.h>
#include <zlib.h>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "container/format.h"
#include "container/storedname.h"

namespace {

const int ENTRY_NEXT = -1;   // an entry result that goes on with the next entry

// The cipher stream of one entry being read: rebuilt from each entry's random block.
struct EntryReader {
    uint32_t key[40];
    uint32_t invkey[40];
    uint32_t chain[8];
};

// What the head of an entry says, deciphered.
struct EntryHead {
    uint32_t h[8];                        // header block
    uint32_t a[8];                        // attribute block (file entries)
    unsigned char name[MAX_NAME_LENGTH];  // the stored name, name_length bytes
};

// The open payload and what holds for all of its entries.
struct Payload {
    PfFile in;
    uint32_t nprogress;          // blocks per percent of the whole payload
    char outdir[PF_MAX_PATH];    // the program's drive and folder
};

void progress_steps(uint32_t n, uint32_t nprogress) {
    for (uint32_t i = 0; i < n; i++) nprogresssyori(nprogress);
}

uint64_t entry_size(const uint32_t h[8]) {
    return (static_cast<uint64_t>(h[HDR_SIZE_HIGH]) << 32) | h[HDR_SIZE_LOW];
}

// Whole blocks of the body. A size_high of 32 or more (up to 256 passes the reading test here)
// does not fit a 32-bit block count: counted in 32 bits, such a body would be cut short.
uint64_t entry_blocks(const uint32_t h[8]) { return entry_size(h) / BLOCK; }

// Reads one whole block and deciphers it.
bool read_block(PfFile *in, EntryReader *r, unsigned char b[BLOCK]) {
    if (pf_read(in, b, BLOCK) != BLOCK) return false;
    Rfukugou_bytes(b, 1, r->chain, r->key, r->invkey);
    return true;
}

// A stored body: whole chunks, the remaining whole blocks, then the tail block of which only
// the first size mod 32 bytes belong to the file.
bool copy_body(Payload *p, PfFile *out, EntryReader *r, const uint32_t h[8]) {
    unsigned char buf[CHUNK];
    uint64_t left = entry_blocks(h);
    uint32_t tail = h[HDR_SIZE_LOW] % BLOCK;
    while (left > 0) {
        uint32_t blocks =
            left < BLOCKS_PER_CHUNK ? static_cast<uint32_t>(left) : uint32_t{BLOCKS_PER_CHUNK};
        uint32_t bytes = blocks * BLOCK;
        if (pf_read(&p->in, buf, bytes) != bytes) return false;
        Rfukugou_bytes(buf, blocks, r->chain, r->key, r->invkey);
        progress_steps(blocks, p->nprogress);
        if (pf_write(out, buf, bytes) != bytes) return false;
        left -= blocks;
    }
    if (tail == 0) return true;
    if (!read_block(&p->in, r, buf)) return false;
    return pf_write(out, buf, tail) == tail;
}

// Writes the inflater's window unless that would exceed the size the header records: a body
// that inflates to more is refused before it can fill the disk.
bool flush_window(PfFile *out, const unsigned char *win, uint32_t have, uint64_t *total,
                  uint64_t size) {
    if (have > size - *total) return false;
    *total += have;
    return have == 0 || pf_write(out, win, have) == have;
}

// A zlib body, fed to the inflater one deciphered block at a time. It ends in the block where the
// stream ends; the rest of that block is filler. The inflated length must equal the stored size.
bool inflate_body(Payload *p, PfFile *out, EntryReader *r, const uint32_t h[8]) {
    unsigned char blk[BLOCK], win[CHUNK];
    uint64_t size = entry_size(h), total = 0;
    bool ok = false;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_out = win;
    zs.avail_out = CHUNK;
    for (;;) {
        if (zs.avail_in == 0) {
            if (!read_block(&p->in, r, blk)) goto cleanup;
            nprogresssyori(p->nprogress);
            zs.next_in = blk;
            zs.avail_in = BLOCK;
        }
        int z = inflate(&zs, Z_NO_FLUSH);
        if (z == Z_STREAM_END) break;
        if (z != Z_OK) goto cleanup;
        if (zs.avail_out == 0) {
            if (!flush_window(out, win, CHUNK, &total, size)) goto cleanup;
            zs.next_out = win;
            zs.avail_out = CHUNK;
        }
    }
    ok = flush_window(out, win, CHUNK - zs.avail_out, &total, size) && total == size;
cleanup:
    if (inflateEnd(&zs) != Z_OK) ok = false;
    return ok;
}

// The three times of the attribute block, each stored high word first.
void entry_times(const uint32_t a[8], PfTimes *t) {
    t->creation = (static_cast<uint64_t>(a[ATTR_CREATION_HIGH]) << 32) | a[ATTR_CREATION_LOW];
    t->access = (static_cast<uint64_t>(a[ATTR_ACCESS_HIGH]) << 32) | a[ATTR_ACCESS_LOW];
    t->write = (static_cast<uint64_t>(a[ATTR_WRITE_HIGH]) << 32) | a[ATTR_WRITE_LOW];
}

// The stored attribute bits that a file can take: the directory bit and anything unknown are
// dropped, and no bits at all means a normal file.
uint32_t entry_attributes(const uint32_t a[8]) {
    uint32_t bits =
        a[ATTR_BITS] & (PF_ATTR_READONLY | PF_ATTR_HIDDEN | PF_ATTR_SYSTEM | PF_ATTR_ARCHIVE);
    return bits ? bits : uint32_t{PF_ATTR_NORMAL};
}

// Asks before an existing file is replaced. A folder of that name cannot be replaced by a file.
// Returns FUKUGOU_DECLINED on No, FUKUGOU_ERROR for a folder, ENTRY_NEXT to go on.
int overwrite_agreed(const char *path, const char *name) {
    uint32_t a = pf_get_attributes(path);
    if (a == PF_INVALID_ATTRIBUTES) return ENTRY_NEXT;
    if (a & PF_ATTR_DIRECTORY) return FUKUGOU_ERROR;
    const char *text = (a & PF_ATTR_READONLY)
                           ? "読み込み専用ファイルが既に存在します。上書きしますか。"
                           : "ファイルが既に存在します。上書きしますか。";
    return MessageBoxA(hMainWnd, text, name, MB_YESNO) == IDYES ? ENTRY_NEXT : FUKUGOU_DECLINED;
}

// A short suffix for temporary names; it leaves the generator alone, which is in the middle of
// the entry's cipher stream.
void temp_suffix(char *out) {
    static uint32_t calls;
    uint32_t x = (GetTickCount() * 2654435761u) ^ (++calls * 40503u);
    wsprintfA(out, "~%06x", static_cast<unsigned>(x & 0xFFFFFF));
}

// Creates a new, empty temporary file beside `target`; its name goes to `temp`.
bool temp_begin(const char *target, char *temp, PfFile *out) {
    for (int attempt = 0; attempt < 64; attempt++) {
        char suffix[16];
        temp_suffix(suffix);
        bool fits = pf_strcpy(temp, PF_MAX_PATH, target) && pf_strcat(temp, PF_MAX_PATH, suffix);
        if (!fits) {
            // A target near the length limit: a short name in the same folder instead.
            char folder[PF_MAX_PATH], drv[PF_MAX_PATH];
            pf_splitpath(target, drv, folder, NULL, NULL);
            fits = pf_strcpy(temp, PF_MAX_PATH, drv) && pf_strcat(temp, PF_MAX_PATH, folder) &&
                   pf_strcat(temp, PF_MAX_PATH, suffix);
        }
        if (!fits) return false;
        if (pf_open(out, temp, PF_OPEN_CREATE_NEW)) return true;
        if (!pf_exists(temp)) return false;   // not a name clash: the folder refuses new files
    }
    return false;
}

// Gives the complete temporary file its times and puts it in place of `target`, which the user
// agreed to replace (a read-only target is made writable for that, and stays read-only when the
// replacement fails).
bool put_in_place(PfFile *out, const char *temp, const char *target, const uint32_t a[8]) {
    PfTimes t;
    entry_times(a, &t);
    bool ok = pf_flush(out) && pf_set_times(out, &t);
    pf_close(out);
    if (!ok) return false;
    uint32_t old = pf_get_attributes(target);
    bool readonly = old != PF_INVALID_ATTRIBUTES && (old & PF_ATTR_READONLY);
    if (readonly) pf_set_attributes(target, PF_ATTR_NORMAL);
    if (pf_replace(temp, target)) return true;
    if (readonly) pf_set_attributes(target, old);
    return false;
}

int restore_folder(const char *path) {
    char withsep[PF_MAX_PATH];
    if (!pf_strcpy(withsep, sizeof withsep, path) || !pf_strcat(withsep, sizeof withsep, "\\"))
        return FUKUGOU_ERROR;
    return pf_make_path(withsep) ? ENTRY_NEXT : FUKUGOU_ERROR;
}

// A file entry. Its body goes to a temporary file beside the target, which replaces the target
// only once complete: a failure removes the partial file and leaves an existing target as it was.
int restore_file(Payload *p, EntryReader *r, const EntryHead *e, const char *path) {
    if (strcmp(path, filepath) == 0) {
        MessageBoxA(hMainWnd,
                    "ファイル名と復号ファイル名が一致しています。ファイル名を変更して下さい。",
                    "復号化できません", MB_OK);
        return FUKUGOU_OWNNAME;
    }
    int asked = overwrite_agreed(path, reinterpret_cast<const char *>(e->name));
    if (asked == FUKUGOU_DECLINED) nprogress_skip(entry_blocks(e->h), p->nprogress);
    if (asked != ENTRY_NEXT) return asked;
    char temp[PF_MAX_PATH];
    PfFile out;
    if (!pf_make_path(path) || !temp_begin(path, temp, &out)) return FUKUGOU_ERROR;
    bool ok = e->h[HDR_IS_COMPRESSED] ? inflate_body(p, &out, r, e->h)
                                      : copy_body(p, &out, r, e->h);
    if (ok) ok = put_in_place(&out, temp, path, e->a);
    if (!ok) {
        pf_close(&out);
        pf_delete(temp);
        return FUKUGOU_ERROR;
    }
    pf_set_attributes(path, entry_attributes(e->a));
    return ENTRY_NEXT;
}

// Reads the head of an entry after its header block: the attribute block and the name. The
// container was cut when a block is missing.
bool read_rest_of_head(PfFile *in, EntryReader *r, EntryHead *e) {
    unsigned char b[BLOCK];
    if (e->h[HDR_IS_FOLDER] == 0) {
        if (!read_block(in, r, b)) return false;
        load_block(b, e->a);
    }
    uint32_t length = e->h[HDR_NAME_LENGTH];
    for (uint32_t off = 0; off < length; off += BLOCK) {
        if (!read_block(in, r, b)) return false;
        uint32_t take = length - off < uint32_t{BLOCK} ? length - off : uint32_t{BLOCK};
        memcpy(e->name + off, b, take);
    }
    return true;
}

int restore_entry(Payload *p) {
    // Up to 31 stray bytes after the last entry are read as a random block; the header read
    // that follows then finds nothing, which is the clean end.
    unsigned char b[BLOCK] = {0};
    pf_read(&p->in, b, BLOCK);
    uint32_t random[8];
    EntryReader r;
    load_block(b, random);
    kagikazusakusei(random, r.key, r.invkey, 2);
    memcpy(r.chain, random, sizeof r.chain);

    uint32_t got = pf_read(&p->in, b, BLOCK);
    if (got == 0) return FUKUGOU_DONE;
    // A cut header block is not deciphered from bytes that were never read.
    if (got != BLOCK) return FUKUGOU_FAILED;
    EntryHead e;
    Rfukugou_bytes(b, 1, r.chain, r.key, r.invkey);
    load_block(b, e.h);
    if (!header_passes(e.h, STUB_MAX_SIZE_HIGH)) return FUKUGOU_FAILED;
    if (!read_rest_of_head(&p->in, &r, &e)) return FUKUGOU_ERROR;
    // Nothing is ever written outside the program's folder, whatever the stored name says.
    char path[PF_MAX_PATH];
    if (!storedname_join(p->outdir, e.name, e.h[HDR_NAME_LENGTH], path)) return FUKUGOU_ERROR;
    if (e.h[HDR_IS_FOLDER]) return restore_folder(path);
    return restore_file(p, &r, &e, path);
}

}  // namespace

int fukugoumain() {
    Payload p;
    uint64_t size = 0;
    int code = FUKUGOU_FAILED;
    if (!pf_open(&p.in, filepath, PF_OPEN_READ)) {
        MessageBoxA(hMainWnd, "ファイルオープンに失敗", filepath, MB_OK | MB_ICONWARNING);
        return FUKUGOU_FAILED;
    }
    // An image length that the file cannot hold means the headers were not ours: no container.
    if (imagelength == 0 || !pf_size(&p.in, &size) || size < imagelength ||
        !pf_seek(&p.in, imagelength) || !pf_strcpy(p.outdir, sizeof p.outdir, drive) ||
        !pf_strcat(p.outdir, sizeof p.outdir, dir))
        goto cleanup;
    {
        uint64_t per_percent = (size - imagelength) / (100 * BLOCK);
        p.nprogress = per_percent > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(per_percent);
    }
    do {
        code = restore_entry(&p);
    } while (code == ENTRY_NEXT);
cleanup:
    pf_close(&p.in);
    return code;
}
