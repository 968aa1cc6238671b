// A private world for the settings tests: a temporary folder for the settings file, the program
// and the per-user folders, and on Windows private registry roots standing in for
// HKEY_CLASSES_ROOT and HKEY_CURRENT_USER, so a test never touches the user's own association,
// Send To folder or settings, and parallel test programs never meet.
#pragma once

#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/platform.h"

inline bool sandbox_write(const std::string &path, const std::string &bytes) {
    PfFile f;
    if (!pf_open(&f, path.c_str(), PF_OPEN_TRUNCATE)) return false;
    bool ok = pf_write(&f, bytes.data(), (uint32_t)bytes.size()) == bytes.size();
    pf_close(&f);
    return ok;
}

// The whole file, or "<missing>" when it cannot be opened.
inline std::string sandbox_read(const std::string &path) {
    PfFile f;
    if (!pf_open(&f, path.c_str(), PF_OPEN_READ)) return "<missing>";
    std::string bytes;
    char buf[4096];
    uint32_t n;
    while ((n = pf_read(&f, buf, sizeof buf)) > 0) bytes.append(buf, n);
    pf_close(&f);
    return bytes;
}

inline bool sandbox_mkdir(const std::string &path) { return pf_make_path((path + "\\").c_str()); }

inline void sandbox_remove_tree(const std::string &path) {
    PfFind s;
    PfFindData d;
    for (bool more = pf_find_first(&s, (path + "\\*").c_str(), &d); more;
         more = pf_find_next(&s, &d)) {
        if (!strcmp(d.name, ".") || !strcmp(d.name, "..")) continue;
        std::string child = path + "\\" + d.name;
        pf_set_attributes(child.c_str(), PF_ATTR_NORMAL);
        if (d.attributes & PF_ATTR_DIRECTORY)
            sandbox_remove_tree(child);
        else
            pf_delete(child.c_str());
    }
    pf_find_close(&s);
    pf_remove_dir(path.c_str());
}

// The folders every sandbox has; the system side (settings_sandbox_win32.h or
// settings_sandbox_posix.h) adds make_root(), redirect(), restore() and forget_appdata().
struct SandboxFolders {
    std::string root;      // the private folder (no trailing '\')
    std::string appdata;   // what the program takes for the application-data folder
    std::string sendto;    // what it takes for the Send To folder (not created by open())
};

#ifdef _WIN32
#include "tests/settings_sandbox_win32.h"
#else
#include "tests/settings_sandbox_posix.h"
#endif

struct SettingsSandbox : SandboxSystem {
    bool open() {
        if (!make_root()) return false;
        appdata = root + "\\config";
        sendto = appdata + "\\zelko\\SendTo";
        return sandbox_mkdir(appdata) && redirect();
    }

    void close() {
        restore();
        if (!root.empty()) sandbox_remove_tree(root);
        root.clear();
    }
};
