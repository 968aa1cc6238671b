// Symbolic links and hard links for the tests: the Windows side.
#include <windows.h>

#include "tests/support/links.h"

namespace {

std::string with_slashes(std::string s) {
    for (char &c : s)
        if (c == '\\') c = '/';
    return s;
}

// Kept apart from fs_win32.cpp, whose helpers clash with the process tests' own.
bool under_wine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != NULL;
}

// Runs /bin/ln in the link's folder: Wine starts Unix programs that CreateProcess is given.
bool unix_symlink(const std::string &link, const std::string &target) {
    size_t cut = link.find_last_of('\\');
    if (cut == std::string::npos) return false;
    std::string folder = link.substr(0, cut), name = link.substr(cut + 1);
    std::string cmd = "/bin/ln -s \"" + with_slashes(target) + "\" \"" + name + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA("Z:\\bin\\ln", &cmd[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &si,
                        &pi))
        return false;
    // The handle Wine returns for a Unix process is signalled at once, not when it ends: wait
    // for the link itself.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (int i = 0; i < 1000; i++) {
        if (GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(10);
    }
    return false;
}
}  // namespace

bool make_symlink(const std::string &link, const std::string &target, LinkKind kind,
                  std::string *why) {
    if (under_wine()) {
        if (kind == LINK_TO_FILE) {
            *why = "Wine reports a Unix symbolic link to a file as a plain file";
            return false;
        }
        if (unix_symlink(link, target)) return true;
        *why = "/bin/ln could not be started under Wine";
        return false;
    }
    std::string t = target;
    for (char &c : t)
        if (c == '/') c = '\\';
    // Looked up at run time: the build targets systems older than symbolic links.
    typedef BOOLEAN(WINAPI * CreateLink)(LPCSTR, LPCSTR, DWORD);
    CreateLink create = reinterpret_cast<CreateLink>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA")));
    // 1: a link to a folder; 2: allowed without privilege where developer mode is on.
    DWORD flags = (kind == LINK_TO_FOLDER ? 1u : 0u) | 2u;
    if (create && create(link.c_str(), t.c_str(), flags)) return true;
    *why = "CreateSymbolicLinkA failed (error " + std::to_string(GetLastError()) + ")";
    return false;
}

bool make_hard_link(const std::string &link, const std::string &existing) {
    return CreateHardLinkA(link.c_str(), existing.c_str(), NULL) != 0;
}

bool remove_symlink(const std::string &link, LinkKind kind) {
    if (kind == LINK_TO_FOLDER && RemoveDirectoryA(link.c_str())) return true;
    return DeleteFileA(link.c_str()) != 0;
}
