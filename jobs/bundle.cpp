// The bundle writer: every listed folder, then every listed file, as entries of one container.
#include "jobs/bundle.h"

#include <string.h>

#include "jobs/bundle_threads.h"
#include "jobs/encrypt.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/naming.h"
#include "jobs/pool.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "jobs/wipe.h"
#include "texts/messages.h"

// Appends one member through `add`. A member that cannot be named fails like one that cannot be
// read: the unfinished bundle is disposed of. False when the bundle is gone.
static bool member_write(const char *rel, const char *tmp, PfFile *out,
                         void (*add)(const char *, PfFile *)) {
    uint32_t failed = stopflag;
    if (!list_item_begin(rel)) {
        PfFile none;
        zelkosyuuryou(&none, out, tmp);
    } else {
        add(tmp, out);
    }
    return pf_is_open(out) && stopflag == failed;
}

// Every name the bundle would store passes the decryptor's screen; each refused one is reported
// and counted. One refused name means no bundle at all, rather than one that lacks a member.
static bool names_storable() {
    bool ok = true;
    char path[PF_MAX_PATH];
    const char *lists[2] = {memory2, memory};
    for (const char *list : lists) {
        for (const char *p = list; *p; p += strlen(p) + 1) {
            if (!list_item_path(path, p)) pf_strcpy(path, sizeof path, p);
            if (!storedname_screen(p, path)) ok = false;
        }
    }
    return ok;
}

bool bundle_write() {
    char tmp[PF_MAX_PATH];
    PfFile out;
    const char *p, *q;
    bool whole = true;   // every member so far is in the bundle
    // Nothing listed (every item was skipped): no empty bundle replaces anything.
    if (!memory || !memory2 || (!*memory && !*memory2)) return false;
    if (!names_storable()) return false;
    if (!zelkofilemeisakusei(archivefilepath, archivefilepath, filename, 1)) return false;
    if (!output_begin(archivefilepath, tmp, &out)) {
        ws_box(MSG_OPEN_FAILED, archivefilepath, WS_BOX_WARNING);
        return false;
    }
    if (extflag == EXT_EXE) zelkopre(&out);
    for (p = memory2; *p && stopbutton != 1 && whole; p += strlen(p) + 1)
        whole = member_write(p, tmp, &out, zelkofolder);
    // Stored members go through the workers when there are several threads; the one-thread
    // path takes compressed ones (their deflate has its own workers) and what the workers leave.
    uint32_t threads = pool_threads();
    BundleThreads *team = threads > 1 && assyukuflag != 1 ? bundle_threads_begin(threads) : nullptr;
    for (p = memory; *p && stopbutton != 1;) {
        if (!whole) {
            stopflag++;   // the bundle is gone: this member was not written either
        } else if (team && (q = bundle_threads_write(team, p, tmp, &out)) != p) {
            whole = pf_is_open(&out);
            p = q;
            continue;
        } else {
            whole = member_write(p, tmp, &out, zelkomain);
        }
        p += strlen(p) + 1;
    }
    bundle_threads_end(team);
    if (!whole) {
        // The failed member's clean-up path has disposed of the unfinished bundle; this only
        // makes sure that nothing of it is left open or on disk.
        pf_close(&out);
        filesakujyo(tmp, WIPE_QUIET);
        return false;
    }
    // A stop between members still puts in place a valid bundle of the members written so far,
    // but not a complete one.
    bool complete = *p == 0 && stopbutton != 1;
    return output_commit(tmp, archivefilepath, &out) && complete;
}
