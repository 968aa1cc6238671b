// The Windows side of the test file helpers.
#include <windows.h>

#include <string.h>

#include "tests/support/fs.h"
#include "tests/support/fs_system.h"

bool fs_temp_root(char *out, size_t size) {
    // On success GetTempPathA returns the length without the NUL. If the buffer is too small it
    // returns the size it needs, which is at least `size`. So n < size accepts only a complete
    // copy, and 0 means failure.
    DWORD n = GetTempPathA((DWORD)size, out);
    return n > 0 && n < size;
}

uint32_t fs_process_id() { return GetCurrentProcessId(); }

bool running_under_wine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != NULL;
}

// Walks the folder through the platform layer, clearing attributes that would block deletion.
// A link (or junction) is removed itself; what it leads to is never entered.
bool remove_tree(const std::string &dir) {
    // A failure clears ok but the walk goes on, so as much as possible is removed.
    bool ok = true;
    PfFind s;
    PfFindData e;
    for (bool more = pf_find_first(&s, (dir + "*").c_str(), &e); more;
         more = pf_find_next(&s, &e)) {
        if (strcmp(e.name, ".") == 0 || strcmp(e.name, "..") == 0) continue;
        std::string item = dir + e.name;
        if (e.attributes & PF_ATTR_REPARSE_POINT) {
            // A reparse point is first removed as a folder, then as a file. Writing "&& ok" last
            // keeps the removal running even after an earlier failure.
            ok = (RemoveDirectoryA(item.c_str()) || DeleteFileA(item.c_str())) && ok;
            continue;
        }
        // Read-only and similar attributes are cleared before deletion. The result of this call is
        // ignored.
        pf_set_attributes(item.c_str(), PF_ATTR_NORMAL);
        if (e.attributes & PF_ATTR_DIRECTORY) ok = remove_tree(item + "\\") && ok;
        else ok = pf_delete(item.c_str()) && ok;
    }
    // The search is closed before the folder itself is removed, so no search handle stays open on
    // it.
    pf_find_close(&s);
    // The trailing separator is dropped before removal: "C:\t\x\" becomes "C:\t\x". dir must be
    // non-empty.
    std::string self = dir.substr(0, dir.size() - 1);
    pf_set_attributes(self.c_str(), PF_ATTR_NORMAL);
    return pf_remove_dir(self.c_str()) && ok;
}

bool write_time_one_second_later(const std::string &path) {
    HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME c, a, w;
    bool ok = GetFileTime(h, &c, &a, &w) != 0;
    ULARGE_INTEGER t;
    // The halves are joined through ULARGE_INTEGER so a carry reaches the high part. FILETIME
    // counts 100 ns units, so 10,000,000 is one second.
    t.LowPart = w.dwLowDateTime;
    t.HighPart = w.dwHighDateTime;
    t.QuadPart += 10000000;
    w.dwLowDateTime = t.LowPart;
    w.dwHighDateTime = t.HighPart;
    // The creation and access times are written back as they were read, and only after a
    // successful read.
    ok = ok && SetFileTime(h, &c, &a, &w) != 0;
    CloseHandle(h);
    return ok;
}
