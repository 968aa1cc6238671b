// Creating every missing folder of a path, shared by both platforms.
#include <string.h>

#include "platform/pf_internal.h"

namespace {

bool ensure_dir(const char *path) {
    uint32_t a = pf_get_attributes(path);
    if (a == PF_INVALID_ATTRIBUTES) return pf_make_one_dir(path);
    return (a & PF_ATTR_DIRECTORY) != 0;   // a file of that name is in the way
}

}  // namespace

// Walks the path one folder at a time, stepping over double-byte characters so that a trail
// byte 0x5C never ends a folder name, and creates each folder that is missing.
bool pf_make_path(const char *path) {
    char buf[PF_MAX_PATH];
    if (!pf_strcpy(buf, sizeof buf, path)) return false;
    size_t end = pf_dir_length(buf, strlen(buf));
    size_t seg = pf_root_length(buf);
    for (size_t i = seg; i < end; i++) {
        unsigned char c = (unsigned char)buf[i];
        if (pf_is_lead_byte(c) && i + 1 < end) {
            i++;
            continue;
        }
        if (c != '\\' && c != '/') continue;
        if (i > seg) {   // an empty name between two separators is no folder
            buf[i] = '\0';
            bool ok = ensure_dir(buf);
            buf[i] = (char)c;
            if (!ok) return false;
        }
        seg = i + 1;
    }
    return true;
}
