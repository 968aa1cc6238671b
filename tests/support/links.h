// Symbolic links and hard links for the tests, made the way the host can make them. Paths are
// host paths (on Linux UTF-8 with '/', on Windows the core's own paths).
#pragma once

#include <string>

enum LinkKind { LINK_TO_FOLDER, LINK_TO_FILE };

// Makes a symbolic link `link` leading to `target` (a path relative to the link's folder, with
// '/' or '\' separators). On Linux: symlink(). Under Wine, whose CreateSymbolicLinkW makes
// nothing, a Unix symbolic link made by /bin/ln, which Wine reports as a reparse point only when
// it leads to a folder: a link to a file is refused here, with the reason in `why`. On Windows:
// CreateSymbolicLinkA (unprivileged where developer mode allows it).
bool make_symlink(const std::string &link, const std::string &target, LinkKind kind,
                  std::string *why);
// A second name `link` for the existing file `existing`.
bool make_hard_link(const std::string &link, const std::string &existing);
// Removes a symbolic link itself (never what it leads to).
bool remove_symlink(const std::string &link, LinkKind kind);
// The core path `path` as the host names it (the same text on Windows).
std::string host_path(const std::string &path);
