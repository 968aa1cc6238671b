// File helpers for the tests: temporary folders, whole files, random files and file times.
#include "tests/support/fs.h"

#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <ftw.h>
#include <unistd.h>
#endif

namespace {

// The system's temporary folder as the core names it, ending in '\'.
bool temp_root(char *out, size_t size) {
#ifdef _WIN32
    DWORD n = GetTempPathA((DWORD)size, out);
    return n > 0 && n < size;
#else
    return pf_strcpy(out, size, "\\tmp\\");
#endif
}

uint32_t process_id() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return (uint32_t)getpid();
#endif
}

#ifndef _WIN32
int remove_one(const char *path, const struct stat *, int, struct FTW *) { return remove(path); }
#endif

}  // namespace

TempDir::TempDir() {
    path_[0] = '\0';
    char root[PF_MAX_PATH];
    if (!temp_root(root, sizeof root)) return;
    static uint32_t serial = 0;
    for (int tries = 0; tries < 100; tries++) {
        char name[48], path[PF_MAX_PATH];
        snprintf(name, sizeof name, "zelko-test-%u-%u\\", (unsigned)process_id(), (unsigned)serial++);
        if (!pf_strcpy(path, sizeof path, root) || !pf_strcat(path, sizeof path, name)) return;
        if (pf_exists(path)) continue;
        if (pf_make_path(path)) pf_strcpy(path_, sizeof path_, path);
        return;
    }
}

TempDir::~TempDir() {
    if (ok()) remove_tree(path_);
}

bool write_file(const std::string &path, const std::string &bytes) {
    PfFile f;
    if (!pf_open(&f, path.c_str(), PF_OPEN_TRUNCATE)) return false;
    bool ok = pf_write(&f, bytes.data(), (uint32_t)bytes.size()) == bytes.size();
    pf_close(&f);
    return ok;
}

bool read_file(const std::string &path, std::string *bytes) {
    PfFile f;
    uint64_t size = 0;
    if (!pf_open(&f, path.c_str(), PF_OPEN_READ)) return false;
    bool ok = pf_size(&f, &size) && size < (1u << 30);
    if (ok) {
        bytes->assign((size_t)size, '\0');
        ok = pf_read(&f, &(*bytes)[0], (uint32_t)size) == size;
    }
    pf_close(&f);
    return ok;
}

// splitmix64: a well-mixed stream from any seed, 0 included.
std::string random_bytes(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    uint64_t state = seed;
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
    if (!pf_open(&f, path.c_str(), PF_OPEN_WRITE_EXISTING)) return false;
    bool ok = pf_set_times(&f, &t);
    pf_close(&f);
    return ok;
}

bool running_under_wine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != NULL;
#else
    return false;
#endif
}

#ifdef _WIN32
// Walks the folder through the platform layer, clearing attributes that would block deletion.
// A link (or junction) is removed itself; what it leads to is never entered.
bool remove_tree(const std::string &dir) {
    bool ok = true;
    PfFind s;
    PfFindData e;
    for (bool more = pf_find_first(&s, (dir + "*").c_str(), &e); more;
         more = pf_find_next(&s, &e)) {
        if (strcmp(e.name, ".") == 0 || strcmp(e.name, "..") == 0) continue;
        std::string item = dir + e.name;
        if (e.attributes & PF_ATTR_REPARSE_POINT) {
            ok = (RemoveDirectoryA(item.c_str()) || DeleteFileA(item.c_str())) && ok;
            continue;
        }
        pf_set_attributes(item.c_str(), PF_ATTR_NORMAL);
        if (e.attributes & PF_ATTR_DIRECTORY) ok = remove_tree(item + "\\") && ok;
        else ok = pf_delete(item.c_str()) && ok;
    }
    pf_find_close(&s);
    std::string self = dir.substr(0, dir.size() - 1);
    pf_set_attributes(self.c_str(), PF_ATTR_NORMAL);
    return pf_remove_dir(self.c_str()) && ok;
}
#else
// Removes on the host side, so that host names with no Shift-JIS form go too.
bool remove_tree(const std::string &dir) {
    char host[4 * PF_MAX_PATH];
    if (!pf_path_to_host(dir.c_str(), host, sizeof host)) return false;
    return nftw(host, remove_one, 16, FTW_DEPTH | FTW_PHYS) == 0;
}
#endif
