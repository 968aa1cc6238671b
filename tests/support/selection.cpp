// Selection, tree and unreadable-file helpers for the list and bundle tests.
#include "tests/support/selection.h"

#include <string.h>

#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "tests/support/fs.h"

#ifndef _WIN32
#include <unistd.h>
#endif

// Each path passes through the global filepath. For the first one only, archivefilepath is copied
// from filepath after foldersakusei has run on it.
std::vector<bool> select_items(const std::vector<std::string> &paths) {
    std::vector<bool> results;
    for (size_t i = 0; i < paths.size(); i++) {
        pf_strcpy(filepath, sizeof filepath, paths[i].c_str());
        if (i == 0) {
            foldersakusei();
            pf_strcpy(archivefilepath, sizeof archivefilepath, filepath);
        }
        results.push_back(foldersyori());
    }
    return results;
}

std::vector<std::string> list_entries(const char *list) {
    std::vector<std::string> out;
    // The list is a run of NUL-terminated strings ending at an empty one. "a\0b\0\0" gives {"a",
    // "b"}, and a null list gives nothing.
    for (const char *p = list; p && *p; p += strlen(p) + 1) out.push_back(p);
    return out;
}

// rel is the path below dir so far, ending in '\' inside a subfolder. It prefixes every key, as in
// "photos\2010\empty".
static void snapshot_into(const std::string &dir, const std::string &rel,
                          std::map<std::string, std::string> *out) {
    PfFind s;
    PfFindData e;
    for (bool more = pf_find_first(&s, (dir + rel + "*").c_str(), &e); more;
         more = pf_find_next(&s, &e)) {
        if (!strcmp(e.name, ".") || !strcmp(e.name, "..")) continue;
        std::string name = rel + e.name;
        if (e.attributes & PF_ATTR_DIRECTORY) {
            (*out)[name] = "<dir>";
            snapshot_into(dir, name + "\\", out);
        } else {
            std::string bytes;
            (*out)[name] = read_file(dir + name, &bytes) ? bytes : "<unreadable>";
        }
    }
    pf_find_close(&s);
}

std::map<std::string, std::string> tree_snapshot(const std::string &dir) {
    std::map<std::string, std::string> m;
    snapshot_into(dir, "", &m);
    return m;
}

#ifdef _WIN32
Unreadable::Unreadable(const std::string &p) : path(p) {
    // The handle is held until the destructor. swapped records only whether the open succeeded.
    pf_open(&held, path.c_str(), PF_OPEN_READ);
    swapped = pf_is_open(&held);
}
Unreadable::~Unreadable() { pf_close(&held); }
#else
static std::string host_of(const std::string &core) {
    char host[4 * PF_MAX_PATH];
    return pf_path_to_host(core.c_str(), host, sizeof host) ? host : "";
}
Unreadable::Unreadable(const std::string &p) : path(p) {
    std::string host = host_of(path);
    // The bytes are saved first, then the host file is unlinked and replaced by a link to a
    // missing target. The chain stops at the first failed step, and swapped is true only when
    // every step succeeded.
    swapped = read_file(path, &bytes) && !host.empty() && unlink(host.c_str()) == 0 &&
              symlink("/nonexistent/zelko", host.c_str()) == 0;
}
Unreadable::~Unreadable() {
    // Nothing is restored unless the swap completed.
    if (!swapped) return;
    // The dangling link is removed by its host name, then the saved bytes are rewritten through
    // the core path.
    unlink(host_of(path).c_str());
    write_file(path, bytes);
}
#endif
