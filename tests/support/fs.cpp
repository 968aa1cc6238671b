// File helpers for the tests: temporary folders, whole files, random files and file times.
#include "tests/support/fs.h"

#include <stdio.h>
#include <string.h>

#include "tests/support/fs_system.h"

// path_ is cleared first, so ok() reports false on every early return. Each try builds a name from
// the process id and a serial shared by all TempDir objects in the process; for example, process
// 42 gets "zelko-test-42-0\" and then "zelko-test-42-1\". The trailing '\' lets at() append names
// directly.
TempDir::TempDir() {
    path_[0] = '\0';
    char root[PF_MAX_PATH];
    if (!fs_temp_root(root, sizeof root)) return;
    static uint32_t serial = 0;
    for (int tries = 0; tries < 100; tries++) {
        char name[48], path[PF_MAX_PATH];
        snprintf(name, sizeof name, "zelko-test-%u-%u\\", (unsigned)fs_process_id(), (unsigned)serial++);
        // If the root plus the name does not fit in PF_MAX_PATH, the constructor gives up and
        // path_ stays empty.
        if (!pf_strcpy(path, sizeof path, root) || !pf_strcat(path, sizeof path, name)) return;
        // A name that already exists is skipped for the next serial, and only such skips use up
        // the 100 tries.
        if (pf_exists(path)) continue;
        // A folder that cannot be made ends the constructor with path_ still empty; no other name
        // is tried.
        if (pf_make_path(path)) pf_strcpy(path_, sizeof path_, path);
        return;
    }
}

TempDir::~TempDir() {
    // The result of remove_tree is ignored here.
    if (ok()) remove_tree(path_);
}

bool write_file(const std::string &path, const std::string &bytes) {
    PfFile f;
    // PF_OPEN_TRUNCATE drops any old content, so a shorter write leaves no tail.
    if (!pf_open(&f, path.c_str(), PF_OPEN_TRUNCATE)) return false;
    // The call succeeds only when the count written equals the string's length; an empty string
    // writes nothing and succeeds.
    bool ok = pf_write(&f, bytes.data(), (uint32_t)bytes.size()) == bytes.size();
    pf_close(&f);
    return ok;
}

bool read_file(const std::string &path, std::string *bytes) {
    PfFile f;
    uint64_t size = 0;
    if (!pf_open(&f, path.c_str(), PF_OPEN_READ)) return false;
    // Files of 1 GiB (1 << 30 bytes) or more are refused, so that the size fits the uint32_t read
    // count below.
    bool ok = pf_size(&f, &size) && size < (1u << 30);
    if (ok) {
        bytes->assign((size_t)size, '\0');
        // The call succeeds only when the whole file arrives in one read.
        ok = pf_read(&f, &(*bytes)[0], (uint32_t)size) == size;
    }
    pf_close(&f);
    return ok;
}

// splitmix64: a well-mixed stream from any seed, 0 included.
std::string random_bytes(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    uint64_t state = seed;
    // Each 64-bit value fills eight bytes, lowest byte first, so the output does not depend on
    // byte order. A short tail takes only the low bytes: n = 10 uses two values, 8 bytes and then
    // 2.
    for (size_t i = 0; i < n; i += 8) {
        uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        for (size_t k = 0; k < 8 && i + k < n; k++) out[i + k] = (char)(z >> (8 * k));
    }
    return out;
}

bool write_random_file(const std::string &path, size_t n, uint32_t seed) {
    printf("random file of %zu bytes from seed %u: %s\n", n, (unsigned)seed, path.c_str());
    return write_file(path, random_bytes(n, seed));
}

bool get_file_times(const std::string &path, PfTimes *t) {
    PfFile f;
    if (!pf_open(&f, path.c_str(), PF_OPEN_READ)) return false;
    bool ok = pf_get_times(&f, t);
    pf_close(&f);
    return ok;
}

bool set_file_times(const std::string &path, const PfTimes &t) {
    PfFile f;
    // The file must already exist, because PF_OPEN_WRITE_EXISTING does not create it.
    if (!pf_open(&f, path.c_str(), PF_OPEN_WRITE_EXISTING)) return false;
    bool ok = pf_set_times(&f, &t);
    pf_close(&f);
    return ok;
}
