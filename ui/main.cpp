// Entry point of the main program: start-up, then the message loop with dialog-key handling.
#include "ui/ui.h"

#include "ui/windowside.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Without its window the program could never be ended: a failed start ends at once.
    if (!initial()) ExitProcess(1);
    MSG msg;
    // GetMessageA returns -1 on an error: that ends the loop like the quit message.
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (IsDialogMessageA(hMainWnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ExitProcess(0);
}
