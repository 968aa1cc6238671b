// The pending selection's lists and counts, and the walk that fills them.
#include "jobs/filelist.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "format/format.h"
#include "jobs/jobstate.h"
#include "jobs/progress.h"
#include "jobs/wipe.h"

char *memory;
int membyte;
int mempre;
char *memory2;
int membyte2;
int mempre2;
int depth;
uint32_t maxdepth;
uint32_t filesuu, fileblock;
uint32_t zelfilesuu, zelfileblock;
int zelfileflag;
uint32_t skipsuu;
uint32_t linksuu;

void list_free() {
    free(memory);
    free(memory2);
    memory = memory2 = nullptr;
    membyte = membyte2 = mempre = mempre2 = 0;
}

void list_reset() {
    list_free();
    memory = static_cast<char *>(calloc(1, 1));
    memory2 = static_cast<char *>(calloc(1, 1));
    membyte = membyte2 = 1;
    maxdepth = 0;
    filesuu = fileblock = zelfilesuu = zelfileblock = 0;
    zelfileflag = 0;
    skipsuu = 0;
    linksuu = 0;
}

// Appends `rel` over the list's final NUL and ends the list again. The list is left as it was
// when it cannot grow.
static bool list_append(char **list, int *bytes, int *pre, const char *rel) {
    size_t n = strlen(rel);
    if (!*list || *bytes < 1 || n >= (size_t)(INT_MAX - *bytes)) return false;
    int grown = *bytes + (int)n + 1;
    char *p = static_cast<char *>(realloc(*list, (size_t)grown));
    if (!p) return false;
    *list = p;
    *pre = *bytes;
    *bytes = grown;
    memcpy(p + *pre - 1, rel, n + 1);
    p[grown - 1] = 0;
    return true;
}

// One item the walk could not take.
static bool skip_item() {
    skipsuu++;
    return false;
}

// A symbolic link, junction or other reparse point: never followed, so what it leads to (which
// may lie outside the selection) is never encrypted, wiped or removed through it.
static bool skip_link() {
    linksuu++;
    return skip_item();
}

// The part of `full` below `folder`, or null when `full` does not lie below it: cutting such a
// path by the length of `folder` would name some other file.
static const char *relative_of(const char *full) {
    size_t n = strlen(folder);
    if (n == 0 || strncmp(full, folder, n) != 0 || full[n] == 0) return nullptr;
    return full + n;
}

static bool ends_in_zel(const char *path) {
    size_t n = strlen(path);
    return n >= 4 && memcmp(path + n - 4, ".zel", 4) == 0;
}

// Lists the file `full` of `size` bytes and adds it to its class's counts.
static bool take_file(const char *full, uint64_t size) {
    const char *rel = relative_of(full);
    if (!rel || !list_append(&memory, &membyte, &mempre, rel)) return skip_item();
    if (ends_in_zel(full)) {
        zelfilesuu++;
        zelfileblock += blocks_of(size);
    } else {
        filesuu++;
        fileblock += blocks_of(size);
    }
    return true;
}

static bool filesyori(char *dir);

// Takes the entry `e` found in `dir` (a PF_MAX_PATH buffer ending in '\'). `dir` is extended in
// place for the entry and put back to its own length before returning.
static bool filesyori2(char *dir, const PfFindData *e) {
    size_t len = strlen(dir);
    bool ok = pf_strcat(dir, PF_MAX_PATH, e->name);
    if (!ok) {
        ok = skip_item();
    } else if (e->attributes & PF_ATTR_REPARSE_POINT) {
        ok = skip_link();
    } else if (!(e->attributes & PF_ATTR_DIRECTORY)) {
        ok = take_file(dir, e->size);
    } else if (!pf_strcat(dir, PF_MAX_PATH, "\\")) {
        ok = skip_item();
    } else {
        depth++;
        if ((uint32_t)depth > maxdepth) maxdepth = (uint32_t)depth;
        ok = filesyori(dir);
        depth--;
    }
    // Going back by the saved length, not by searching for a '\', keeps a double-byte name
    // whose trail byte is 0x5C whole.
    dir[len] = 0;
    return ok;
}

// Lists the folder `dir` (ending in '\') and everything below it. The folder is listed only
// once its search is open, so a folder that cannot be searched is skipped, not listed empty.
// Names starting with '.' are left out with everything below them.
static bool filesyori(char *dir) {
    char pattern[PF_MAX_PATH];
    PfFind find;
    PfFindData e;
    bool ok = true;
    uint32_t unmapped = pf_unmapped_names;
    size_t len = strlen(dir);
    if (!pf_strcpy(pattern, sizeof pattern, dir) || !pf_strcat(pattern, sizeof pattern, "*") ||
        !pf_find_first(&find, pattern, &e)) {
        ok = skip_item();
        goto done;
    }
    dir[len - 1] = 0;  // the folder's own entry has no trailing '\'
    {
        const char *rel = relative_of(dir);
        bool listed = rel && list_append(&memory2, &membyte2, &mempre2, rel);
        dir[len - 1] = '\\';
        if (!listed) {
            ok = skip_item();
            goto done;
        }
    }
    do {
        if (e.name[0] != '.' && !filesyori2(dir, &e)) ok = false;
    } while (pf_find_next(&find, &e));
    // A host name with no Shift-JIS form was left out: the folder is not listed completely.
    if (pf_unmapped_names != unmapped) ok = skip_item();
done:
    pf_find_close(&find);
    return ok;
}

void foldersakusei() {
    char drive[PF_MAX_PATH], dir[PF_MAX_PATH];
    pf_splitpath(filepath, drive, dir, nullptr, nullptr);
    // Both parts come from filepath, so together they fit in its size.
    if (!pf_strcpy(folder, sizeof folder, drive) || !pf_strcat(folder, sizeof folder, dir))
        folder[0] = 0;
}

bool foldersyori() {
    PfFind find;
    PfFindData item;
    char dir[PF_MAX_PATH];
    bool found;
    depth = 0;
    // Wildcards would make the search return some other entry than the one named.
    if (!relative_of(filepath) || strpbrk(filepath, "*?")) return skip_item();
    found = pf_find_first(&find, filepath, &item);
    pf_find_close(&find);
    if (!found) return skip_item();
    if (item.attributes & PF_ATTR_REPARSE_POINT) return skip_link();
    if (!(item.attributes & PF_ATTR_DIRECTORY)) return take_file(filepath, item.size);
    if (!pf_strcpy(dir, sizeof dir, filepath) || !pf_strcat(dir, sizeof dir, "\\"))
        return skip_item();
    depth = 1;
    if (maxdepth < 1) maxdepth = 1;
    return filesyori(dir);
}

bool list_item_path(char *out, const char *rel) {
    char joined[PF_MAX_PATH];
    if (!pf_strcpy(joined, sizeof joined, folder) || !pf_strcat(joined, sizeof joined, rel))
        return false;
    return pf_strcpy(out, PF_MAX_PATH, joined);
}

bool list_item_begin(const char *rel) {
    return list_item_path(filepath, rel) && pf_strcpy(filename, PF_MAX_PATH, rel);
}

void zelkofolder(const char *outpath, PfFile *out) {
    EntryWriter e;
    PfFile none;
    bool ok = pf_seek_end(out) && entry_begin(&e, out) &&
              entry_write_header(&e, out, 0, (uint32_t)strlen(filename) + 1, 1, 1) &&
              entry_write_name(&e, out, filename);
    // A folder entry cut short would leave a container that no reader gets past.
    if (!ok) zelkosyuuryou(&none, out, outpath);
}
