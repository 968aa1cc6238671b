// Secure erase: overwrite a file with generator output, cut it, delete it; and the clean-up path
// that disposes of a failed output.
#include "jobs/wipe.h"

#include "cipher/block.h"
#include "cipher/ransuu.h"
#include "format/format.h"
#include "jobs/jobstate.h"
#include "jobs/progress.h"
#include "platform/cpus.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "texts/messages.h"

namespace {

// The next `blocks` 32-byte blocks of generator output as bytes, in one run of draws. The
// progress steps (one per block) are made before the run; the bar ends where it would with one
// step before each block.
const unsigned char *random_blocks(uint32_t *words, uint32_t blocks) {
    nprogress_skip(blocks);
    makeransuu_fill(words, static_cast<int>(blocks * 8));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return reinterpret_cast<const unsigned char *>(words);   // the words are their bytes
#else
    static unsigned char bytes[CHUNK];
    for (uint32_t i = 0; i < blocks; i++) store_block(words + 8 * i, bytes + BLOCK * i);
    return bytes;
#endif
}

// The data a pass has written so far, flushed on a worker thread while the pass goes on: the
// disk then writes one part while the generator fills the next, and the pass's own flush at its
// end finds little left to do.
struct EarlyFlush {
    PfFile *file;
    PfThreadGroup thread;
    bool running = false;
    bool failed = false;   // written by the worker, read after it has ended
};

void early_flush_worker(void *arg) {
    EarlyFlush *e = static_cast<EarlyFlush *>(arg);
    if (!pf_flush(e->file)) e->failed = true;
}

// Starts a flush unless the last one is still busy (the next chance comes soon enough).
void early_flush_start(EarlyFlush *e) {
    if (e->running && !pf_threads_wait(&e->thread, 0)) return;
    e->running = pf_threads_start(&e->thread, 1, early_flush_worker, e);
}

// Waits for a flush still running; false when one of them failed.
bool early_flush_end(EarlyFlush *e) {
    if (e->running) pf_threads_wait(&e->thread, 0xFFFFFFFFu);
    e->running = false;
    return !e->failed;
}

enum { EARLY_FLUSH_CHUNKS = (8 << 20) / CHUNK };   // one every 8 MiB

// One overwrite pass over the whole length of `path`, flushed to the disk before the file is
// closed: without the flush the file system may drop the new data when the file is cut and
// deleted, and the old data stay where they were. 0: the file could not be opened (left in
// place); 1: done; 2: a write or a flush failed.
int wipe_pass(const char *path) {
    static uint32_t words[CHUNK / 4];
    PfFile f;
    uint64_t size = 0;
    if (!pf_open(&f, path, PF_OPEN_WRITE_EXISTING)) return 0;
    if (!pf_size(&f, &size)) {
        pf_close(&f);
        return 0;
    }
    WipeLayout l = wipe_layout(size);
    EarlyFlush early;
    early.file = &f;
    int result = 1;
    for (uint64_t g = 0; g < l.groups && result == 1; g++) {
        if (pf_write(&f, random_blocks(words, BLOCKS_PER_CHUNK), CHUNK) != CHUNK) result = 2;
        if ((g + 1) % EARLY_FLUSH_CHUNKS == 0) early_flush_start(&early);
    }
    if (result == 1 && l.rest > 0) {
        if (pf_write(&f, random_blocks(words, l.rest), l.rest * BLOCK) != l.rest * BLOCK)
            result = 2;
    }
    if (result == 1 && l.tail > 0) {
        // The tail's block makes no progress step.
        uint32_t tail[8];
        makeransuu_fill(tail, 8);
        unsigned char bytes[BLOCK];
        store_block(tail, bytes);
        if (pf_write(&f, bytes, l.tail) != l.tail) result = 2;
    }
    if (!early_flush_end(&early)) result = 2;
    if (result == 1 && !pf_flush(&f)) result = 2;
    pf_close(&f);
    return result;
}

// Why `path` must not be overwritten, or null when it may be. A link would have its target
// overwritten, and a file with other hard links would lose its data under names nobody chose.
const char *wipe_refusal(const char *path, uint32_t attributes) {
    if (attributes & PF_ATTR_REPARSE_POINT)
        return MSG_WIPE_LINK;
    uint32_t names = pf_link_count(path);
    if (names > 1) return MSG_WIPE_HARD_LINKED;
    if (names == 0) return MSG_OPEN_FAILED;
    return nullptr;
}

}  // namespace

WipeLayout wipe_layout(uint64_t size) {
    uint64_t blocks = size / BLOCK;
    WipeLayout l;
    l.groups = blocks / BLOCKS_PER_CHUNK;
    l.rest = static_cast<uint32_t>(blocks % BLOCKS_PER_CHUNK);
    l.tail = static_cast<uint32_t>(size % BLOCK);
    return l;
}

int filesakujyo(const char *path, int mode) {
    uint32_t attributes = pf_get_attributes(path);
    if (attributes == PF_INVALID_ATTRIBUTES) {
        if (mode == WIPE_COUNTED) stopflag++;
        return 0;
    }
    if (const char *why = wipe_refusal(path, attributes)) {
        ws_box(why, path, WS_BOX_WARNING);
        if (mode == WIPE_COUNTED) stopflag++;
        return 0;
    }
    if (attributes & PF_ATTR_READONLY) {
        if (ws_box(MSG_WIPE_READONLY_ASK, path, WS_BOX_YESNO_DEFNO) !=
            WS_YES) {
            set_failreason(path, MSG_WIPE_READONLY_KEPT);
            return 0;
        }
        pf_set_attributes(path, PF_ATTR_NORMAL);
    }
    // A fresh generator seed for every wipe, even two within one millisecond.
    seed_stir(pf_tick_count());
    seed_step();
    uint32_t halves[2] = {static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    initialize_array(halves, 2);

    bool complete = true;
    for (int pass = 0; pass < randomflag; pass++) {
        pf_clear_error();
        int r = wipe_pass(path);
        if (r != 1) set_failreason_system(path);
        if (r == 0) {
            if (mode == WIPE_COUNTED) stopflag++;
            return 0;
        }
        if (r == 2) {
            complete = false;   // the file is still cut and deleted below
            break;
        }
    }
    PfFile f;
    pf_open(&f, path, PF_OPEN_TRUNCATE);
    pf_close(&f);
    pf_clear_error();
    if (!pf_delete(path)) set_failreason_system(path);
    // Only a file that is really gone counts as erased.
    bool gone = !pf_exists(path);
    if (mode == WIPE_COUNTED) {
        if (complete && gone) syori++;
        else stopflag++;
    }
    return gone ? 1 : 0;
}

void zelkosyuuryou(PfFile *in, PfFile *out, const char *outpath) {
    if (in) pf_close(in);
    if (out) pf_close(out);
    filesakujyo(outpath, WIPE_QUIET);
    stopflag++;
}
