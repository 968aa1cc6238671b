// The fonts of the program's windows, made the same way in the main program and the
// self-decrypting program.
#pragma once

#include <windows.h>

// A Shift-JIS font of `height` pixels and `weight` (400 normal) in the face `face`; the caller
// deletes it. Null when the system cannot make it.
HFONT sjis_font(int height, int weight, const char *face);
