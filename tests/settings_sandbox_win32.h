// The Windows side of the settings sandbox (tests/settings_sandbox.h): a temporary folder and
// private registry roots standing in for HKEY_CLASSES_ROOT and HKEY_CURRENT_USER.
#pragma once

#include <windows.h>
#include <shlwapi.h>

struct SandboxSystem : SandboxFolders {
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

    // Makes the application-data folder unknown to the program.
    void forget_appdata() {
        sandbox_remove_tree(appdata);   // the shell reports no folder that does not exist
    }
};
