// Start-up of the self-decrypting program: safe library loading, fonts, its own path, the window
// and the message loop.
#include "stub/stub.h"

#include <string.h>

#include "platform/win32/font_win32.h"
#include "stub/messages.h"

char filepath[PF_MAX_PATH];
char drive[PF_MAX_PATH], dir[PF_MAX_PATH], filename[PF_MAX_PATH], ext[PF_MAX_PATH];
uint32_t imagelength;
HFONT hFont_MainWnd, hFont_IniWnd, hFont_ZELKO;
HBRUSH h3DFaceBrush;

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, for SetDefaultDllDirectories (newer headers than ours have it).
const DWORD SEARCH_SYSTEM32 = 0x00000800;

// A kernel32 entry point that older systems may lack; null then.
FARPROC kernel32_proc(const char *name) {
    HMODULE k = GetModuleHandleA("kernel32.dll");
    return k ? GetProcAddress(k, name) : NULL;
}

// A self-decrypting file is usually started from a download folder, where a library of a common
// name may have been planted beside it. The program imports only libraries the loader takes from
// the system folder; here it takes the current folder and, where the system allows it, the
// program's own folder out of every later search, also of the loads that system libraries make.
void harden_library_search() {
    typedef BOOL(WINAPI * SetDllDirectoryFn)(LPCSTR);
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
    FARPROC p = kernel32_proc("SetDllDirectoryA");
    if (p) reinterpret_cast<SetDllDirectoryFn>(reinterpret_cast<void *>(p))("");
    p = kernel32_proc("SetDefaultDllDirectories");
    if (p)
        reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void *>(p))(SEARCH_SYSTEM32);
}

// Loads `name` by its full path in the system folder, never by a search.
HMODULE load_system_library(const char *name) {
    char path[MAX_PATH];
    UINT n = GetSystemDirectoryA(path, sizeof path);
    if (n == 0 || n >= sizeof path) return NULL;
    if (!pf_strcat(path, sizeof path, "\\") || !pf_strcat(path, sizeof path, name)) return NULL;
    return LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The progress bar's class comes from the common controls library. Without it the window still
// works, only without a bar.
void init_common_controls() {
    HMODULE comctl = load_system_library("comctl32.dll");
    FARPROC p = comctl ? GetProcAddress(comctl, "InitCommonControls") : NULL;
    if (p) reinterpret_cast<void(WINAPI *)()>(reinterpret_cast<void *>(p))();
}

void create_fonts() {
    hFont_MainWnd = sjis_font(14, 400, STUB_FONT_GOTHIC);
    hFont_IniWnd = sjis_font(14, 400, STUB_FONT_PGOTHIC);
    hFont_ZELKO = sjis_font(20, 600, STUB_FONT_GOTHIC);
    h3DFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

// The program's own file: the first token of the command line. A token that names no file (a
// program started as "name" without its extension, or by a launcher that passes something else
// first) gives way to the path the system loaded the program from.
void take_own_path() {
    char token[PF_MAX_PATH];
    int pos = 0;
    uint32_t a = PF_INVALID_ATTRIBUTES;
    if (CutCommandLine(GetCommandLineA(), token, &pos) == CUT_TOKEN) a = pf_get_attributes(token);
    if (a == PF_INVALID_ATTRIBUTES || (a & PF_ATTR_DIRECTORY)) {
        DWORD n = GetModuleFileNameA(NULL, token, sizeof token);
        if (n == 0 || n >= sizeof token) token[0] = '\0';
    }
    memcpy(filepath, token, sizeof filepath);
    pf_splitpath(filepath, drive, dir, filename, ext);
    pf_strcat(filename, sizeof filename, ext);   // both parts of one path: it fits
}

void register_class(HINSTANCE inst) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = inst;
    wc.hIcon = LoadIconA(inst, "A");
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = h3DFaceBrush;
    wc.lpszClassName = "NORMAL0";
    RegisterClassExA(&wc);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    harden_library_search();
    init_common_controls();
    create_fonts();
    take_own_path();
    imagelength = selfimage_length();
    register_class(inst);
    // Window creation makes the controls (WM_CREATE) and keeps hMainWnd.
    if (!CreateWindowExA(WS_EX_ACCEPTFILES, "NORMAL0", filename,
                         WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 300, 300,
                         dpi_scaled(472), dpi_scaled(121), NULL, NULL, inst, NULL))
        return 1;
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (IsDialogMessageA(hMainWnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
