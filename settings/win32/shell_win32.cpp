// The shell binding on Windows: the registry under HKEY_CLASSES_ROOT, the shell's change
// notification, the special folders and the shell link object.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <string.h>

#include "platform/platform.h"
#include "settings/shell.h"

// The root is stored as an opaque RegRoot, and every function here casts it back to HKEY.
RegRoot const reg_classes_root = HKEY_CLASSES_ROOT;
uint32_t kanrentuutisuu;

int GetRegStringValueEx(RegRoot root, const char *subkey, const char *valueName, char *buffer,
                        uint32_t size) {
    HKEY key;
    // One byte is held back for the terminator, and at least one must remain for the value itself.
    if (size < 2) return 0;
    // With full access requested, a key the user may read but not write counts as missing.
    if (RegOpenKeyExA((HKEY)root, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
    // One byte is held back so that a value stored without its NUL still ends in one.
    DWORD type = 0, len = size - 1;
    LONG rc = RegQueryValueExA(key, valueName, NULL, &type, (BYTE *)buffer, &len);
    RegCloseKey(key);
    // A value of another type, such as REG_EXPAND_SZ, reads as missing, and so does one longer
    // than size - 1 bytes, whose query fails.
    if (rc != ERROR_SUCCESS || type != REG_SZ) {
        buffer[0] = 0;
        return 0;
    }
    // Ending the text at len covers a value stored without its NUL: "abc" stored as three bytes
    // gives len 3, and buffer[3] becomes the terminator.
    buffer[len] = 0;
    return len != 0;
}

int SetRegStringValueEx(RegRoot root, const char *subkey, const char *valueName,
                        const char *data) {
    HKEY key;
    if (RegCreateKeyExA((HKEY)root, subkey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        NULL, &key, NULL) != ERROR_SUCCESS)
        return 0;
    // The length counts the terminator, so the stored REG_SZ keeps its NUL.
    LONG rc = RegSetValueExA(key, valueName, 0, REG_SZ, (const BYTE *)data,
                             (DWORD)strlen(data) + 1);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

int kanrenkakunin() {
    HKEY key;
    if (RegOpenKeyExA((HKEY)reg_classes_root, ".zel", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 0;
    RegCloseKey(key);
    return 1;
}

void kanrensakujyo() {
    // Both keys are removed together with their subkeys; failures, including keys that are already
    // gone, are ignored.
    SHDeleteKeyA((HKEY)reg_classes_root, ".zel");
    SHDeleteKeyA((HKEY)reg_classes_root, "zelkofile");
}

void kanrentuuti() {
    kanrentuutisuu++;
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, NULL, NULL);
}

int CreateShortcut(const char *linkPath, const char *target, const char *arguments,
                   const char *workingDir, int showCmd) {
    IShellLinkA *link = NULL;
    IPersistFile *file = NULL;
    WCHAR wide[MAX_PATH];
    int ok = 0;
    // CoUninitialize runs only when this call succeeded; S_FALSE, for a thread that is already
    // initialised, also counts as success and needs the balancing call.
    bool com = SUCCEEDED(CoInitialize(NULL));
    if (!com) goto cleanup;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void **)&link)))
        goto cleanup;
    if (FAILED(link->QueryInterface(IID_IPersistFile, (void **)&file))) goto cleanup;
    // The setters' results are not checked, so only the Save result decides the return value.
    link->SetPath(target);
    link->SetWorkingDirectory(workingDir);
    link->SetShowCmd(showCmd);
    // Save needs a wide path, so the link path is converted through the active code page; a path
    // that does not fit MAX_PATH wide characters fails here.
    if (!MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, linkPath, -1, wide, MAX_PATH)) goto cleanup;
    ok = SUCCEEDED(file->Save(wide, TRUE));
cleanup:
    if (file) file->Release();
    if (link) link->Release();
    if (com) CoUninitialize();
    return ok;
}

namespace {

// A special folder that already exists; it is never created here.
bool special_folder(int csidl, char *out) {
    // FALSE means a missing folder is not created, and an empty result also counts as unknown.
    char path[MAX_PATH] = "";
    if (SHGetSpecialFolderPathA(NULL, path, csidl, FALSE) && path[0] &&
        pf_strcpy(out, PF_MAX_PATH, path))
        return true;
    out[0] = 0;
    return false;
}

}  // namespace

bool sendtofolder(char *out) { return special_folder(CSIDL_SENDTO, out); }

bool appdatapath(char *out) { return special_folder(CSIDL_APPDATA, out); }
