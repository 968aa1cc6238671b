// The job driver shared by the front ends.
#include "jobs/driver.h"

#include <stdio.h>

#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/listrunner.h"
#include "jobs/progress.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "texts/messages.h"

namespace {

int selection_items;   // items given to selection_add since selection_begin

const char *verb(int mode) {
    return mode == JOB_ENCRYPT ? MSG_VERB_ENCRYPT
           : mode == JOB_DECRYPT ? MSG_VERB_DECRYPT
                                 : MSG_VERB_ERASE;
}

// Files of an encrypt job that were not done. Counted from the selection; a job whose source
// was not the selection (more done than selected) reports its failures instead.
uint32_t encrypt_not_done() {
    // Example: 10 files selected and 7 done leaves 3 not done. When more were done than selected
    // (say 12 of 10), the subtraction would wrap, so `stopflag` is reported instead.
    uint32_t total = filesuu + zelfilesuu;
    return total > syori ? total - syori : stopflag;
}

}  // namespace

// The width goes to the result formats before each count. A status line pads counts to 5 and puts
// the failed count on its own line; the one-line style leaves the width at 0.
const ResultStyle RESULT_STATUS_LINE = {5, "\n"};
const ResultStyle RESULT_ONE_LINE = {0, MSG_RESULT_SEPARATOR};

void selection_begin() {
    list_reset();
    count = 0;
    archivefilepath[0] = 0;
    selection_items = 0;
}

bool selection_add(const char *path) {
    // The copy is skipped when the caller passes `filepath` itself, so source and destination
    // never overlap.
    if (path != filepath) pf_strcpy(filepath, sizeof filepath, path);
    // Only the first item of a selection runs `foldersakusei` and names the bundle after itself;
    // every item is still counted.
    if (selection_items++ == 0) {
        foldersakusei();
        pf_strcpy(archivefilepath, sizeof archivefilepath, filepath);
    }
    return foldersyori();
}

int selection_end() {
    // Set to 1 only when the selection holds `zelfilesuu` items and no ordinary files.
    zelfileflag = (zelfilesuu > 0 && filesuu == 0) ? 1 : 0;
    return selection_items;
}

void job_counters_reset() {
    syori = stopflag = 0;
    passwordflag = 0;
    wipekept = 0;
    timesfailed = 0;
    clear_failreason();
}

JobCounts counts_read(int mode) {
    JobCounts c;
    c.ok = syori > 0 && stopflag == 0;
    // An encrypt job with `archiveflag` set that is not fully ok reports nothing done, even when
    // `syori` is above 0.
    c.done = mode == JOB_ENCRYPT && archiveflag != 0 && !c.ok ? 0 : syori;
    c.failed = mode == JOB_ENCRYPT && syori > 0 ? encrypt_not_done() : stopflag;
    c.explained = passwordflag > 0;
    // A decrypt failure already explained by the password counter does not also read as stopped.
    c.stopped = stopbutton != 0 && stopflag > 0 && !(mode == JOB_DECRYPT && c.explained);
    c.kept = wipekept;
    c.times_failed = timesfailed;
    return c;
}

JobCounts counts_read_listed(int mode, bool bundle, uint32_t listed) {
    JobCounts c;
    c.done = syori;
    c.stopped = stopbutton == 1;
    c.explained = passwordflag > 0;
    c.reason = failreason[0] != '\0';
    c.kept = wipekept;
    c.times_failed = timesfailed;
    if (mode == JOB_DECRYPT) {
        c.ok = stopflag == 0 && passwordflag == 0 && !c.stopped;
        c.failed = stopflag;
    } else {
        // With a bundle, success also needs the bundle's file to exist on disk.
        c.ok = stopflag == 0 && syori == listed && !c.stopped &&
               (!bundle || pf_exists(archivefilepath));
        uint32_t undone = listed > syori ? listed - syori : 0;
        // Failed is the larger of the raised failures and the items not done. Example: listed 5,
        // `syori` 3, `stopflag` 1 gives 2.
        c.failed = c.ok ? 0 : (stopflag > undone ? stopflag : undone);
    }
    // Nothing done and nothing failed on a job that was not stopped still reports one failure, so
    // it cannot read as an empty success.
    if (!c.ok && c.failed == 0 && !c.stopped) c.failed = 1;   // nothing written, e.g. a bundle
    return c;
}

void counts_add(JobCounts *total, const JobCounts &c) {
    total->done += c.done;
    total->failed += c.failed;
    // Counts add up across jobs; the total is ok only if every job was, and stopped, explained or
    // reasoned if any was.
    total->ok = total->ok && c.ok;
    total->stopped = total->stopped || c.stopped;
    total->explained = total->explained || c.explained;
    total->kept += c.kept;
    total->reason = total->reason || c.reason;
}

ResultKind result_kind(int mode, const JobCounts &c) {
    // The checks run in order, so any item done makes the result partial even after a stop.
    if (c.ok) return RESULT_DONE;
    if (c.done > 0) return RESULT_PARTIAL;
    if (c.stopped) return RESULT_STOPPED;
    if (mode == JOB_ENCRYPT && c.failed > 0) return RESULT_ENCRYPT_FAILED;
    if (mode == JOB_DECRYPT && c.failed > 0 && !c.explained) return RESULT_NOT_DECRYPTED;
    if (mode == JOB_ERASE && c.failed > 0) return c.reason ? RESULT_NOT_ERASED : RESULT_DAMAGED;
    return RESULT_RETRY;
}

// This relies on every failure kind coming at or after `RESULT_ENCRYPT_FAILED` in `ResultKind`.
bool result_is_failure(ResultKind kind) { return kind >= RESULT_ENCRYPT_FAILED; }

void result_text(int mode, const JobCounts &c, const ResultStyle &style, char *out, size_t size) {
    const char *v = verb(mode);
    const char *fixed = MSG_RESULT_RETRY;
    switch (result_kind(mode, c)) {
    case RESULT_DONE:
        snprintf(out, size, MSG_RESULT_DONE, style.width, (unsigned)c.done, v);
        return;
    case RESULT_PARTIAL:
        snprintf(out, size, MSG_RESULT_PARTIAL, style.width, (unsigned)c.done, v, style.separator,
                 style.width, (unsigned)c.failed, v);
        return;
    case RESULT_STOPPED: fixed = MSG_RESULT_STOPPED; break;
    case RESULT_ENCRYPT_FAILED: fixed = MSG_RESULT_ENCRYPT_FAILED; break;
    case RESULT_NOT_DECRYPTED: fixed = MSG_WRONG_PASSWORD; break;
    case RESULT_NOT_ERASED: fixed = MSG_RESULT_NOT_ERASED; break;
    case RESULT_DAMAGED: fixed = MSG_RESULT_DAMAGED; break;
    case RESULT_RETRY: break;
    }
    snprintf(out, size, "%s", fixed);
}

uint32_t progress_factor(int mode) {
    // Wiping the source adds `randomflag` passes to the one encrypt or decrypt pass, so 3 passes
    // gives a factor of 4. Erasing is the passes alone.
    if (mode == JOB_ENCRYPT && asakujyoflag == 1) return (uint32_t)randomflag + 1;
    if (mode == JOB_DECRYPT && fsakujyoflag == 1) return (uint32_t)randomflag + 1;
    if (mode == JOB_ERASE) return (uint32_t)randomflag;
    return 1;
}

void progress_start_selection(int mode) {
    // Only decrypt and erase jobs add the `zelfileblock` blocks.
    uint32_t blocks = mode == JOB_ENCRYPT ? fileblock : fileblock + zelfileblock;
    // Integer division: 2500 blocks with factor 4 gives 100, while fewer than 100 blocks gives 0.
    nprogress = blocks / 100 * progress_factor(mode);
    kaisuu = 0;
    count = 0;
}

void progress_start_file(int mode) {
    nprogressget();
    // Scales whatever `nprogressget` left in `nprogress` by the same factor a whole selection
    // uses.
    nprogress *= progress_factor(mode);
}
