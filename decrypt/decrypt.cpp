// The decryptor: reads a container entry by entry, recreates its folders and writes its files
// with their stored names, times and attributes, then optionally wipes the container.
#include "decrypt/decrypt.h"

#include <string.h>
#include <zlib.h>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "container/encrypt.h"
#include "container/format.h"
#include "container/jobstate.h"
#include "container/naming.h"
#include "container/progress.h"
#include "container/storedname.h"
#include "platform/platform.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "wipe/wipe.h"

namespace {

enum EntryResult {
    ENTRY_DONE,     // restored; go on with the next entry
    ENTRY_END,      // no byte where the next entry would start: the container ended cleanly
    ENTRY_FAILED,   // the container failed here; `stopflag` is already raised
};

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

// The folder and name of the container being read, fixed for the whole call.
struct Job {
    char container[PF_MAX_PATH];   // its path
    char outdir[PF_MAX_PATH];      // where its entries go, ending in '\'
    char shown[PF_MAX_PATH];       // its name and extension, for the window title
    char last[PF_MAX_PATH];        // the last folder or file written ("" until one is)
};

EntryResult failed() {
    stopflag++;
    return ENTRY_FAILED;
}

void progress_steps(uint32_t n) {
    for (uint32_t i = 0; i < n; i++) nprogresssyori();
}

// Reads one whole block and deciphers it; a short read is a damaged or cut container.
bool read_block(PfFile *in, EntryReader *r, unsigned char b[BLOCK]) {
    if (pf_read(in, b, BLOCK) != BLOCK) return false;
    Rfukugou_bytes(b, 1, r->chain, r->key, r->invkey);
    return true;
}

// Entries go beside the container, or with the program-folder option below `applidir` at the
// container's place relative to the job's base folder.
bool output_folder(const char *drive, const char *dir, char *out) {
    char here[PF_MAX_PATH];
    if (!pf_strcpy(here, sizeof here, drive) || !pf_strcat(here, sizeof here, dir)) return false;
    if (folderflag != 1) return pf_strcpy(out, PF_MAX_PATH, here);
    size_t cut = strlen(folder);
    const char *rel = strlen(here) >= cut ? here + cut : "";
    return pf_strcpy(out, PF_MAX_PATH, applidir) && pf_strcat(out, PF_MAX_PATH, rel);
}

// Reads and deciphers the head of an entry after its random block: header, the reading test,
// attribute block and name. Every short read fails: nothing is taken from unset bytes.
bool read_head(PfFile *in, EntryReader *r, EntryHead *e) {
    unsigned char b[BLOCK];
    if (!read_block(in, r, b)) return false;
    load_block(b, e->h);
    if (!header_passes(e->h, MAX_SIZE_HIGH)) return false;
    if (e->h[HDR_IS_FOLDER] == 0) {
        if (!read_block(in, r, b)) return false;
        nprogresssyori();
        load_block(b, e->a);
    }
    uint32_t length = e->h[HDR_NAME_LENGTH];
    if (length > MAX_NAME_LENGTH) return false;   // the name buffer's bound, whatever the test allows
    for (uint32_t off = 0; off < length; off += BLOCK) {
        if (!read_block(in, r, b)) return false;
        nprogresssyori();
        uint32_t take = length - off < uint32_t{BLOCK} ? length - off : uint32_t{BLOCK};
        memcpy(e->name + off, b, take);
    }
    return true;
}

// A stored body: whole chunks, then the remaining whole blocks, then the tail block of which only
// the first size mod 32 bytes belong to the file.
bool copy_body(PfFile *in, PfFile *out, EntryReader *r, const uint32_t h[8]) {
    unsigned char buf[CHUNK];
    uint32_t n = blocks_of(((uint64_t)h[HDR_SIZE_HIGH] << 32) | h[HDR_SIZE_LOW]);
    uint32_t tail = h[HDR_SIZE_LOW] % BLOCK;
    uint32_t groups = n / BLOCKS_PER_CHUNK;
    for (uint32_t g = 0; g <= groups; g++) {
        uint32_t blocks = g < groups ? uint32_t{BLOCKS_PER_CHUNK} : n % BLOCKS_PER_CHUNK;
        if (blocks == 0) break;
        uint32_t bytes = blocks * BLOCK;
        if (pf_read(in, buf, bytes) != bytes || stopbutton) return false;
        Rfukugou_bytes(buf, blocks, r->chain, r->key, r->invkey);
        progress_steps(blocks);
        if (pf_write(out, buf, bytes) != bytes || stopbutton) return false;
    }
    if (tail == 0) return true;
    if (!read_block(in, r, buf)) return false;
    return pf_write(out, buf, tail) == tail;
}

// Writes the inflater's window once more would not exceed the size the header records: a body
// that inflates to more is refused before it can fill the disk.
bool flush_window(PfFile *out, const unsigned char *win, uint32_t have, uint64_t *total,
                  uint64_t size) {
    if (have > size - *total) return false;
    *total += have;
    return have == 0 || pf_write(out, win, have) == have;
}

// A zlib body, fed to the inflater one deciphered block at a time. It ends in the block where the
// stream ends; the rest of that block is filler. The inflated length must equal the stored size.
bool inflate_body(PfFile *in, PfFile *out, EntryReader *r, const uint32_t h[8]) {
    unsigned char blk[BLOCK], win[CHUNK];
    uint64_t size = ((uint64_t)h[HDR_SIZE_HIGH] << 32) | h[HDR_SIZE_LOW];
    uint64_t total = 0;
    bool ok = false;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_out = win;
    zs.avail_out = CHUNK;
    for (;;) {
        if (zs.avail_in == 0) {
            if (!read_block(in, r, blk) || stopbutton) goto cleanup;
            nprogresssyori();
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
    t->creation = ((uint64_t)a[ATTR_CREATION_HIGH] << 32) | a[ATTR_CREATION_LOW];
    t->access = ((uint64_t)a[ATTR_ACCESS_HIGH] << 32) | a[ATTR_ACCESS_LOW];
    t->write = ((uint64_t)a[ATTR_WRITE_HIGH] << 32) | a[ATTR_WRITE_LOW];
}

// The stored attribute bits that a file can take: read-only, hidden, system, archive, temporary,
// offline and not-indexed. The directory bit and the bits only the system sets are dropped, and no
// bits at all means a normal file.
uint32_t entry_attributes(const uint32_t a[8]) {
    const uint32_t settable = PF_ATTR_READONLY | PF_ATTR_HIDDEN | PF_ATTR_SYSTEM | PF_ATTR_ARCHIVE |
                              0x100u /* temporary */ | 0x1000u /* offline */ |
                              0x2000u /* not content-indexed */;
    uint32_t bits = a[ATTR_BITS] & settable;
    return bits ? bits : uint32_t{PF_ATTR_NORMAL};
}

// A folder entry: the folder and every missing folder above it.
EntryResult restore_folder(Job *job, const char *path) {
    char withsep[PF_MAX_PATH];
    if (!pf_strcpy(withsep, sizeof withsep, path) || !pf_strcat(withsep, sizeof withsep, "\\"))
        return failed();
    if (!pf_make_path(withsep)) return failed();
    pf_strcpy(job->last, PF_MAX_PATH, path);
    return ENTRY_DONE;
}

// A file entry. The body goes to a temporary file beside the target, which replaces the target
// only once complete and flushed; any failure wipes and removes the temporary file.
EntryResult restore_file(Job *job, PfFile *in, EntryReader *r, const EntryHead *e, char *path) {
    uint32_t n = blocks_of(((uint64_t)e->h[HDR_SIZE_HIGH] << 32) | e->h[HDR_SIZE_LOW]);
    if (strcmp(path, job->container) == 0) {
        ws_box("ファイル名と復号ファイル名が一致しています。\nファイル名を変更して下さい。",
               "復号化できません", WS_BOX_WARNING);
        passwordflag++;
        progress_steps(n);
        return failed();
    }
    pf_make_path(path);
    if (filenamesyori(path, 2) == 0) {   // stop, already counted
        progress_steps(n);
        return ENTRY_FAILED;
    }
    char temp[PF_MAX_PATH];
    char title[PF_MAX_PATH + 16] = "復号化 ";
    PfFile out;
    PfTimes times;
    bool ok;
    // An output that cannot be created fails at once, before any of its body is read.
    if (!output_begin(path, temp, &out)) return failed();
    pf_strcat(title, sizeof title, job->shown);
    ws_title(title);
    ok = e->h[HDR_IS_COMPRESSED] ? inflate_body(in, &out, r, e->h) : copy_body(in, &out, r, e->h);
    entry_times(e->a, &times);
    // The rename that puts the output in place keeps these times.
    if (ok) ok = pf_set_times(&out, &times);
    if (!ok) {
        zelkosyuuryou(in, &out, temp);
        return ENTRY_FAILED;
    }
    // A commit that fails has removed the temporary file and counted the failure itself.
    if (!output_commit(temp, path, &out)) return ENTRY_FAILED;
    pf_set_attributes(path, entry_attributes(e->a));
    syori++;
    pf_strcpy(job->last, PF_MAX_PATH, path);
    return ENTRY_DONE;
}

EntryResult restore_entry(Job *job, PfFile *in) {
    unsigned char b[BLOCK];
    uint32_t got = pf_read(in, b, BLOCK);
    if (got == 0) return ENTRY_END;
    nprogresssyori();
    // Stray bytes after the last entry are no random block: the container counts as failed.
    if (got != BLOCK) return failed();
    EntryReader r;
    uint32_t random[8];
    load_block(b, random);
    kagikazusakusei(random, r.key, r.invkey, 2);
    memcpy(r.chain, random, sizeof r.chain);

    EntryHead e;
    if (!read_head(in, &r, &e)) return failed();
    char path[PF_MAX_PATH];
    if (!storedname_join(job->outdir, e.name, e.h[HDR_NAME_LENGTH], path)) return failed();
    if (e.h[HDR_IS_FOLDER]) return restore_folder(job, path);
    return restore_file(job, in, &r, &e, path);
}

}  // namespace

void fukugousyori() {
    Job job;
    char drive[PF_MAX_PATH], dir[PF_MAX_PATH], base[PF_MAX_PATH], ext[PF_MAX_PATH];
    PfFile in;
    EntryResult result;
    memcpy(job.container, filepath, PF_MAX_PATH);
    job.container[PF_MAX_PATH - 1] = '\0';
    job.last[0] = '\0';
    pf_splitpath(job.container, drive, dir, base, ext);
    pf_strcpy(filename, PF_MAX_PATH, base);
    if (!pf_strcpy(job.shown, sizeof job.shown, base) ||
        !pf_strcat(job.shown, sizeof job.shown, ext) || !output_folder(drive, dir, job.outdir)) {
        stopflag++;
        return;
    }
    if (!pf_open(&in, job.container, PF_OPEN_READ)) {
        ws_box("ファイルオープンに失敗", job.container, WS_BOX_WARNING);
        stopflag++;
        return;
    }
    do {
        result = restore_entry(&job, &in);
    } while (result == ENTRY_DONE);
    pf_close(&in);
    if (result != ENTRY_END) return;
    // Every output was flushed and closed when its entry ended, so the container may go.
    if (fsakujyoflag == 1) filesakujyo(job.container, WIPE_QUIET);
    if (job.last[0]) pf_strcpy(filepath, PF_MAX_PATH, job.last);
}
