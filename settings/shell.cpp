// The system-independent half of the shell binding: the association writer, which compares
// every value before it writes, and the Send To entry's path.
#include "settings/shell.h"

#include <stdio.h>
#include <string.h>

#include "platform/platform.h"
#include "settings/options.h"
#include "texts/messages.h"

namespace {

const char KEY_EXT[] = ".zel";
const char KEY_TYPE[] = "zelkofile";
const char KEY_COMMAND[] = "zelkofile\\shell\\open\\command";
const char KEY_ICON[] = "zelkofile\\DefaultIcon";

// Reads the default value of `subkey` into the zeroed `buf`; a missing value reads as "".
void read_default(const char *subkey, char *buf, uint32_t size) {
    memset(buf, 0, size);
    if (!GetRegStringValueEx(reg_classes_root, subkey, "", buf, size)) buf[0] = 0;
}

}  // namespace

int regkakikomi() {
    // An unknown program path would make an association that starts nothing.
    if (!zelkoexe[0]) return 0;
    // The quotes keep a path with blanks or double-byte characters one argument.
    char command[PF_MAX_PATH + 8], icon[PF_MAX_PATH + 8], buf[270];
    snprintf(command, sizeof command, "\"%s\" \"%%1\"", zelkoexe);
    snprintf(icon, sizeof icon, "\"%s\",1", zelkoexe);
    int changed = 0;

    read_default(KEY_EXT, buf, sizeof buf);
    if (strcmp(buf, KEY_TYPE) != 0) {
        SetRegStringValueEx(reg_classes_root, KEY_EXT, "", KEY_TYPE);
        changed = 1;
    }
    read_default(KEY_COMMAND, buf, sizeof buf);
    if (strcmp(buf, command) != 0) {
        // The type name is (re)written only together with the command.
        SetRegStringValueEx(reg_classes_root, KEY_TYPE, "", MSG_TYPE_NAME);
        SetRegStringValueEx(reg_classes_root, KEY_COMMAND, "", command);
        changed = 1;
    }
    read_default(KEY_ICON, buf, sizeof buf);
    if (strcmp(buf, icon) != 0) {
        SetRegStringValueEx(reg_classes_root, KEY_ICON, "", icon);
        changed = 1;
    }
    return changed;
}

bool okurupath(char *out) {
    if (sendtofolder(out) && pf_strcat(out, PF_MAX_PATH, "\\Zelko.lnk")) return true;
    out[0] = 0;
    return false;
}

void DeleteShortcut(const char *linkPath) { pf_delete(linkPath); }
