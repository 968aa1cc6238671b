// Names entering the program on Windows. The system hands names over in their wide (UTF-16) form;
// the program works on Shift-JIS (code page 932) byte strings. A wide name is taken only when it
// has an exact Shift-JIS form: the ANSI calls would hand back a best-fit name instead ("café.txt"
// as "cafe.txt"), which may be another file.
#pragma once

#include <stddef.h>

enum PfwNameResult {
    PFW_NAME_OK,          // `out` holds the exact Shift-JIS form
    PFW_NAME_UNMAPPED,    // some character has no Shift-JIS form
    PFW_NAME_TOO_LONG,    // the Shift-JIS form does not fit in `size` bytes
};

// The exact Shift-JIS form of the wide name `wide` in `out` (`size` bytes, NUL included). On any
// result but PFW_NAME_OK `out` is left empty.
PfwNameResult pfw_name_from_wide(const wchar_t *wide, char *out, size_t size);
// The wide form of the Shift-JIS name `sjis` in `out` (`count` characters, NUL included). False
// when the bytes are not valid Shift-JIS or do not fit.
bool pfw_name_to_wide(const char *sjis, wchar_t *out, size_t count);
// The wide name `wide` as Shift-JIS text for messages: characters without a Shift-JIS form are
// shown as [U+XXXX]. The text is only shown, never used as a path; it is cut to fit `size`.
void pfw_name_for_display(const wchar_t *wide, char *out, size_t size);
