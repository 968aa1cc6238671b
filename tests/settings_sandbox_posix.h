// The POSIX side of the settings sandbox (tests/settings_sandbox.h): a temporary folder and the
// configuration folder named by XDG_CONFIG_HOME.
#pragma once

#include <stdlib.h>
#include <unistd.h>

struct SandboxSystem : SandboxFolders {
    std::string saved_xdg, saved_home;
    bool had_xdg = false, had_home = false;

    bool make_root() {
        char host[] = "/tmp/zelko-settings-XXXXXX";
        char path[PF_MAX_PATH];
        if (!mkdtemp(host) || !pf_path_from_host(host, path, sizeof path)) return false;
        root = path;
        return true;
    }

    bool redirect() {
        const char *xdg = getenv("XDG_CONFIG_HOME"), *home = getenv("HOME");
        had_xdg = xdg != nullptr;
        had_home = home != nullptr;
        saved_xdg = xdg ? xdg : "";
        saved_home = home ? home : "";
        char host[PF_MAX_PATH];
        return pf_path_to_host(appdata.c_str(), host, sizeof host) &&
               setenv("XDG_CONFIG_HOME", host, 1) == 0;
    }

    void restore() {
        if (had_xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        if (had_home) setenv("HOME", saved_home.c_str(), 1);
        else unsetenv("HOME");
    }

    // Makes the application-data folder unknown to the program.
    void forget_appdata() {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
    }
};
