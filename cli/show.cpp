// digest and list: a file's key-file password, and the entries of a container.
#include "cli/show.h"

#include <stdio.h>
#include <time.h>

#include "cipher/sha256.h"
#include "jobs/sha256_file.h"
#include "cli/console.h"
#include "cli/secret.h"
#include "jobs/list.h"
#include "platform/platform.h"
#include "cli/messages.h"
#include "texts/messages.h"

namespace {

const uint64_t TICKS_1601_TO_1970 = 116444736000000000ull;   // 100-ns ticks
const uint64_t TICKS_PER_SECOND = 10000000ull;

int fail(const char *message, const char *arg) {
    con_put(stderr, "zelko: ");
    if (arg) {
        fputs(arg, stderr);
        fputs(": ", stderr);
    }
    con_put(stderr, message);
    fputc('\n', stderr);
    return 1;
}

// A file time as local date and time; "-" before 1970 or past what the C library can show.
void put_time(uint64_t ticks) {
    char text[32];
    struct tm *tm = nullptr;
    if (ticks >= TICKS_1601_TO_1970) {
        time_t t = (time_t)((ticks - TICKS_1601_TO_1970) / TICKS_PER_SECOND);
        tm = localtime(&t);
    }
    if (!tm || !strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", tm))
        snprintf(text, sizeof text, "%-19s", "-");
    fputs(text, stdout);
}

// A stored name as the host writes paths ('/' on Linux); control characters and bytes that are
// not Shift-JIS are shown escaped rather than sent to the terminal or shown as mojibake. A name
// that decryption would refuse is marked with the reason.
void put_name(const ListEntry &e) {
    char host[4 * PF_MAX_PATH + 1];
    if (pf_path_to_host(e.name, host, sizeof host))
        con_put_host_safe(stdout, host);
    else
        con_put_safe(stdout, e.name);
    if (e.name_problem) {
        con_put(stdout, CLI_LIST_REFUSED_NAME);
        con_put(stdout, e.name_problem);
        fputc(']', stdout);
    }
}

void put_entry(const ListEntry &e) {
    if (e.is_folder) {
        con_put(stdout, CLI_LIST_FOLDER);
        printf("%15s  %-19s  ", "-", "-");
        con_put(stdout, "    ");
    } else {
        con_put(stdout, CLI_LIST_FILE);
        printf("%15llu  ", (unsigned long long)e.size);
        put_time(e.times.write);
        fputs("  ", stdout);
        con_put(stdout, e.is_compressed ? CLI_LIST_COMPRESSED : CLI_LIST_STORED);
    }
    fputs("  ", stdout);
    put_name(e);
    fputc('\n', stdout);
}

}  // namespace

int digest_run(const CliOptions *o) {
    char path[PF_MAX_PATH], text[44];
    const char *arg = o->operands[0];
    const char *error = con_core_path(arg, path);
    if (error) return fail(error, arg);
    if (digest_text(path, text) != 0) return fail(CLI_ERROR, arg);
    printf("%s\n", text);
    return 0;
}

int list_run(const CliOptions *o) {
    char path[PF_MAX_PATH];
    const char *arg = o->operands[0];
    const char *error = con_core_path(arg, path);
    if (error) return fail(error, arg);
    uint32_t attributes = pf_get_attributes(path);
    if (attributes == PF_INVALID_ATTRIBUTES || (attributes & PF_ATTR_DIRECTORY))
        return fail(MSG_OPEN_FAILED, arg);
    int r = secret_obtain(o, false);
    if (r) return r;

    ListReader reader;
    ListEntry e;
    unsigned files = 0, folders = 0;
    ListStep step = LIST_BAD;
    if (!list_open(&reader, path)) return fail(MSG_OPEN_FAILED, arg);
    while ((step = list_next(&reader, &e)) == LIST_ENTRY) {
        put_entry(e);
        (e.is_folder ? folders : files)++;
    }
    list_close(&reader);
    fflush(stdout);
    if (step == LIST_BAD)
        return fail(MSG_WRONG_PASSWORD, arg);
    char text[128];
    snprintf(text, sizeof text, CLI_LIST_TOTALS_FORMAT, files, folders);
    con_put(stdout, text);
    return 0;
}
