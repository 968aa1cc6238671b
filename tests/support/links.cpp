// Symbolic links and hard links for the tests: what both systems share (the rest is in
// links_win32.cpp and links_posix.cpp).
#include "tests/support/links.h"

#include "platform/platform.h"

std::string host_path(const std::string &path) {
    char host[4 * PF_MAX_PATH];
    return pf_path_to_host(path.c_str(), host, sizeof host) ? host : "";
}
