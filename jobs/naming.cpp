// Output naming for the encryptor and the three-way question when an output name is taken.
#include "jobs/naming.h"

#include <stdio.h>
#include <string.h>

#include "cipher/ransuu.h"
#include "jobs/jobstate.h"
#include "platform/platform.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "texts/messages.h"

namespace {

const char *new_extension() {
    if (extflag == EXT_ZEL) return ".zel";
    if (extflag == EXT_BMP) return ".bmp";
    return ".exe";
}

// One base-36 character of a random name; `state` is a 32-bit linear congruential sequence.
char random_name_char(uint32_t *state) {
    *state = *state * 1103515245u + 12345u;
    uint32_t d = *state / 119304648u;   // 0..35
    return static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
}

// Appends seven or more random characters and the extension to `output` (its folder), taking
// the first name that is free. Fails when no free name fits in the buffer.
bool random_output_name(char *output, const char *ext) {
    char dir[PF_MAX_PATH];
    if (!pf_strcpy(dir, sizeof dir, output)) return false;
    uint32_t state = static_cast<uint32_t>(seed >> 32);
    char chars[PF_MAX_PATH];
    size_t n = 0;
    for (; n < 6; n++) chars[n] = random_name_char(&state);
    for (;;) {
        if (n + 1 >= sizeof chars) return false;
        chars[n++] = random_name_char(&state);
        chars[n] = '\0';
        if (!pf_strcpy(output, PF_MAX_PATH, dir) || !pf_strcat(output, PF_MAX_PATH, chars) ||
            !pf_strcat(output, PF_MAX_PATH, ext))
            return false;
        if (!pf_exists(output)) return true;
    }
}

// base + "(k)" + ext for k = 1, 2, ... until the name is free; false when it cannot fit.
bool numbered_name(char *path, const char *base, const char *ext) {
    for (uint32_t k = 1; k != 0; k++) {
        char num[16];
        snprintf(num, sizeof num, "(%u)", static_cast<unsigned>(k));
        char candidate[PF_MAX_PATH];
        if (!pf_strcpy(candidate, sizeof candidate, base) ||
            !pf_strcat(candidate, sizeof candidate, num) ||
            !pf_strcat(candidate, sizeof candidate, ext))
            return false;
        if (!pf_exists(candidate)) return pf_strcpy(path, PF_MAX_PATH, candidate);
    }
    return false;
}

}  // namespace

int zelkofilemeisakusei(const char *input, char *output, char *name, int mode) {
    // Split everything first: `input` and `output` may be the same buffer.
    char drive[PF_MAX_PATH], dir[PF_MAX_PATH], base[PF_MAX_PATH], ext[PF_MAX_PATH];
    pf_splitpath(input, drive, dir, base, ext);

    // An encrypted file is not encrypted again on its own; inside a bundle it is just a member.
    if (!(archiveflag == 1 && mode == 1) && strcmp(ext, ".zel") == 0) {
        stopflag++;
        return 0;
    }
    char out[PF_MAX_PATH];
    const char *newext = new_extension();
    bool ok = pf_strcpy(name, PF_MAX_PATH, base) && pf_strcat(name, PF_MAX_PATH, ext) &&
              pf_strcpy(out, sizeof out, drive) && pf_strcat(out, sizeof out, dir);
    if (ok && folderflag == 1) {
        // Keep the input's place relative to the job's base folder, below the program's folder.
        size_t cut = strlen(folder);
        char moved[PF_MAX_PATH];
        ok = pf_strcpy(moved, sizeof moved, applidir) &&
             pf_strcat(moved, sizeof moved, strlen(out) >= cut ? out + cut : "") &&
             pf_strcpy(out, sizeof out, moved);
    }
    if (ok && fileflag == 1) ok = random_output_name(out, newext);
    else if (ok) ok = pf_strcat(out, sizeof out, name) && pf_strcat(out, sizeof out, newext);
    if (!ok) {
        stopflag++;   // a path that does not fit in 260 bytes fails this item only
        return 0;
    }
    pf_strcpy(output, PF_MAX_PATH, out);
    // A random name is always free, so only a name of our own choosing can be taken.
    if (fileflag == 1) return 1;
    return filenamesyori(output, CONFLICT_ENCRYPTOR) != CONFLICT_STOP ? 1 : 0;
}

int filenamesyori(char *path, int mode) {
    if (!pf_exists(path)) return CONFLICT_NONE;
    char drive[PF_MAX_PATH], dir[PF_MAX_PATH], base[PF_MAX_PATH], ext[PF_MAX_PATH];
    pf_splitpath(path, drive, dir, base, ext);
    char stem[PF_MAX_PATH], caption[PF_MAX_PATH];
    if (!pf_strcpy(stem, sizeof stem, drive) || !pf_strcat(stem, sizeof stem, dir) ||
        !pf_strcat(stem, sizeof stem, base) || !pf_strcpy(caption, sizeof caption, base) ||
        !pf_strcat(caption, sizeof caption, ext)) {
        stopflag++;   // cannot happen for a path of at most 260 bytes; fail the item if it does
        return CONFLICT_STOP;
    }

    uint32_t attributes = pf_get_attributes(path);
    bool readonly = attributes != PF_INVALID_ATTRIBUTES && (attributes & PF_ATTR_READONLY);
    const char *text = readonly ? MSG_EXISTS_READONLY : MSG_EXISTS;
    int answer = ws_box(text, caption, WS_BOX_CONFLICT);
    // Overwriting leaves the existing file untouched here: the writers replace it only once
    // the new output is complete, so a failed job never costs the old file.
    if (answer == WS_YES) return CONFLICT_OVERWRITE;
    if (answer == WS_NO) {
        if (numbered_name(path, stem, ext)) return CONFLICT_NEW_NAME;
        stopflag++;   // no free numbered name fits in 260 bytes: this item fails, the job goes on
        return CONFLICT_STOP;
    }
    stopflag++;
    stopbutton = 1;
    return CONFLICT_STOP;
}
