// The shell binding's stand-in on POSIX systems, which have neither a registry nor shell links:
// an in-process registry (empty at every start, so a new process never finds an association)
// and a link file in profile format (section "shortcut": target, workdir, showcmd).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>

#include "platform/platform.h"
#include "settings/shell.h"

namespace {

char classes_root_tag;

// Full key name -> value name -> text. Names compare without regard to ASCII case, as registry
// names do.
std::map<std::string, std::map<std::string, std::string>> registry;

std::string fold(const char *name) {
    std::string s;
    for (size_t i = 0; name[i]; i++) {
        unsigned char c = (unsigned char)name[i];
        s += (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : (char)c;
        // A trail byte is never folded: it is part of a double-byte character.
        if (pf_is_lead_byte(c) && name[i + 1]) s += name[++i];
    }
    return s;
}

std::string full_key(RegRoot root, const char *subkey) {
    char tag[32];
    snprintf(tag, sizeof tag, "%p\\", root);
    return tag + fold(subkey);
}

}  // namespace

RegRoot const reg_classes_root = &classes_root_tag;
uint32_t kanrentuutisuu;

int GetRegStringValueEx(RegRoot root, const char *subkey, const char *valueName, char *buffer,
                        uint32_t size) {
    if (size < 1) return 0;
    buffer[0] = 0;
    auto key = registry.find(full_key(root, subkey));
    if (key == registry.end()) return 0;
    auto value = key->second.find(fold(valueName));
    if (value == key->second.end() || value->second.size() >= size) return 0;
    memcpy(buffer, value->second.c_str(), value->second.size() + 1);
    return !value->second.empty();
}

int SetRegStringValueEx(RegRoot root, const char *subkey, const char *valueName,
                        const char *data) {
    // Every key along the path comes into being, as with RegCreateKeyExA.
    std::string key = full_key(root, subkey);
    for (size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
        if (at + 1 < key.size()) registry[key.substr(0, at)];
    registry[key][fold(valueName)] = data;
    return 1;
}

int kanrenkakunin() { return registry.count(full_key(reg_classes_root, ".zel")) ? 1 : 0; }

void kanrensakujyo() {
    for (const char *name : {".zel", "zelkofile"}) {
        std::string key = full_key(reg_classes_root, name);
        for (auto it = registry.begin(); it != registry.end();) {
            bool below = it->first.compare(0, key.size() + 1, key + "\\") == 0;
            it = (it->first == key || below) ? registry.erase(it) : std::next(it);
        }
    }
}

void kanrentuuti() { kanrentuutisuu++; }

int CreateShortcut(const char *linkPath, const char *target, const char *arguments,
                   const char *workingDir, int showCmd) {
    // Written under a side name and then moved over the link, so a failure never leaves half a
    // link and an existing one is replaced whole.
    char temp[PF_MAX_PATH], show[16];
    if (!pf_strcpy(temp, sizeof temp, linkPath) || !pf_strcat(temp, sizeof temp, ".new"))
        return 0;
    snprintf(show, sizeof show, "%d", showCmd);
    pf_delete(temp);
    bool ok = pf_profile_set("shortcut", "target", target, temp) &&
              pf_profile_set("shortcut", "workdir", workingDir, temp) &&
              pf_profile_set("shortcut", "showcmd", show, temp) && pf_replace(temp, linkPath);
    if (!ok) pf_delete(temp);
    return ok ? 1 : 0;
}

// The stand-in for the application-data folder is $XDG_CONFIG_HOME, or ~/.config without it.
// This is the one place the program looks at the environment: the command-line tool on Linux
// has no other way to find the user's settings.
bool appdatapath(char *out) {
    std::string host;
    const char *xdg = getenv("XDG_CONFIG_HOME");
    const char *home = getenv("HOME");
    if (xdg && xdg[0] == '/')
        host = xdg;
    else if (home && home[0] == '/')
        host = std::string(home) + "/.config";
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (!host.empty() && pf_path_from_host(host.c_str(), out, PF_MAX_PATH)) return true;
    out[0] = 0;
    return false;
}

// There is no Send To menu here; the entry's stand-in lives in the program's per-user folder.
bool sendtofolder(char *out) {
    if (appdatapath(out) && pf_strcat(out, PF_MAX_PATH, "\\zelko\\SendTo")) return true;
    out[0] = 0;
    return false;
}
