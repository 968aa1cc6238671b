// Folder searches for the POSIX stand-in. A search reads the whole folder at once and hands the
// entries out sorted by name, so results do not depend on the host file system's own order.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>

#include "platform/posix/posix_internal.h"

uint32_t pf_unmapped_names = 0;

namespace {

struct FindState {
    PfFindData *items;
    uint32_t count, next;
};

bool is_dot_entry(const char *name) {
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// "." and ".." first, then names in the order Windows compares them.
int compare_entries(const void *a, const void *b) {
    const char *x = static_cast<const PfFindData *>(a)->name;
    const char *y = static_cast<const PfFindData *>(b)->name;
    bool dx = is_dot_entry(x), dy = is_dot_entry(y);
    if (dx != dy) return dx ? -1 : 1;
    return pf_name_compare(x, y);
}

bool push(FindState *st, const PfFindData &item) {
    if ((st->count & (st->count - 1)) == 0) {   // grow at every power of two
        uint32_t cap = st->count ? st->count * 2 : 16;
        void *p = realloc(st->items, cap * sizeof *st->items);
        if (!p) return false;
        st->items = static_cast<PfFindData *>(p);
    }
    st->items[st->count++] = item;
    return true;
}

// A link is described as itself, never as its target. An entry that cannot be examined is
// still listed, as a file of size 0: whoever opens it gets the failure.
void describe(int dirfd, const char *host_name, PfFindData *item) {
    item->attributes = pf_attributes_at(dirfd, host_name, &item->size);
    if (item->attributes == PF_INVALID_ATTRIBUTES) item->attributes = PF_ATTR_ARCHIVE;
}

bool read_folder(const char *core_dir, FindState *st) {
    char host[PF_HOST_MAX];
    if (core_dir[0] == '\0') strcpy(host, ".");
    else if (!pf_host_path(core_dir, host)) return false;
    DIR *d = opendir(host);
    if (!d) return false;
    bool ok = true;
    for (struct dirent *e; ok && (e = readdir(d)) != nullptr;) {
        PfFindData item;
        if (!pf_core_name(e->d_name, item.name, sizeof item.name)) {
            pf_unmapped_names++;   // never listed under a mangled name
            continue;
        }
        describe(dirfd(d), e->d_name, &item);
        ok = push(st, item);
    }
    closedir(d);
    return ok;
}

bool read_one(const char *path, size_t dir_len, FindState *st) {
    char host[PF_HOST_MAX];
    PfFindData item;
    if (path[dir_len] == '\0' || !pf_host_path(path, host)) return false;
    item.attributes = pf_attributes_at(AT_FDCWD, host, &item.size);
    if (item.attributes == PF_INVALID_ATTRIBUTES) return false;
    if (!pf_strcpy(item.name, sizeof item.name, path + dir_len)) return false;
    return push(st, item);
}

}  // namespace

// Only two kinds of pattern are understood: a folder followed by "*" (or "*.*") and the path of
// one item. Other wildcards find nothing.
bool pf_find_first(PfFind *s, const char *pattern, PfFindData *out) {
    pf_find_close(s);
    char dir[PF_MAX_PATH];
    if (!pf_strcpy(dir, sizeof dir, pattern)) return false;
    size_t dir_len = pf_dir_length(dir, strlen(dir));
    const char *last = dir + dir_len;
    bool whole = strcmp(last, "*") == 0 || strcmp(last, "*.*") == 0;
    if (!whole && strpbrk(last, "*?")) return false;

    FindState *st = static_cast<FindState *>(calloc(1, sizeof(FindState)));
    if (!st) return false;
    bool ok;
    if (whole) {
        dir[dir_len] = '\0';
        ok = read_folder(dir, st);
    } else {
        ok = read_one(dir, dir_len, st);
    }
    if (!ok || st->count == 0) {
        free(st->items);
        free(st);
        return false;
    }
    qsort(st->items, st->count, sizeof *st->items, compare_entries);
    s->state = st;
    s->h = 0;
    *out = st->items[0];
    st->next = 1;
    return true;
}

bool pf_find_next(PfFind *s, PfFindData *out) {
    FindState *st = static_cast<FindState *>(s->state);
    if (!st || st->next >= st->count) return false;
    *out = st->items[st->next++];
    return true;
}

void pf_find_close(PfFind *s) {
    FindState *st = static_cast<FindState *>(s->state);
    if (st) {
        free(st->items);
        free(st);
    }
    s->state = nullptr;
    s->h = -1;
}
