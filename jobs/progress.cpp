// Progress counting: one call per 32-byte block, the bar moved once per percent.
#include "jobs/progress.h"

#include <stdio.h>

#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/progress_skip.h"
#include "platform/platform.h"
#include "platform/winside.h"
#include "texts/messages.h"

uint32_t nprogress;
uint32_t kaisuu;
uint32_t count;

uint32_t blocks_of(uint64_t size) {
    // Wraps to 32 bits on purpose: the totals of very large files are only used for the bar.
    return static_cast<uint32_t>(size >> 5);
}

void nprogressget() {
    PfFile f;
    uint64_t size = 0;
    if (!pf_open(&f, filepath, PF_OPEN_READ)) return;
    bool ok = pf_size(&f, &size);
    pf_close(&f);
    if (!ok) return;
    fileblock = blocks_of(size);
    nprogress = fileblock / 100;
    count = 0;
    kaisuu = 0;
    ws_progress(0, "");   // position 0; the counter text is left alone
}

void nprogresssyori() {
    kaisuu++;
    if (kaisuu < nprogress) return;
    // Past 100 percent nothing is shown and `kaisuu` keeps growing; the bar never overshoots.
    if (count > 99) return;
    count++;
    char text[16];
    snprintf(text, sizeof text, MSG_PERCENT_FORMAT, static_cast<int>(count));
    ws_progress(count, text);
    kaisuu = 0;
}

namespace {
void step(void *) { nprogresssyori(); }
}  // namespace

void nprogress_skip(uint64_t n) { progress_skip(n, nprogress, &kaisuu, &count, step, nullptr); }
