// Secure erase: overwrite a file with generator output, cut it, delete it; and the clean-up path
// that disposes of a failed output.
#include "wipe/wipe.h"

#include "cipher/block.h"
#include "cipher/ransuu.h"
#include "container/format.h"
#include "container/jobstate.h"
#include "container/progress.h"
#include "platform/winside.h"
#include "settings/options.h"

namespace {

// Fills `words` (a multiple of 8) with generator output, one progress step per 32 bytes.
void fill_random(uint32_t *buf, uint32_t words) {
    for (uint32_t i = 0; i < words; i += 8) {
        nprogresssyori();
        makeransuu_fill(buf + i, 8);
    }
}

// `n` words (a multiple of 8) to their little-endian bytes.
void to_bytes(const uint32_t *words, unsigned char *bytes, uint32_t n) {
    for (uint32_t i = 0; i < n; i += 8) store_block(words + i, bytes + 4 * i);
}

// One overwrite pass over the whole length of `path`. 0: the file could not be opened (left in
// place); 1: done; 2: a write fell short.
int wipe_pass(const char *path) {
    static uint32_t words[CHUNK / 4];
    static unsigned char bytes[CHUNK];
    PfFile f;
    uint64_t size = 0;
    if (!pf_open(&f, path, PF_OPEN_WRITE_EXISTING)) return 0;
    if (!pf_size(&f, &size)) {
        pf_close(&f);
        return 0;
    }
    uint32_t n = blocks_of(size);
    uint32_t groups = n / BLOCKS_PER_CHUNK, rest = n % BLOCKS_PER_CHUNK;
    uint32_t tail = static_cast<uint32_t>(size % BLOCK);
    int result = 1;
    for (uint32_t g = 0; g < groups && result == 1; g++) {
        fill_random(words, CHUNK / 4);
        to_bytes(words, bytes, CHUNK / 4);
        if (pf_write(&f, bytes, CHUNK) != CHUNK) result = 2;
    }
    if (result == 1 && rest > 0) {
        fill_random(words, rest * 8);
        to_bytes(words, bytes, rest * 8);
        if (pf_write(&f, bytes, rest * BLOCK) != rest * BLOCK) result = 2;
    }
    if (result == 1 && tail > 0) {
        for (int i = 0; i < 8; i++) words[i] = makeransuu();
        to_bytes(words, bytes, 8);
        if (pf_write(&f, bytes, tail) != tail) result = 2;
    }
    pf_close(&f);
    return result;
}

}  // namespace

int filesakujyo(const char *path, int mode) {
    uint32_t attributes = pf_get_attributes(path);
    if (attributes == PF_INVALID_ATTRIBUTES) {
        if (mode == WIPE_COUNTED) stopflag++;
        return 0;
    }
    if (attributes & PF_ATTR_READONLY) {
        if (ws_box("読み込み専用ファイルですが、消去してもよいですか", path, WS_BOX_YESNO_DEFNO) !=
            WS_YES)
            return 0;
        pf_set_attributes(path, PF_ATTR_NORMAL);
    }
    // A fresh generator seed for every wipe, even two within one millisecond.
    seed_stir(pf_tick_count());
    seed_step();
    uint32_t halves[2] = {static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    initialize_array(halves, 2);

    bool complete = true;
    for (int pass = 0; pass < randomflag; pass++) {
        int r = wipe_pass(path);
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
    pf_delete(path);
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
