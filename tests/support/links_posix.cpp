// Symbolic links and hard links for the tests: the POSIX side.
#include <unistd.h>

#include "tests/support/links.h"

namespace {

// Turns "..\a\b" into "../a/b". symlink stores the target text as given, relative to the link's
// folder.
std::string with_slashes(std::string s) {
    for (char &c : s)
        if (c == '\\') c = '/';
    return s;
}

}  // namespace

bool make_symlink(const std::string &link, const std::string &target, LinkKind kind,
                  std::string *why) {
    (void)kind;
    if (symlink(with_slashes(target).c_str(), link.c_str()) == 0) return true;
    *why = "symlink() failed";
    return false;
}

bool make_hard_link(const std::string &link, const std::string &existing) {
    // link() takes the existing name first.
    return ::link(existing.c_str(), link.c_str()) == 0;
}

bool remove_symlink(const std::string &link, LinkKind kind) {
    (void)kind;
    // unlink removes the link and leaves its target in place.
    return unlink(link.c_str()) == 0;
}
