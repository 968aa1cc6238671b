// A private world for the settings tests: a temporary folder for the settings file, the program
// and the per-user folders, and on Windows private registry roots standing in for
// HKEY_CLASSES_ROOT and HKEY_CURRENT_USER, so a test never touches the user's own association,
// Send To folder or settings, and parallel test programs never meet.
#pragma once

#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#include <shlwapi.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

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

struct SettingsSandbox {
    std::string root;      // the private folder (no trailing '\')
    std::string appdata;   // what the program takes for the application-data folder
    std::string sendto;    // what it takes for the Send To folder (not created by open())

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

    // Makes the application-data folder unknown to the program.
    void forget_appdata() {
#ifdef _WIN32
        sandbox_remove_tree(appdata);   // the shell reports no folder that does not exist
#else
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
#endif
    }

#ifdef _WIN32
    HKEY classes = NULL;   // the private stand-in for HKEY_CLASSES_ROOT
    HKEY user = NULL;      // the private stand-in for HKEY_CURRENT_USER
    std::string keyname;

    bool make_root() {
        char temp[MAX_PATH], name[64];
        static int serial;
        if (!GetTempPathA(sizeof temp, temp)) return false;
        snprintf(name, sizeof name, "zelko-settings-%lu-%d", GetCurrentProcessId(), ++serial);
        root = std::string(temp) + name;
        return sandbox_mkdir(root);
    }

    bool redirect() {
        char name[64];
        snprintf(name, sizeof name, "Software\\ZelkoTest-%lu", GetCurrentProcessId());
        keyname = name;
        HKEY folders;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, (keyname + "\\classes").c_str(), 0, NULL, 0,
                            KEY_ALL_ACCESS, NULL, &classes, NULL) != ERROR_SUCCESS ||
            RegCreateKeyExA(HKEY_CURRENT_USER, (keyname + "\\user").c_str(), 0, NULL, 0,
                            KEY_ALL_ACCESS, NULL, &user, NULL) != ERROR_SUCCESS ||
            RegCreateKeyExA(user,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                            "User Shell Folders",
                            0, NULL, 0, KEY_ALL_ACCESS, NULL, &folders, NULL) != ERROR_SUCCESS)
            return false;
        RegSetValueExA(folders, "AppData", 0, REG_SZ, (const BYTE *)appdata.c_str(),
                       (DWORD)appdata.size() + 1);
        RegSetValueExA(folders, "SendTo", 0, REG_SZ, (const BYTE *)sendto.c_str(),
                       (DWORD)sendto.size() + 1);
        RegCloseKey(folders);
        return RegOverridePredefKey(HKEY_CLASSES_ROOT, classes) == ERROR_SUCCESS &&
               RegOverridePredefKey(HKEY_CURRENT_USER, user) == ERROR_SUCCESS;
    }

    void restore() {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, NULL);
        RegOverridePredefKey(HKEY_CURRENT_USER, NULL);
        if (classes) RegCloseKey(classes);
        if (user) RegCloseKey(user);
        classes = user = NULL;
        if (!keyname.empty()) SHDeleteKeyA(HKEY_CURRENT_USER, keyname.c_str());
        keyname.clear();
    }
#else
    std::string saved_xdg, saved_home;
    bool had_xdg = false, had_home = false;

    bool make_root() {
        char host[] = "/tmp/zelko-settings-XXXXXX";
        char path[PF_MAX_PATH];
        if (!mkdtemp(host) || !pf_path_from_host(host, path, sizeof path)) return false;
        root = path;
        return true;
    }

    bool redirect() {
        const char *xdg = getenv("XDG_CONFIG_HOME"), *home = getenv("HOME");
        had_xdg = xdg != nullptr;
        had_home = home != nullptr;
        saved_xdg = xdg ? xdg : "";
        saved_home = home ? home : "";
        char host[PF_MAX_PATH];
        return pf_path_to_host(appdata.c_str(), host, sizeof host) &&
               setenv("XDG_CONFIG_HOME", host, 1) == 0;
    }

    void restore() {
        if (had_xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        if (had_home) setenv("HOME", saved_home.c_str(), 1);
        else unsetenv("HOME");
    }
#endif
};
