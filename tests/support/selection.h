// Helpers for the tests of the list builder, the bundle writer and the list runner: taking items
// into a pending selection, the contents of a tree, and a file that cannot be read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

// Takes the paths into the pending selection in order, as the command line and drops do (the
// first fixes `folder` and `archivefilepath`); returns foldersyori's answer for each.
std::vector<bool> select_items(const std::vector<std::string> &paths);
// The paths of a list (memory or memory2), in list order.
std::vector<std::string> list_entries(const char *list);
// Everything below `dir` (ending in '\'): relative path -> "<dir>" for a folder, or the bytes.
std::map<std::string, std::string> tree_snapshot(const std::string &dir);

// Makes the file at `path` impossible to read while it lives: held open without sharing on
// Windows; elsewhere swapped for a link to nothing (root reads any file whatever its
// permissions). The file is put back as it was afterwards.
struct Unreadable {
    explicit Unreadable(const std::string &path);
    ~Unreadable();
    Unreadable(const Unreadable &) = delete;
    Unreadable &operator=(const Unreadable &) = delete;

    std::string path;
    PfFile held;
    std::string bytes;
    bool swapped = false;
};
