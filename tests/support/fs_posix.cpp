// The POSIX side of the test file helpers.
#include <ftw.h>
#include <stdio.h>
#include <unistd.h>

#include "tests/support/fs.h"
#include "tests/support/fs_system.h"

namespace {

int remove_one(const char *path, const struct stat *, int, struct FTW *) { return remove(path); }

}  // namespace

bool fs_temp_root(char *out, size_t size) { return pf_strcpy(out, size, "\\tmp\\"); }

uint32_t fs_process_id() { return (uint32_t)getpid(); }

bool running_under_wine() { return false; }

// Removes on the host side, so that host names with no Shift-JIS form go too.
bool remove_tree(const std::string &dir) {
    char host[4 * PF_MAX_PATH];
    if (!pf_path_to_host(dir.c_str(), host, sizeof host)) return false;
    return nftw(host, remove_one, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

bool write_time_one_second_later(const std::string &path) {
    PfTimes t;
    if (!get_file_times(path, &t)) return false;
    t.write += 10000000;
    return set_file_times(path, t);
}
