// The decryptor: reads a container entry by entry, recreates its folders and writes its files
// with their stored names, times and attributes, then optionally wipes the container.
#include "jobs/decrypt.h"

#include <stdio.h>
#include <string.h>

#include "jobs/encrypt.h"
#include "format/format.h"
#include "jobs/jobstate.h"
#include "jobs/naming.h"
#include "jobs/pool.h"
#include "jobs/progress.h"
#include "jobs/stored_threads.h"
#include "format/storedname.h"
#include "format/entry.h"
#include "platform/platform.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "jobs/wipe.h"
#include "texts/messages.h"

namespace {

enum EntryResult {
    ENTRY_DONE,     // restored; go on with the next entry
    ENTRY_END,      // no byte where the next entry would start: the container ended cleanly
    ENTRY_FAILED,   // the container failed here; `stopflag` is already raised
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

void progress_hook(void *, uint32_t n) { progress_steps(n); }

// One progress step per block after the random block except the header; the stop button ends a
// body at its next read or write.
const EntryHooks HOOKS = {progress_hook, nullptr, &stopbutton};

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

// Why a stored name was refused, with the name as far as it is text.
void refused_name(const EntryHead *e) {
    const char *why = storedname_problem(e->name, e->h[HDR_NAME_LENGTH]);
    uint32_t length = e->h[HDR_NAME_LENGTH];   // at most MAX_NAME_LENGTH: the head reader's bound
    char name[MAX_NAME_LENGTH + 1];
    memcpy(name, e->name, length);
    name[length] = '\0';   // a name without its NUL ends here
    char text[sizeof failreason];
    snprintf(text, sizeof text, MSG_NAME_REFUSED_FORMAT, why ? why : MSG_PATH_TOO_LONG);
    set_failreason(name, text);
}

// The folders of an entry's path, made one at a time below the output folder. A link on the way
// (or as the file's own name) fails the entry with a box saying why; nothing is written.
bool path_ready(const Job *job, const char *path, bool folder) {
    pf_clear_error();
    EntryPath r = entry_make_path(job->outdir, path, folder);
    if (r == PATH_LINK) {
        set_failreason(path, MSG_NO_WRITE_THROUGH_LINK);
        ws_box(MSG_LINK_IN_PATH, path,
               WS_BOX_WARNING);
    } else if (r != PATH_READY) {
        set_failreason_system(path);
    }
    return r == PATH_READY;
}

// A stored body; with more than one thread the workers undo the network while the job's thread
// reads, draws the generator's words and writes.
bool copy_body(PfFile *in, PfFile *out, EntryStream *s, const uint32_t h[8]) {
    StoredResult r = STORED_NO_MEMORY;
    if (pool_threads() > 1)
        r = stored_decrypt_threads(s, in, out, entry_blocks(h), pool_threads(), &HOOKS);
    if (r == STORED_NO_MEMORY) return entry_copy_body(in, out, s, h, &HOOKS);
    return r == STORED_DONE && entry_copy_tail(in, out, s, h);
}

// A folder entry: the folder and every missing folder above it.
EntryResult restore_folder(Job *job, const char *path) {
    if (!path_ready(job, path, true)) return failed();
    pf_strcpy(job->last, PF_MAX_PATH, path);
    return ENTRY_DONE;
}

// A file entry. The body goes to a temporary file beside the target, which replaces the target
// only once complete and flushed; any failure wipes and removes the temporary file.
EntryResult restore_file(Job *job, PfFile *in, EntryStream *s, const EntryHead *e, char *path) {
    // A body that is not read still counts its blocks, in one step whatever size it declares.
    uint64_t n = entry_blocks(e->h);
    if (strcmp(path, job->container) == 0) {
        ws_box(MSG_SAME_NAME, MSG_CANNOT_DECRYPT, WS_BOX_WARNING);
        passwordflag++;
        nprogress_skip(n);
        return failed();
    }
    if (!path_ready(job, path, false)) {
        nprogress_skip(n);
        return failed();
    }
    if (filenamesyori(path, CONFLICT_DECRYPTOR) == 0) {   // stop, already counted
        nprogress_skip(n);
        return ENTRY_FAILED;
    }
    char temp[PF_MAX_PATH];
    char title[PF_MAX_PATH + 16];
    PfFile out;
    PfTimes times;
    bool ok;
    // An output that cannot be created fails at once, before any of its body is read.
    if (!output_begin(path, temp, &out)) return failed();
    pf_strcpy(title, sizeof title, MSG_TITLE_DECRYPT);
    pf_strcat(title, sizeof title, job->shown);
    ws_title(title);
    pf_clear_error();
    ok = e->h[HDR_IS_COMPRESSED] ? entry_inflate_body(in, &out, s, e->h, &HOOKS)
                                 : copy_body(in, &out, s, e->h);
    if (!ok) {
        // A write the system refused says why; a short read is a container cut short.
        set_failreason_system(path);
        if (stopbutton != 1) set_failreason(path, MSG_CONTAINER_BROKEN);
        zelkosyuuryou(in, &out, temp);
        return ENTRY_FAILED;
    }
    entry_times(e->a, &times);
    // The rename that puts the output in place keeps these times. Times that cannot be set
    // (a file system that refuses them) cost the entry nothing: the file is complete.
    if (!pf_set_times(&out, &times)) timesfailed++;
    // A commit that fails has removed the temporary file and counted the failure itself.
    if (!output_commit(temp, path, &out)) return ENTRY_FAILED;
    pf_set_attributes(path, entry_attributes(e->a, ENTRY_SETTABLE_ATTRIBUTES));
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
    EntryStream s;
    entry_stream_begin(&s, b);
    // Every short read of the head fails: nothing is taken from unset bytes.
    EntryHead e;
    EntryHeadResult head = entry_read_head(in, &s, MAX_SIZE_HIGH, &e, &HOOKS);
    if (head == HEAD_CUT) set_failreason(job->container, MSG_CONTAINER_CUT);
    if (head != HEAD_READ) return failed();
    char path[PF_MAX_PATH];
    if (!storedname_join(job->outdir, e.name, e.h[HDR_NAME_LENGTH], path)) {
        refused_name(&e);
        return failed();
    }
    if (e.h[HDR_IS_FOLDER]) return restore_folder(job, path);
    return restore_file(job, in, &s, &e, path);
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
        set_failreason_system(job.container);
        ws_box(MSG_OPEN_FAILED, job.container, WS_BOX_WARNING);
        stopflag++;
        return;
    }
    do {
        result = restore_entry(&job, &in);
    } while (result == ENTRY_DONE);
    pf_close(&in);
    if (result != ENTRY_END) return;
    // Every output was flushed and closed when its entry ended, so the container may go.
    if (fsakujyoflag == 1 && !filesakujyo(job.container, WIPE_QUIET)) wipekept++;
    if (job.last[0]) pf_strcpy(filepath, PF_MAX_PATH, job.last);
}
