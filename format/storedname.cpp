// Screening of stored names: a name read from a container is joined to the output folder only when
// it stays inside that folder and names something the file system can take as it is.
#include "format/storedname.h"

#include <string.h>

#include "platform/platform.h"
#include "texts/messages.h"

namespace {

// Trail bytes of a Shift-JIS double-byte character. A lead byte followed by anything else is
// refused: the system would decode such a pair differently from this scan, and the second byte
// could then turn into a separator the scan never saw.
bool is_trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Characters Windows refuses in a name. ':' also covers drives and alternate data streams; '/'
// would be taken as a separator by the system.
bool is_forbidden_char(unsigned char c) {
    return c < 0x20 || c == ':' || c == '/' || c == '*' || c == '?' || c == '"' || c == '<' ||
           c == '>' || c == '|';
}

bool same_ascii_nocase(const char *a, size_t n, const char *b) {
    if (strlen(b) != n) return false;
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'a' && x <= 'z') x = (unsigned char)(x - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The system maps these names to devices in every folder, whatever their extension.
bool is_device_name(const char *comp, size_t len) {
    size_t base = 0;
    while (base < len && comp[base] != '.') base++;
    while (base > 0 && comp[base - 1] == ' ') base--;   // "CON .txt" is still the console
    static const char *const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char *d : fixed)
        if (same_ascii_nocase(comp, base, d)) return true;
    if (base == 4 && comp[3] >= '1' && comp[3] <= '9' &&
        (same_ascii_nocase(comp, 3, "COM") || same_ascii_nocase(comp, 3, "LPT")))
        return true;
    return false;
}

// One path component between separators; null when it is fine, else why not. Empty components
// (a leading '\', "\\", a trailing '\') are refused, and so is one ending in a dot or a space:
// the system drops those characters, so ".", "..", "... " and "a." never name what they seem to.
const char *component_problem(const char *comp, size_t len, bool first) {
    if (len == 0) return first ? MSG_NAME_ABSOLUTE : MSG_NAME_EMPTY_FOLDER;
    if (len == 2 && comp[0] == '.' && comp[1] == '.') return MSG_NAME_DOTDOT;
    char last = comp[len - 1];
    if (last == '.' || last == ' ') return MSG_NAME_TRAILING_DOT;
    if (is_device_name(comp, len)) return MSG_NAME_DEVICE;
    return nullptr;
}

const char *char_problem(unsigned char c) {
    if (c < 0x20) return MSG_NAME_CONTROL;
    if (c == ':') return MSG_NAME_COLON;
    return MSG_NAME_BAD_CHAR;
}

// Checks the NUL-terminated name byte by byte, stepping over double-byte characters.
const char *name_problem(const char *name) {
    const char *comp = name;
    size_t i = 0;
    for (;;) {
        unsigned char c = (unsigned char)name[i];
        if (c == 0 || c == '\\') {
            const char *problem = component_problem(comp, (size_t)(name + i - comp), comp == name);
            if (problem || c == 0) return problem;
            comp = name + i + 1;
            i++;
        } else if (pf_is_lead_byte(c)) {
            if (!is_trail_byte((unsigned char)name[i + 1])) return MSG_NAME_BAD_SJIS;
            i += 2;
        } else if (is_forbidden_char(c)) {
            return char_problem(c);
        } else {
            i++;
        }
    }
}

}  // namespace

bool storedname_ok(const char *name) {
    size_t n = strlen(name);
    return n > 0 && n < PF_MAX_PATH && !name_problem(name);   // room for the NUL
}

const char *storedname_problem(const unsigned char *name, uint32_t name_length) {
    // The writer counts the NUL in name_length; a name whose NUL is missing is not a name.
    if (name_length > PF_MAX_PATH) return MSG_NAME_TOO_LONG;
    if (name_length < 2 || name[0] == 0) return MSG_NAME_EMPTY;
    if (!memchr(name, 0, name_length)) return MSG_NAME_UNTERMINATED;
    return name_problem((const char *)name);
}

bool storedname_join(const char *dir, const unsigned char *name, uint32_t name_length, char *out) {
    if (storedname_problem(name, name_length)) return false;
    const char *text = (const char *)name;
    char joined[PF_MAX_PATH];
    if (!pf_strcpy(joined, sizeof joined, dir)) return false;
    if (!pf_strcat(joined, sizeof joined, text)) return false;
    memcpy(out, joined, strlen(joined) + 1);
    return true;
}
