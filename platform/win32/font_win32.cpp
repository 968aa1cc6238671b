// Fonts and sizes of the program's windows: stroke precision, draft quality, a modern variable
// pitch, everything scaled by the system DPI.
#include "platform/win32/font_win32.h"

namespace {

// The system DPI, read once: a system-DPI-aware program keeps it for its whole life.
int system_dpi() {
    static int dpi = 0;
    if (dpi == 0) {
        HDC screen = GetDC(NULL);
        dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen) ReleaseDC(NULL, screen);
        if (dpi <= 0) dpi = 96;
    }
    return dpi;
}

}  // namespace

int dpi_scaled(int n) { return MulDiv(n, system_dpi(), 96); }

HFONT sjis_font(int height, int weight, const char *face) {
    return CreateFontA(dpi_scaled(height), 0, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                       FF_MODERN | VARIABLE_PITCH, face);
}
