// Exact conversions between wide names and Shift-JIS (code page 932), and the shown form of a
// name that has none.
#include "platform/win32/names_win32.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

namespace {

const UINT SJIS = 932;
const int MAX_CHECKED = 1024;   // longest wide text checked; paths are far shorter

// Converts without best fit and checks that converting back gives the same wide text: a
// character replaced by the default '?' or by a look-alike never passes.
bool exact(const wchar_t *wide, int wide_len, char *out, int size, int *written) {
    if (wide_len > MAX_CHECKED) return false;
    BOOL used_default = FALSE;
    int n = WideCharToMultiByte(SJIS, WC_NO_BEST_FIT_CHARS, wide, wide_len, out, size, NULL,
                                &used_default);
    if (n <= 0 || used_default) return false;
    wchar_t back[MAX_CHECKED];
    int m = MultiByteToWideChar(SJIS, MB_ERR_INVALID_CHARS, out, n, back, wide_len);
    *written = n;
    return m == wide_len && memcmp(back, wide, (size_t)wide_len * sizeof(wchar_t)) == 0;
}

}  // namespace

PfwNameResult pfw_name_from_wide(const wchar_t *wide, char *out, size_t size) {
    if (size == 0) return PFW_NAME_TOO_LONG;
    out[0] = '\0';
    size_t len = wcslen(wide);
    if (len == 0) return PFW_NAME_OK;
    if (len >= size || len > (size_t)MAX_CHECKED) return PFW_NAME_TOO_LONG;   // at least a byte each
    // Measured first, so that a name too long for `out` is told apart from one without a form.
    BOOL used_default = FALSE;
    int need = WideCharToMultiByte(SJIS, WC_NO_BEST_FIT_CHARS, wide, (int)len, NULL, 0, NULL,
                                   &used_default);
    if (need <= 0 || used_default) return PFW_NAME_UNMAPPED;
    if ((size_t)need >= size) return PFW_NAME_TOO_LONG;
    int written = 0;
    if (!exact(wide, (int)len, out, (int)size - 1, &written)) {
        out[0] = '\0';
        return PFW_NAME_UNMAPPED;
    }
    out[written] = '\0';
    return PFW_NAME_OK;
}

bool pfw_name_to_wide(const char *sjis, wchar_t *out, size_t count) {
    if (count == 0) return false;
    int n = MultiByteToWideChar(SJIS, MB_ERR_INVALID_CHARS, sjis, -1, out, (int)count);
    if (n <= 0) {
        out[0] = 0;
        return false;
    }
    return true;
}

void pfw_name_for_display(const wchar_t *wide, char *out, size_t size) {
    if (size == 0) return;
    size_t used = 0;
    out[0] = '\0';
    for (const wchar_t *p = wide; *p; p++) {
        // A surrogate pair is one character: shown whole or as one code point.
        int units = (*p >= 0xD800 && *p < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) ? 2 : 1;
        char piece[16];
        int written = 0;
        if (!exact(p, units, piece, (int)sizeof piece - 1, &written)) {
            unsigned code = units == 2 ? 0x10000u + (((unsigned)p[0] - 0xD800u) << 10) +
                                             ((unsigned)p[1] - 0xDC00u)
                                       : (unsigned)p[0];
            written = snprintf(piece, sizeof piece, "[U+%04X]", code);
        }
        if (used + (size_t)written >= size) break;
        memcpy(out + used, piece, (size_t)written);
        used += (size_t)written;
        out[used] = '\0';
        p += units - 1;
    }
}
