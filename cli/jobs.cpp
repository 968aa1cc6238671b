// Encrypt, decrypt and erase over the operands. Each operand is a selection of its own, walked by
// the list builder and handed to the list runner (so a folder's outputs keep their places below
// -o), or every operand goes into one bundle. The job counters before and after each selection
// give its line; their sums give the summary.
#include "cli/jobs.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "cli/console.h"
#include "cli/messages.h"
#include "cli/secret.h"
#include "cli/side.h"
#include "jobs/driver.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/listrunner.h"
#include "jobs/progress.h"
#include "jobs/seeding.h"
#include "jobs/stubimage.h"
#include "platform/platform.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "texts/messages.h"

namespace {

enum { HOST_MAX = 4 * PF_MAX_PATH };   // a core path as UTF-8, with room to spare

// One operand: its core path, or why it cannot be taken (a Shift-JIS text).
struct Operand {
    const char *arg;
    char path[PF_MAX_PATH];
    const char *error;
};

int mode_of(CliCommand c) {
    return c == CMD_ENCRYPT ? JOB_ENCRYPT : c == CMD_DECRYPT ? JOB_DECRYPT : JOB_ERASE;
}

int usage_error(const char *message, const char *arg) {
    con_put(stderr, "zelko: ");
    con_put(stderr, message);
    if (arg) fputs(arg, stderr);
    fputc('\n', stderr);
    return 2;
}

// The files that --wipe could not remove, after the reason was shown (a read-only file with no
// terminal to confirm it, or a failed wipe): the run did not do all it was asked to.
void kept_line(const char *label, uint32_t kept) {
    side_clear_bar();
    con_put(stderr, "zelko: ");
    if (label) {
        fputs(label, stderr);
        fputs(": ", stderr);
    }
    fprintf(stderr, "%u", (unsigned)kept);
    con_put(stderr, CLI_FILES_KEPT);
}

// What the workers left about the item, after its fixed text: why it failed (the path or stored
// name and the reason, from outside and so shown escaped), and times not restored.
void put_details(FILE *f, bool ok, uint32_t times_failed) {
    char host[4 * PF_MAX_PATH + 1], text[64];
    if (!ok && failreason[0]) {
        fputs(" (", f);
        if (failwhat[0]) {
            if (pf_path_to_host(failwhat, host, sizeof host))
                con_put_host_safe(f, host);
            else
                con_put_safe(f, failwhat);
            fputs(": ", f);
        }
        con_put_safe(f, failreason);
        fputc(')', f);
    }
    if (times_failed > 0) {
        snprintf(text, sizeof text, CLI_TIMES_NOT_RESTORED,
                 (unsigned)times_failed);
        con_put(f, text);
    }
}

// One line per item: on stdout, or with -q only the failures and warnings, on stderr.
void item_line(const CliOptions *o, const char *label, bool ok, const char *sjis,
               uint32_t times_failed = 0) {
    if (o->quiet && ok && times_failed == 0) return;
    FILE *f = o->quiet ? stderr : stdout;
    side_clear_bar();
    fputs(label, f);
    fputs(": ", f);
    con_put(f, sjis);
    put_details(f, ok, times_failed);
    fputc('\n', f);
    fflush(f);
}

bool ends_in_zel(const char *path) {
    size_t n = strlen(path);
    return n >= 4 && memcmp(path + n - 4, ".zel", 4) == 0;
}

void prepare(Operand *op, int mode, bool bundle) {
    op->error = con_core_path(op->arg, op->path);
    if (op->error) return;
    uint32_t attributes = pf_get_attributes(op->path);
    if (attributes == PF_INVALID_ATTRIBUTES)
        op->error = MSG_OPEN_FAILED;
    else if (mode == JOB_ENCRYPT && !bundle && !(attributes & PF_ATTR_DIRECTORY) &&
             ends_in_zel(op->path))
        op->error = CLI_ZEL_NOT_ENCRYPTED;
}

// A new pending selection of the given core paths, as the program builds one from a drop.
void select_paths(const std::vector<const char *> &paths) {
    selection_begin();
    for (const char *path : paths) selection_add(path);
    selection_end();
}

// Links the walk left alone (each one a failed item), so the user knows why they failed.
void report_links(const char *label) {
    if (linksuu == 0) return;
    con_put(stderr, "zelko: ");
    fputs(label, stderr);
    fprintf(stderr, ": %u ", (unsigned)linksuu);
    con_put(stderr, CLI_LINKS_SKIPPED);
}

// Runs the job over the current selection and reads the counters back.
JobCounts run_selection(int mode, bool bundle, uint32_t unmapped_before, const char *label) {
    uint32_t listed = filesuu + zelfilesuu;
    uint32_t unmapped = pf_unmapped_names - unmapped_before;
    job_counters_reset();
    progress_start_selection(mode);
    ws_progress(0, "");
    zelkofukugou(mode);
    side_clear_bar();
    if (unmapped > 0) {
        con_put(stderr, "zelko: ");
        fputs(label, stderr);
        fprintf(stderr, ": %u ", (unsigned)unmapped);
        con_put(stderr, CLI_NAMES_UNMAPPED);
    }
    if (wipekept > 0) kept_line(label, wipekept);
    report_links(label);
    return counts_read_listed(mode, bundle, listed);
}

JobCounts failed_operand(const CliOptions *o, const Operand &op) {
    JobCounts r;
    r.ok = false;
    r.failed = 1;
    clear_failreason();   // nothing was run: the reason is the text itself
    item_line(o, op.arg, false, op.error);
    return r;
}

JobCounts run_each(const CliOptions *o, int mode, std::vector<Operand> &ops) {
    JobCounts total;
    char text[256];
    for (Operand &op : ops) {
        if (stopbutton == 1) {   // a stop ends the whole run; later operands stay untouched
            op.error = MSG_RESULT_STOPPED;
            total.stopped = true;
        }
        if (op.error) {
            counts_add(&total, failed_operand(o, op));
            continue;
        }
        uint32_t unmapped = pf_unmapped_names;
        select_paths({op.path});
        JobCounts r = run_selection(mode, false, unmapped, op.arg);
        result_text(mode, r, RESULT_ONE_LINE, text, sizeof text);
        item_line(o, op.arg, r.ok, text, r.times_failed);
        counts_add(&total, r);
    }
    return total;
}

// The whole selection as one bundle named after the first operand. Every operand must be
// usable and lie in the first one's folder, so that each stored name is its path below it.
JobCounts run_bundle(const CliOptions *o, std::vector<Operand> &ops) {
    JobCounts total;
    char text[256], host[HOST_MAX];
    std::vector<const char *> paths;
    for (Operand &op : ops) {
        if (op.error) counts_add(&total, failed_operand(o, op));
        paths.push_back(op.path);
    }
    if (!total.ok) return total;   // no bundle rather than one that lacks a member
    uint32_t unmapped = pf_unmapped_names;
    select_paths(paths);
    JobCounts r = run_selection(JOB_ENCRYPT, true, unmapped, ops[0].arg);
    const char *label = r.ok && pf_path_to_host(archivefilepath, host, sizeof host) ? host
                                                                                   : ops[0].arg;
    result_text(JOB_ENCRYPT, r, RESULT_ONE_LINE, text, sizeof text);
    item_line(o, label, r.ok, text, r.times_failed);
    counts_add(&total, r);
    return total;
}

// Every bundle operand below the first one's folder.
int check_bundle_places(const std::vector<Operand> &ops) {
    char drive[PF_MAX_PATH], dir[PF_MAX_PATH], base[PF_MAX_PATH];
    if (ops[0].error) return 0;   // reported as a failed item
    pf_splitpath(ops[0].path, drive, dir, nullptr, nullptr);
    if (!pf_strcpy(base, sizeof base, drive) || !pf_strcat(base, sizeof base, dir)) return 0;
    size_t n = strlen(base);
    for (const Operand &op : ops)
        if (!op.error && (strncmp(op.path, base, n) != 0 || op.path[n] == '\0'))
            return usage_error(CLI_BUNDLE_OUTSIDE_FIRST, op.arg);
    return 0;
}

// -o DIR: outputs go below DIR, as with the option to create files in the program's folder.
int set_output_dir(const char *arg) {
    char path[PF_MAX_PATH], name[PF_MAX_PATH], ext[PF_MAX_PATH];
    const char *error = con_core_path(arg, path);
    if (error) return usage_error(error, nullptr);
    uint32_t attributes = pf_get_attributes(path);
    if (attributes != PF_INVALID_ATTRIBUTES && !(attributes & PF_ATTR_DIRECTORY))
        return usage_error(CLI_OUTPUT_NOT_FOLDER, arg);
    pf_splitpath(path, nullptr, nullptr, name, ext);
    bool root = name[0] == '\0' && ext[0] == '\0';   // "\" or "C:\" already ends in '\'
    if (!pf_strcpy(applidir, sizeof applidir, path) ||
        (!root && !pf_strcat(applidir, sizeof applidir, "\\")))
        return usage_error(CLI_PATH_TOO_LONG, nullptr);
    folderflag = 1;
    return 0;
}

// The program file that carries the stub image: --stub, else on Windows this tool itself (its
// build appends the stub as it does to Zelko.exe, which cannot sit beside it: the two names
// differ only in case), elsewhere Zelko.exe beside this tool.
int set_stub_source(const CliOptions *o) {
    char host[HOST_MAX];
    uint64_t offset;
    uint32_t length;
    zelkoexe[0] = '\0';
    if (o->stub) {
        if (!con_full_path(o->stub, host, sizeof host)) host[0] = '\0';
    } else if (!con_self_path(host, sizeof host)) {
        host[0] = '\0';
    } else {
#ifndef _WIN32
        char *cut = strrchr(host, '/');
        if (cut) cut[1] = '\0';
        if (!pf_strcat(host, sizeof host, "Zelko.exe")) host[0] = '\0';
#endif
    }
    if (host[0]) pf_path_from_host(host, zelkoexe, sizeof zelkoexe);
    if (o->format != 3) return 0;
    if (zelkoexe[0] && stubimage_locate(zelkoexe, &offset, &length)) return 0;
#ifdef _WIN32
    const char *missing = CLI_NO_STUB_IN_TOOL;
#else
    const char *missing = CLI_NO_STUB_BESIDE;
#endif
    return usage_error(missing, nullptr);
}

// The options into the program's option globals; everything else keeps its default.
int set_options(const CliOptions *o, int mode) {
    options_default();
    if (o->format) extflag = o->format;
    if (o->passes >= 0) randomflag = o->passes;
    threadflag = o->threads;
    assyukuflag = o->compress;
    archiveflag = o->bundle;
    fileflag = o->random_name;
    timestampflag = o->keep_times;
    asakujyoflag = mode == JOB_ENCRYPT && o->wipe;
    fsakujyoflag = mode == JOB_DECRYPT && o->wipe;
    folderflag = 0;
    applidir[0] = '\0';
    if (o->output_dir) {
        int r = set_output_dir(o->output_dir);
        if (r) return r;
    }
    return mode == JOB_ENCRYPT ? set_stub_source(o) : 0;
}

void on_interrupt() { stopbutton = 1; }

}  // namespace

int jobs_run(const CliOptions *o) {
    if (!seed_at_start()) {
        con_put(stderr, CLI_NO_RANDOM);
        return 1;
    }
    int mode = mode_of(o->command);
    int r = set_options(o, mode);
    if (r) return r;
    std::vector<Operand> ops;
    bool usable = false;
    for (const char *arg : o->operands) {
        Operand op = {arg, {0}, nullptr};
        prepare(&op, mode, o->bundle);
        usable = usable || !op.error;
        ops.push_back(op);
    }
    if (o->bundle && (r = check_bundle_places(ops)) != 0) return r;
    if (usable && mode != JOB_ERASE && (r = secret_obtain(o, mode == JOB_ENCRYPT)) != 0) return r;

    side_install(o);
    stopbutton = 0;
    con_on_interrupt(on_interrupt);
    JobCounts total = o->bundle ? run_bundle(o, ops) : run_each(o, mode, ops);
    con_job_done();
    list_free();
    if (!o->quiet) {
        char text[256];
        result_text(mode, total, RESULT_ONE_LINE, text, sizeof text);
        con_put(stdout, text);
        fputc('\n', stdout);
        if (total.kept > 0) kept_line(nullptr, total.kept);
    }
    return total.ok && total.kept == 0 ? 0 : 1;
}
