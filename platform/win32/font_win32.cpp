// Fonts of the program's windows: stroke precision, draft quality, a modern variable pitch.
#include "platform/win32/font_win32.h"

HFONT sjis_font(int height, int weight, const char *face) {
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                       FF_MODERN | VARIABLE_PITCH, face);
}
