// The fonts and sizes of the program's windows, made the same way in the main program and the
// self-decrypting program.
#pragma once

#include <windows.h>

// A length laid out for 96 DPI (a control's place or size, a font's height), scaled to the
// system DPI: unchanged at 96, half as large again at 144.
int dpi_scaled(int n);

// A Shift-JIS font of `height` pixels at 96 DPI (scaled to the system DPI) and `weight` (400
// normal) in the face `face`; the caller deletes it. Null when the system cannot make it.
HFONT sjis_font(int height, int weight, const char *face);
