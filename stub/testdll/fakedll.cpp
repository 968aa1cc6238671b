// Test helper: a library that pretends to be a system one. Loading it leaves a file "loaded.txt"
// beside it, so a test can tell whether a program took it instead of the system's copy.
#include <windows.h>

#include <string.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(self, path, sizeof path);
    if (n == 0 || n >= sizeof path) return TRUE;
    char *slash = strrchr(path, '\\');
    if (!slash || (size_t)(slash + 1 - path) + sizeof "loaded.txt" > sizeof path) return TRUE;
    strcpy(slash + 1, "loaded.txt");
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return TRUE;
}

// What a program importing the common controls library needs to start.
extern "C" void WINAPI InitCommonControls() {}
extern "C" BOOL WINAPI InitCommonControlsEx(const void *) { return TRUE; }
