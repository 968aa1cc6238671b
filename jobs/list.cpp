// Listing a container: every entry's head is deciphered with its own cipher stream, and each
// body is stepped over (a stored body by its size, a zlib body by inflating it to its end).
#include "jobs/list.h"

#include <string.h>

#include "format/storedname.h"
#include "format/entry.h"

namespace {

// Keeps `pos` at the end of what the entry readers have read.
void count_blocks(void *ctx, uint32_t n) {
    static_cast<ListReader *>(ctx)->pos += uint64_t{n} * BLOCK;
}

// A stored body is ceil(size / 32) blocks; the file must hold all of them.
bool skip_stored(ListReader *r, uint64_t size) {
    uint64_t bytes = (size / BLOCK + (size % BLOCK != 0)) * BLOCK;
    if (bytes > r->size - r->pos) return false;
    r->pos += bytes;
    return pf_seek(&r->f, r->pos);
}

}  // namespace

bool list_open(ListReader *r, const char *path) {
    r->pos = 0;
    if (pf_open(&r->f, path, PF_OPEN_READ) && pf_size(&r->f, &r->size)) return true;
    pf_close(&r->f);
    return false;
}

void list_close(ListReader *r) { pf_close(&r->f); }

ListStep list_next(ListReader *r, ListEntry *e) {
    unsigned char b[BLOCK];
    const EntryHooks hooks = {count_blocks, r, nullptr};
    EntryStream s;
    EntryHead head;
    uint32_t got = pf_read(&r->f, b, BLOCK);
    if (got == 0) return LIST_END;
    if (got != BLOCK) return LIST_BAD;
    entry_stream_begin(&s, b);
    if (entry_read_head(&r->f, &s, MAX_SIZE_HIGH, &head, &hooks) != HEAD_READ) return LIST_BAD;
    r->pos += 2 * BLOCK;   // the random and header blocks, which the hooks do not hear of

    memset(e, 0, sizeof *e);
    e->is_folder = head.h[HDR_IS_FOLDER] == 1;
    e->is_compressed = !e->is_folder && head.h[HDR_IS_COMPRESSED] == 1;
    e->size = entry_size(head.h);
    if (!e->is_folder) {
        entry_times(head.a, &e->times);
        e->attributes = head.a[ATTR_BITS];
    }
    uint32_t length = head.h[HDR_NAME_LENGTH];
    memcpy(e->name, head.name, length);
    e->name[length] = '\0';   // a name without its NUL still ends here
    e->name_problem = storedname_problem(head.name, length);
    if (e->is_folder) return LIST_ENTRY;
    bool ok = e->is_compressed ? entry_inflate_body(&r->f, nullptr, &s, head.h, &hooks)
                               : skip_stored(r, e->size);
    return ok ? LIST_ENTRY : LIST_BAD;
}
