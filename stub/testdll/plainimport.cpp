// Test helper: a program that imports the common controls library the ordinary way. Started
// beside a planted library of that name it loads the planted one, which shows that a test with
// that library can see the difference.
#include <windows.h>
#include <commctrl.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    InitCommonControls();
    return 0;
}
