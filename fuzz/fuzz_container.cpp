// libFuzzer target of the container reader: each input becomes a container file in a fresh
// folder, which the lister reads and the decryptor restores with a scripted window side. A
// change to the file system outside that folder, a half-written output left behind, or a
// container lost by a failed job aborts the run. Input layout: fuzz/fuzz_input.h.
#include <dirent.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "cipher/password.h"
#include "cipher/ransuu.h"
#include "format/format.h"
#include "jobs/jobstate.h"
#include "jobs/progress.h"
#include "jobs/decrypt.h"
#include "jobs/list.h"
#include "fuzz_input.h"
#include "platform/platform.h"
#include "platform/posix/posix_internal.h"
#include "settings/options.h"
#include "tests/support/scripted_window.h"

namespace {

// The sandbox: base/a/b/t is the target folder; base, a and b must hold nothing else, so a
// stored name that climbs out by ".." shows there even if the write check below missed it.
struct Sandbox {
    std::string base, target, container;   // host paths
    char container_core[PF_MAX_PATH];
};
Sandbox sb;
bool watching = false;   // the mutating calls are checked while the reader runs
bool verbose = false;    // ZELKO_FUZZ_VERBOSE set: one line per input on what it came to

[[noreturn]] void fault(const char *what, const std::string &detail) {
    fprintf(stderr, "fuzz_container: %s: %s\n", what, detail.c_str());
    abort();
}

// A path that a mutating call names must be the target folder or lie below it, with no "." or
// ".." component, as the host will see it.
void check_inside(const char *op, const char *core) {
    if (!watching) return;
    char host[PF_HOST_MAX];
    if (!pf_host_path(core, host)) return;   // no host form: the call fails before any change
    size_t n = sb.target.size();
    if (strncmp(host, sb.target.c_str(), n) != 0 || (host[n] != '/' && host[n] != '\0'))
        fault(op, std::string("outside the target folder: ") + host);
    for (const char *p = host + n; *p;) {
        p++;   // past the '/'
        size_t len = strcspn(p, "/");
        if ((len == 1 && p[0] == '.') || (len == 2 && p[0] == '.' && p[1] == '.'))
            fault(op, std::string("dot component: ") + host);
        p += len;
    }
}

}  // namespace

// The platform's mutating calls, wrapped at link time (-Wl,--wrap=<symbol>) to check their paths
// before the real call runs.
extern "C" {
bool __real__Z7pf_openP6PfFilePKc10PfOpenMode(PfFile *f, const char *path, PfOpenMode mode);
bool __real__Z15pf_make_one_dirPKc(const char *path);
bool __real__Z9pf_deletePKc(const char *path);
bool __real__Z10pf_replacePKcS0_(const char *from, const char *to);
bool __real__Z17pf_set_attributesPKcj(const char *path, uint32_t attributes);
bool __real__Z13pf_remove_dirPKc(const char *path);
bool __real__Z14pf_profile_setPKcS0_S0_S0_(const char *s, const char *k, const char *v,
                                            const char *file);

bool __wrap__Z7pf_openP6PfFilePKc10PfOpenMode(PfFile *f, const char *path, PfOpenMode mode) {
    if (mode != PF_OPEN_READ) check_inside("open for writing", path);
    return __real__Z7pf_openP6PfFilePKc10PfOpenMode(f, path, mode);
}
bool __wrap__Z15pf_make_one_dirPKc(const char *path) {
    check_inside("make folder", path);
    return __real__Z15pf_make_one_dirPKc(path);
}
bool __wrap__Z9pf_deletePKc(const char *path) {
    check_inside("delete", path);
    return __real__Z9pf_deletePKc(path);
}
bool __wrap__Z10pf_replacePKcS0_(const char *from, const char *to) {
    check_inside("replace from", from);
    check_inside("replace to", to);
    return __real__Z10pf_replacePKcS0_(from, to);
}
bool __wrap__Z17pf_set_attributesPKcj(const char *path, uint32_t attributes) {
    check_inside("set attributes", path);
    return __real__Z17pf_set_attributesPKcj(path, attributes);
}
bool __wrap__Z13pf_remove_dirPKc(const char *path) {
    check_inside("remove folder", path);
    return __real__Z13pf_remove_dirPKc(path);
}
bool __wrap__Z14pf_profile_setPKcS0_S0_S0_(const char *s, const char *k, const char *v,
                                            const char *file) {
    check_inside("profile write", file);
    return __real__Z14pf_profile_setPKcS0_S0_S0_(s, k, v, file);
}
}

namespace {

int remove_one(const char *path, const struct stat *, int, struct FTW *) { return remove(path); }

std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Regular files below `dir`, the container left out.
size_t files_below(const std::string &dir) {
    size_t n = 0;
    for (const std::string &name : names_in(dir)) {
        std::string p = dir + "/" + name;
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) n += files_below(p);
        else if (p != sb.container) n++;
    }
    return n;
}

bool read_host(const std::string &path, std::string *out) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    fclose(f);
    return true;
}

bool write_host(const std::string &path, const std::string &data) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// Enciphers one framed entry's blocks with a cipher stream from its random block.
void encipher(const unsigned char random[BLOCK], unsigned char *blocks, uint32_t n) {
    uint32_t r[8], key[40], unused[40], chain[8];
    load_block(random, r);
    kagikazusakusei(r, key, unused, 1);
    memcpy(chain, r, sizeof chain);
    Rzelko_bytes(blocks, n, chain, key);
}

std::string framed_container(const uint8_t *p, size_t size) {
    std::string out;
    while (size >= FUZZ_FRAME_HEAD) {
        uint32_t want = (uint32_t)p[0] | (uint32_t)p[1] << 8;
        const unsigned char *random = p + 2;
        p += FUZZ_FRAME_HEAD;
        size -= FUZZ_FRAME_HEAD;
        uint32_t n = size / BLOCK < want ? (uint32_t)(size / BLOCK) : want;
        std::string blocks((const char *)p, (size_t)n * BLOCK);
        encipher(random, (unsigned char *)&blocks[0], n);
        out.append((const char *)random, BLOCK);
        out += blocks;
        p += (size_t)n * BLOCK;
        size -= (size_t)n * BLOCK;
        if (n < want) break;   // cut inside this entry
    }
    out.append((const char *)p, size);
    return out;
}

// The lister on the container: every step moves forward and stays within the file, and every
// name ends within its buffer.
void list_container() {
    ListReader r;
    if (!list_open(&r, sb.container_core)) fault("lister", "cannot open the container");
    ListEntry e;
    uint64_t last = 0;
    for (;;) {
        ListStep step = list_next(&r, &e);
        if (step != LIST_ENTRY) break;
        if (r.pos <= last || r.pos > r.size) fault("lister", "position did not advance within the file");
        if (strnlen(e.name, sizeof e.name) == sizeof e.name) fault("lister", "name without an end");
        last = r.pos;
    }
    list_close(&r);
}

void decrypt_container(uint8_t flags) {
    ScriptedWindow w;
    const int by_policy[4][2] = {{WS_YES, WS_YES}, {WS_NO, WS_NO}, {WS_CANCEL, WS_CANCEL},
                                 {WS_YES, WS_NO}};
    const int *answer = by_policy[(flags >> FUZZ_ANSWER_SHIFT) & 3];
    for (int i = 0; i < 64; i++) w.answers.push_back(answer[i & 1]);
    int stop = flags >> FUZZ_STOP_SHIFT;
    w.stop_at_percent = stop ? 7 * stop : -1;

    options_default();
    folderflag = 0;
    fsakujyoflag = (flags & FUZZ_WIPE) ? 1 : 0;
    randomflag = 1;
    syori = stopflag = passwordflag = 0;
    stopbutton = 0;
    nprogress = 1;   // the bar moves once per block, so a stop can land anywhere
    kaisuu = count = 0;
    seed = 0x0123456789ABCDEFull;
    pf_strcpy(filepath, sizeof filepath, sb.container_core);
    fukugousyori();
    stopbutton = 0;
}

// Nothing new beside the target folder's ancestors; the container kept unless a clean run wiped
// it; no file left but the restored ones.
void check_outcome(const std::string &container, bool wipe) {
    const char *chain[] = {"a", "b", "t"};
    std::string dir = sb.base;
    for (const char *name : chain) {
        std::vector<std::string> names = names_in(dir);
        if (names.size() != 1 || names[0] != name) fault("changed outside the target folder", dir);
        dir += std::string("/") + name;
    }
    std::string now;
    bool present = read_host(sb.container, &now);
    if (!(wipe && stopflag == 0) && (!present || now != container))
        fault("the container was lost or changed", sb.container);
    size_t files = files_below(sb.target);
    if (files > syori)
        fault("files left beyond the restored ones",
              std::to_string(files) + " files, " + std::to_string(syori) + " restored");
}

// The sandbox goes when the run ends normally; after a fault it stays to be looked at.
void remove_sandbox() { nftw(sb.base.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char base[] = "/tmp/zelko-fuzz-XXXXXX";
    if (!mkdtemp(base)) fault("setup", "no temporary folder");
    sb.base = base;
    atexit(remove_sandbox);
    sb.target = sb.base + "/a/b/t";
    sb.container = sb.target + "/c.zel";
    if (mkdir((sb.base + "/a").c_str(), 0700) || mkdir((sb.base + "/a/b").c_str(), 0700))
        fault("setup", sb.base);
    if (!pf_path_from_host(sb.container.c_str(), sb.container_core, sizeof sb.container_core))
        fault("setup", sb.container);
    verbose = getenv("ZELKO_FUZZ_VERBOSE") != nullptr;
    const char *message;
    if (!passwordcheck(FUZZ_PASSWORD, FUZZ_PASSWORD, false, &message)) fault("setup", "password");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    uint8_t flags = data[0];
    std::string container = (flags & FUZZ_FRAMED)
                                ? framed_container(data + 1, size - 1)
                                : std::string((const char *)data + 1, size - 1);
    nftw(sb.target.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
    if (mkdir(sb.target.c_str(), 0700) != 0 || !write_host(sb.container, container))
        fault("setup", sb.target);

    watching = true;
    list_container();
    decrypt_container(flags);
    watching = false;
    check_outcome(container, (flags & FUZZ_WIPE) != 0);
    if (verbose)
        fprintf(stderr, "fuzz_container: %zu-byte container, %u restored, %u failed\n",
                container.size(), (unsigned)syori, (unsigned)stopflag);
    return 0;
}
