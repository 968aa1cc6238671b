// The list runner: one job over the pending selection, then the wrap-up that only a whole list
// needs (a bundle's sources, emptied folders, the tree below the program's folder).
#include "jobs/listrunner.h"

#include <string.h>

#include "jobs/bundle.h"
#include "jobs/encrypt.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/decrypt.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "jobs/wipe.h"
#include "texts/messages.h"

static const char *next_name(const char *p) { return p + strlen(p) + 1; }

// Hands every listed file to the job's single-file worker until the list ends or a stop.
static void run_files(int mode) {
    for (const char *p = memory; *p && stopbutton != 1; p = next_name(p)) {
        if (!list_item_path(filepath, p)) {
            stopflag++;   // cannot be named in 260 bytes: this item fails, the job goes on
            continue;
        }
        if (mode == JOB_ENCRYPT) {
            zelkosyori();
        } else if (mode == JOB_DECRYPT) {
            fukugousyori();
        } else {
            char name[PF_MAX_PATH], ext[PF_MAX_PATH];
            pf_splitpath(filepath, nullptr, nullptr, name, ext);
            if (!pf_strcpy(filename, sizeof filename, name) ||
                !pf_strcat(filename, sizeof filename, ext))
                filename[0] = 0;
            ws_title(filename);
            filesakujyo(filepath, WIPE_COUNTED);
        }
    }
}

// Wipes the sources of a complete bundle. The bundle may have replaced a file of the selection
// (the user chose to overwrite it); that name is now the bundle and is kept.
static void wipe_sources(const char *bundlepath) {
    for (const char *p = memory; *p; p = next_name(p)) {
        if (!list_item_path(filepath, p) || pf_name_compare(filepath, bundlepath) == 0) continue;
        ws_title(MSG_TITLE_WIPING);
        if (!filesakujyo(filepath, WIPE_QUIET)) wipekept++;
    }
}

// Creates applidir + each listed folder, so that empty folders come along when the outputs
// moved below the program's folder. False when any of them could not be made.
static bool recreate_tree() {
    bool ok = true;
    for (const char *p = memory2; *p; p = next_name(p)) {
        char path[PF_MAX_PATH];
        if (!pf_strcpy(path, sizeof path, applidir) || !pf_strcat(path, sizeof path, p) ||
            !pf_strcat(path, sizeof path, "\\") || !pf_make_path(path))
            ok = false;
    }
    return ok;
}

// Removes every listed folder that is empty. Each pass can only take the folders whose
// children are already gone, so `maxdepth` passes clear the deepest branch from below.
static void remove_emptied_folders() {
    for (uint32_t pass = 0; pass < maxdepth; pass++) {
        for (const char *p = memory2; *p; p = next_name(p)) {
            char path[PF_MAX_PATH];
            if (list_item_path(path, p)) pf_remove_dir(path);   // a folder in use stays
        }
    }
}

void zelkofukugou(int mode) {
    bool moved;   // the job took the files out of their folders
    if (mode != JOB_ENCRYPT && mode != JOB_DECRYPT && mode != JOB_ERASE) return;
    if (!memory || !memory2) return;
    // Items the walk could not take are failed items of this job: its sources and folders stay.
    stopflag += skipsuu;
    if (mode == JOB_ENCRYPT && archiveflag == 1) {
        bool complete = bundle_write();
        moved = complete && asakujyoflag == 1 && stopflag == 0 && stopbutton == 0;
        if (moved) wipe_sources(archivefilepath);
    } else {
        run_files(mode);
        moved = (mode == JOB_ENCRYPT && asakujyoflag == 1 && folderflag == 1) ||
                (mode == JOB_DECRYPT && fsakujyoflag == 1 && folderflag == 1) ||
                mode == JOB_ERASE;
    }
    if (stopflag > 0 || !moved) return;
    // The tree goes below the program's folder before the sources' folders are removed, so a
    // folder that cannot be made there keeps its source (and counts as a failure).
    if (folderflag == 1 && mode != JOB_ERASE && !(mode == JOB_ENCRYPT && archiveflag == 1) &&
        !recreate_tree()) {
        stopflag++;
        return;
    }
    remove_emptied_folders();
}
