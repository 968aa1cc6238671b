// Encrypt, decrypt and erase over the operands. Each operand is a selection of its own, walked by
// the list builder and handed to the list runner (so a folder's outputs keep their places below
// -o), or every operand goes into one bundle. The job counters before and after each selection
// give its line; their sums give the summary.
#include "cli/jobs.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "cli/console.h"
#include "cli/secret.h"
#include "cli/side.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/listrunner.h"
#include "jobs/progress.h"
#include "jobs/seeding.h"
#include "jobs/stubimage.h"
#include "platform/platform.h"
#include "platform/winside.h"
#include "settings/options.h"

namespace {

enum { HOST_MAX = 4 * PF_MAX_PATH };   // a core path as UTF-8, with room to spare

// One operand: its core path, or why it cannot be taken (a Shift-JIS text).
struct Operand {
    const char *arg;
    char path[PF_MAX_PATH];
    const char *error;
};

// What one selection (or the whole run) came to.
struct Outcome {
    uint32_t done = 0;       // files completed
    uint32_t failed = 0;     // items failed or left undone
    bool ok = true;
    bool stopped = false;
    bool explained = false;  // a failure whose message was already shown (passwordflag)
    uint32_t kept = 0;       // files that --wipe left in place
    uint32_t times_failed = 0;   // files restored without their stored times
    bool reason = false;     // the selection left a failure reason
};

int mode_of(CliCommand c) {
    return c == CMD_ENCRYPT ? JOB_ENCRYPT : c == CMD_DECRYPT ? JOB_DECRYPT : JOB_ERASE;
}

const char *verb(int mode) {
    return mode == JOB_ENCRYPT ? "暗号化" : mode == JOB_DECRYPT ? "復号化" : "消去";
}

int usage_error(const char *message, const char *arg) {
    con_put(stderr, "zelko: ");
    con_put(stderr, message);
    if (arg) fputs(arg, stderr);
    fputc('\n', stderr);
    return 2;
}

// The result line, worded as the program's status line words the same counts.
void result_text(int mode, const Outcome &r, char *out, size_t size) {
    const char *v = verb(mode);
    if (r.ok)
        snprintf(out, size, "%u個のファイルを%sしました。", (unsigned)r.done, v);
    else if (r.done > 0)
        snprintf(out, size, "%u個のファイルの%sに成功、%u個のファイルの%sを中止", (unsigned)r.done,
                 v, (unsigned)r.failed, v);
    else if (r.stopped)
        snprintf(out, size, "処理を中止しました。");
    else if (mode == JOB_ENCRYPT)
        snprintf(out, size, "暗号化に失敗しました。");
    else if (mode == JOB_DECRYPT && r.failed > 0 && !r.explained)
        snprintf(out, size, "ﾊﾟｽﾜｰﾄﾞが違うか,Zelkoのﾌｧｲﾙでないか,ﾌｧｲﾙが壊れているのでは？");
    else if (mode == JOB_ERASE && r.failed > 0 && r.reason)
        snprintf(out, size, "消去できませんでした。");   // the reason follows: not a damaged file
    else if (mode == JOB_ERASE && r.failed > 0)
        snprintf(out, size, "ﾌｧｲﾙが壊れているのでは？");
    else
        snprintf(out, size, "やり直して下さい。");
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
    con_put(stderr, "個のファイルを消去できなかったため残しました\n");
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
        snprintf(text, sizeof text, " (%u個のファイルの日時を復元できませんでした)",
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
        op->error = "ファイルオープンに失敗";
    else if (mode == JOB_ENCRYPT && !bundle && !(attributes & PF_ATTR_DIRECTORY) &&
             ends_in_zel(op->path))
        op->error = "暗号化されたファイル(.zel)はそのままでは暗号化しません";
}

// A new pending selection of the given core paths, as the program builds one from a drop.
void select_paths(const std::vector<const char *> &paths) {
    list_reset();
    for (size_t i = 0; i < paths.size(); i++) {
        pf_strcpy(filepath, sizeof filepath, paths[i]);
        if (i == 0) {
            foldersakusei();
            pf_strcpy(archivefilepath, sizeof archivefilepath, filepath);
        }
        foldersyori();
    }
    zelfileflag = zelfilesuu > 0 && filesuu == 0;
}

// The progress total of the job, in blocks per percent, as the program's job buttons set it.
void progress_start(int mode) {
    nprogress = (mode == JOB_ENCRYPT ? fileblock : fileblock + zelfileblock) / 100;
    if ((mode == JOB_ENCRYPT && asakujyoflag == 1) || (mode == JOB_DECRYPT && fsakujyoflag == 1))
        nprogress *= (uint32_t)randomflag + 1;
    if (mode == JOB_ERASE) nprogress *= (uint32_t)randomflag;
    kaisuu = 0;
    count = 0;
    ws_progress(0, "");
}

// Links the walk left alone (each one a failed item), so the user knows why they failed.
void report_links(const char *label) {
    if (linksuu == 0) return;
    con_put(stderr, "zelko: ");
    fputs(label, stderr);
    fprintf(stderr, ": %u ", (unsigned)linksuu);
    con_put(stderr, "個のリンク(シンボリックリンクやジャンクション)は辿らずに飛ばしました\n");
}

// Runs the job over the current selection and reads the counters back.
Outcome run_selection(int mode, bool bundle, uint32_t unmapped_before, const char *label) {
    Outcome r;
    uint32_t listed = filesuu + zelfilesuu;
    uint32_t unmapped = pf_unmapped_names - unmapped_before;
    syori = stopflag = 0;
    passwordflag = 0;
    wipekept = 0;
    timesfailed = 0;
    clear_failreason();
    progress_start(mode);
    zelkofukugou(mode);
    side_clear_bar();
    if (unmapped > 0) {
        con_put(stderr, "zelko: ");
        fputs(label, stderr);
        fprintf(stderr, ": %u ", (unsigned)unmapped);
        con_put(stderr, "個の名前を Shift-JIS で表せないため処理できませんでした\n");
    }
    if (wipekept > 0) kept_line(label, wipekept);
    r.kept = wipekept;
    report_links(label);
    r.done = syori;
    r.stopped = stopbutton == 1;
    r.explained = passwordflag > 0;
    r.times_failed = timesfailed;
    r.reason = failreason[0] != '\0';
    if (mode == JOB_DECRYPT) {
        r.ok = stopflag == 0 && passwordflag == 0 && !r.stopped;
        r.failed = stopflag;
    } else {
        r.ok = stopflag == 0 && syori == listed && !r.stopped &&
               (!bundle || pf_exists(archivefilepath));
        uint32_t undone = listed > syori ? listed - syori : 0;
        r.failed = r.ok ? 0 : (stopflag > undone ? stopflag : undone);
    }
    if (!r.ok && r.failed == 0 && !r.stopped) r.failed = 1;   // nothing written, e.g. a bundle
    return r;
}

void add(Outcome *total, const Outcome &r) {
    total->done += r.done;
    total->failed += r.failed;
    total->ok = total->ok && r.ok;
    total->stopped = total->stopped || r.stopped;
    total->explained = total->explained || r.explained;
    total->kept += r.kept;
    total->reason = total->reason || r.reason;
}

Outcome failed_operand(const CliOptions *o, const Operand &op) {
    Outcome r;
    r.ok = false;
    r.failed = 1;
    clear_failreason();   // nothing was run: the reason is the text itself
    item_line(o, op.arg, false, op.error);
    return r;
}

Outcome run_each(const CliOptions *o, int mode, std::vector<Operand> &ops) {
    Outcome total;
    char text[256];
    for (Operand &op : ops) {
        if (stopbutton == 1) {   // a stop ends the whole run; later operands stay untouched
            op.error = "処理を中止しました。";
            total.stopped = true;
        }
        if (op.error) {
            add(&total, failed_operand(o, op));
            continue;
        }
        uint32_t unmapped = pf_unmapped_names;
        select_paths({op.path});
        Outcome r = run_selection(mode, false, unmapped, op.arg);
        result_text(mode, r, text, sizeof text);
        item_line(o, op.arg, r.ok, text, r.times_failed);
        add(&total, r);
    }
    return total;
}

// The whole selection as one bundle named after the first operand. Every operand must be
// usable and lie in the first one's folder, so that each stored name is its path below it.
Outcome run_bundle(const CliOptions *o, std::vector<Operand> &ops) {
    Outcome total;
    char text[256], host[HOST_MAX];
    std::vector<const char *> paths;
    for (Operand &op : ops) {
        if (op.error) add(&total, failed_operand(o, op));
        paths.push_back(op.path);
    }
    if (!total.ok) return total;   // no bundle rather than one that lacks a member
    uint32_t unmapped = pf_unmapped_names;
    select_paths(paths);
    Outcome r = run_selection(JOB_ENCRYPT, true, unmapped, ops[0].arg);
    const char *label = r.ok && pf_path_to_host(archivefilepath, host, sizeof host) ? host
                                                                                   : ops[0].arg;
    result_text(JOB_ENCRYPT, r, text, sizeof text);
    item_line(o, label, r.ok, text, r.times_failed);
    add(&total, r);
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
            return usage_error("まとめるファイルやフォルダは最初の項目と同じフォルダかその下に"
                               "置いてください: ", op.arg);
    return 0;
}

// -o DIR: outputs go below DIR, as with the option to create files in the program's folder.
int set_output_dir(const char *arg) {
    char path[PF_MAX_PATH], name[PF_MAX_PATH], ext[PF_MAX_PATH];
    const char *error = con_core_path(arg, path);
    if (error) return usage_error(error, nullptr);
    uint32_t attributes = pf_get_attributes(path);
    if (attributes != PF_INVALID_ATTRIBUTES && !(attributes & PF_ATTR_DIRECTORY))
        return usage_error("出力先がフォルダではありません: ", arg);
    pf_splitpath(path, nullptr, nullptr, name, ext);
    bool root = name[0] == '\0' && ext[0] == '\0';   // "\" or "C:\" already ends in '\'
    if (!pf_strcpy(applidir, sizeof applidir, path) ||
        (!root && !pf_strcat(applidir, sizeof applidir, "\\")))
        return usage_error("パスが長すぎます (260バイトまで)", nullptr);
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
    const char *missing = "自己復号実行ファイル(exe)は作れません: この zelko.exe は自己復号プログラムを"
                          "含んでいません。--stub で Zelko.exe を指定してください";
#else
    const char *missing = "自己復号実行ファイル(exe)は作れません: 自己復号プログラムを含む Zelko.exe"
                          "が見つかりません。zelko と同じフォルダに置くか --stub で指定してください";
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
        con_put(stderr, "zelko: 乱数を取得できないため処理できません\n");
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
    Outcome total = o->bundle ? run_bundle(o, ops) : run_each(o, mode, ops);
    con_job_done();
    list_free();
    if (!o->quiet) {
        char text[256];
        result_text(mode, total, text, sizeof text);
        con_put(stdout, text);
        fputc('\n', stdout);
        if (total.kept > 0) kept_line(nullptr, total.kept);
    }
    return total.ok && total.kept == 0 ? 0 : 1;
}
