// Temporary outputs beside their targets: a free name, and the replacement of the target.
#include "format/tempfile.h"

namespace {

// What a temporary's name ends with: a user who finds one left by a hard kill can tell what it is
// (an unfinished output of this program, safe to delete).
const char TEMP_MARK[] = "~zelko-partial-";
enum { TEMP_SUFFIX = sizeof TEMP_MARK + 6 };   // the mark, six hex digits and the NUL

// The mark and six hex digits. The generator and `seed` are left alone: a decryptor is in the
// middle of an entry's cipher stream when it asks for a name.
void temp_suffix(char out[TEMP_SUFFIX]) {
    static uint32_t calls;
    static const char hex[] = "0123456789abcdef";
    uint32_t x = (pf_tick_count() * 2654435761u) ^ (++calls * 40503u);
    pf_strcpy(out, TEMP_SUFFIX, TEMP_MARK);
    char *digits = out + sizeof TEMP_MARK - 1;
    for (int i = 5; i >= 0; i--, x >>= 4) digits[i] = hex[x & 0xF];
    digits[6] = '\0';
}

char newest[PF_MAX_PATH];   // the last temporary made; it may since be committed or removed

}  // namespace

bool tempfile_begin(const char *target, char *temp, PfFile *out) {
    char dir[PF_MAX_PATH], drive[PF_MAX_PATH];
    pf_splitpath(target, drive, dir, nullptr, nullptr);
    for (int attempt = 0; attempt < 64; attempt++) {
        char suffix[TEMP_SUFFIX];
        temp_suffix(suffix);
        bool fits = pf_strcpy(temp, PF_MAX_PATH, target) && pf_strcat(temp, PF_MAX_PATH, suffix);
        if (!fits)
            fits = pf_strcpy(temp, PF_MAX_PATH, drive) && pf_strcat(temp, PF_MAX_PATH, dir) &&
                   pf_strcat(temp, PF_MAX_PATH, suffix);
        if (!fits) return false;
        if (pf_open(out, temp, PF_OPEN_CREATE_NEW)) {
            pf_strcpy(newest, sizeof newest, temp);
            return true;
        }
        if (!pf_exists(temp)) return false;   // not a name clash: the folder refuses new files
    }
    return false;
}

void tempfile_abandon() {
    if (newest[0]) pf_delete(newest);
    newest[0] = '\0';
}

bool tempfile_replace(const char *temp, const char *target) {
    uint32_t old = pf_get_attributes(target);
    bool readonly = old != PF_INVALID_ATTRIBUTES && (old & PF_ATTR_READONLY);
    if (readonly) pf_set_attributes(target, PF_ATTR_NORMAL);
    if (pf_replace(temp, target)) return true;
    if (readonly) pf_set_attributes(target, old);
    return false;
}
