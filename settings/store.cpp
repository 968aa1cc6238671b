// Loading and saving the options in zelko.ini, the window position, and where the file lives.
#include "settings/store.h"

#include <stdio.h>
#include <string.h>

#include "platform/platform.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "settings/shell.h"
#include "texts/messages.h"

void (*settei_topmost_hook)(int topmost) = nullptr;

namespace {

const char SECTION_SYSTEM[] = "system";
const char SECTION_PLACE[] = "windowplace";

// When setteikakikomi writes an option.
enum SaveStep {
    SAVE_NEVER,   // never (kakuninflag), or by a step of its own (zenmenflag)
    SAVE_FIRST,   // before the association and the Send To entry are applied
    SAVE_LAST,    // after the topmost change
};

struct Option {
    const char *key;
    int *global;
    const char *def;
    SaveStep step;
};

// Section "system", in load order; within each save step this is also the save order.
const Option OPTIONS[] = {
    {"asakujyoflag", &asakujyoflag, "0", SAVE_FIRST},
    {"fsakujyoflag", &fsakujyoflag, "0", SAVE_FIRST},
    {"randomflag", &randomflag, "1", SAVE_FIRST},
    {"folderflag", &folderflag, "0", SAVE_FIRST},
    {"fileflag", &fileflag, "0", SAVE_FIRST},
    {"openflag", &openflag, "0", SAVE_FIRST},
    {"endflag", &endflag, "0", SAVE_FIRST},
    {"extflag", &extflag, "1", SAVE_LAST},
    {"kakuninflag", &kakuninflag, "0", SAVE_NEVER},
    {"zenmenflag", &zenmenflag, "0", SAVE_NEVER},
    {"assyukuflag", &assyukuflag, "0", SAVE_LAST},
    {"archiveflag", &archiveflag, "0", SAVE_LAST},
    {"timestampflag", &timestampflag, "0", SAVE_LAST},
};


// Profile access. Without a settings path every read gives its default and writes do nothing
// (an empty file name would make the system pick a file of its own).
void profile_get(const char *section, const char *key, const char *def, char *out,
                 uint32_t size) {
    if (inifilepath[0])
        pf_profile_get(section, key, def, out, size, inifilepath);
    else
        snprintf(out, size, "%s", def);
}

void profile_set(const char *section, const char *key, const char *value) {
    if (inifilepath[0]) pf_profile_set(section, key, value, inifilepath);
}

void save_step(SaveStep step) {
    for (const Option &o : OPTIONS) {
        if (o.step != step) continue;
        int v = *o.global;
        // Each value is one digit; anything else would load back as something else entirely.
        char text[2] = {v >= 0 && v <= 9 ? (char)('0' + v) : o.def[0], 0};
        profile_set(SECTION_SYSTEM, o.key, text);
    }
}

int place_read(const char *key) {
    char text[32];
    profile_get(SECTION_PLACE, key, "300", text, sizeof text);
    return Val(text);
}

void place_write(const char *key, int value) {
    char text[16];
    snprintf(text, sizeof text, "%4d", value);
    profile_set(SECTION_PLACE, key, text);
}

}  // namespace

int Val(const char *str) {
    if (!str) return 0;
    int value = 0;
    for (int n = 0;; n++) {
        unsigned char c = (unsigned char)str[n];
        if (c == 0) return value;
        // Nine digits could overflow; they count as no number, like any other stray byte.
        if (c < '0' || c > '9' || n == 8) return 0;
        value = value * 10 + (c - '0');
    }
}

void setteiyomikomi() {
    for (const Option &o : OPTIONS) {
        // Room for one character: a stored "10" loads as 1, a letter as 0.
        char text[2];
        profile_get(SECTION_SYSTEM, o.key, o.def, text, sizeof text);
        *o.global = Val(text);
    }
    // Read only: the settings window neither shows nor saves it, so it keeps what was written.
    char threads[4];
    profile_get(SECTION_SYSTEM, "threadflag", "0", threads, sizeof threads);
    threadflag = Val(threads);
    // An existing association follows the program when it has been moved.
    kanrenflag = kanrenkakunin();
    if (kanrenflag && regkakikomi()) kanrentuuti();

    char link[PF_MAX_PATH];
    okuruflag = okurupath(link) && pf_exists(link) ? 1 : 0;
}

int setteikakikomi(const char *passtext) {
    // The box holds at most one digit; an empty box (or a stray non-digit) means no passes.
    char pass[2] = {passtext && passtext[0] ? passtext[0] : '0', 0};
    int passes = Val(pass);
    if (passes == 0 && randomflag != 0 &&
        ws_box(MSG_ZERO_PASS, MSG_CONFIRM_CAPTION, WS_BOX_YESNO_WARNING) != WS_YES)
        return 0;
    randomflag = passes;

    save_step(SAVE_FIRST);

    if (kanrenflag == 1)
        regkakikomi();
    else
        kanrensakujyo();
    kanrentuuti();

    char link[PF_MAX_PATH];
    bool havelink = okurupath(link);
    if (okuruflag == 1) {
        if (!havelink || !CreateShortcut(link, zelkoexe, "", applidir, 1)) okuruflag = 0;
    } else if (havelink) {
        DeleteShortcut(link);
    }

    profile_set(SECTION_SYSTEM, "zenmenflag", zenmenflag == 1 ? "1" : "0");
    if (settei_topmost_hook) settei_topmost_hook(zenmenflag == 1 ? 1 : 0);

    save_step(SAVE_LAST);
    return 1;
}

bool settings_locate(const char *dir, char *out) {
    char beside[PF_MAX_PATH];
    bool fits = pf_strcpy(beside, sizeof beside, dir) &&
                pf_strcat(beside, sizeof beside, "zelko.ini");
    // A settings file beside the program always wins over the per-user one.
    if (fits && pf_exists(beside)) return pf_strcpy(out, PF_MAX_PATH, beside);

    char user[PF_MAX_PATH];
    if (appdatapath(user) && pf_strcat(user, sizeof user, "\\zelko\\zelko.ini")) {
        // The file itself comes into being at the first write; a folder that cannot be made
        // shows later only as writes that fail silently.
        pf_make_path(user);
        return pf_strcpy(out, PF_MAX_PATH, user);
    }
    // No per-user folder known: keep the settings beside the program.
    if (fits) return pf_strcpy(out, PF_MAX_PATH, beside);
    out[0] = 0;
    return false;
}

void windowplace_read(int *x, int *y) {
    *x = place_read("xposition");
    *y = place_read("yposition");
}

void windowplace_write(int x, int y) {
    place_write("xposition", x);
    place_write("yposition", y);
}
