// The decryptor of the self-decrypting program: restores the container that follows the program's
// image, entry by entry, into the folder where the program lies.
#include "stub/stub.h"

#include <string.h>

#include "format/format.h"
#include "format/storedname.h"
#include "format/tempfile.h"
#include "format/entry.h"
#include "stub/messages.h"
#include "texts/messages.h"

namespace {

const int ENTRY_NEXT = -1;   // an entry result that goes on with the next entry

// The open payload and what holds for all of its entries.
struct Payload {
    PfFile in;
    uint32_t nprogress;          // blocks per percent of the whole payload
    char outdir[PF_MAX_PATH];    // the program's drive and folder
};

// One progress step per body block; `ctx` is the payload's blocks per percent.
void body_progress(void *ctx, uint32_t n) {
    uint32_t nprogress = *static_cast<const uint32_t *>(ctx);
    for (uint32_t i = 0; i < n; i++) nprogresssyori(nprogress);
}

// Asks before an existing file is replaced. A folder of that name cannot be replaced by a file.
// Returns FUKUGOU_DECLINED on No, FUKUGOU_ERROR for a folder, ENTRY_NEXT to go on.
int overwrite_agreed(const char *path, const char *name) {
    uint32_t a = pf_get_attributes(path);
    if (a == PF_INVALID_ATTRIBUTES) return ENTRY_NEXT;
    if (a & PF_ATTR_DIRECTORY) return FUKUGOU_ERROR;
    const char *text = (a & PF_ATTR_READONLY) ? STUB_EXISTS_READONLY : STUB_EXISTS;
    return MessageBoxA(hMainWnd, text, name, MB_YESNO) == IDYES ? ENTRY_NEXT : FUKUGOU_DECLINED;
}

// Gives the complete temporary file its times and puts it in place of `target`, which the user
// agreed to replace. Times the file system refuses do not cost the file: its content is whole.
bool put_in_place(PfFile *out, const char *temp, const char *target, const uint32_t a[8]) {
    PfTimes t;
    entry_times(a, &t);
    bool ok = pf_flush(out);
    if (ok) pf_set_times(out, &t);
    pf_close(out);
    return ok && tempfile_replace(temp, target);
}

// A file entry. Its body goes to a temporary file beside the target, which replaces the target
// only once complete: a failure removes the partial file and leaves an existing target as it was.
int restore_file(Payload *p, EntryStream *s, const EntryHead *e, const char *path) {
    if (strcmp(path, filepath) == 0) {
        MessageBoxA(hMainWnd, STUB_SAME_NAME, MSG_CANNOT_DECRYPT, MB_OK);
        return FUKUGOU_OWNNAME;
    }
    // Every folder on the way is made here, and none of them (nor the file's name) may be a link.
    if (entry_make_path(p->outdir, path, false) != PATH_READY) return FUKUGOU_ERROR;
    int asked = overwrite_agreed(path, reinterpret_cast<const char *>(e->name));
    if (asked == FUKUGOU_DECLINED) nprogress_skip(entry_blocks(e->h), p->nprogress);
    if (asked != ENTRY_NEXT) return asked;
    const EntryHooks hooks = {body_progress, &p->nprogress, nullptr};   // no stop button here
    char temp[PF_MAX_PATH];
    PfFile out;
    if (!tempfile_begin(path, temp, &out)) return FUKUGOU_ERROR;
    bool ok = e->h[HDR_IS_COMPRESSED] ? entry_inflate_body(&p->in, &out, s, e->h, &hooks)
                                      : entry_copy_body(&p->in, &out, s, e->h, &hooks);
    if (ok) ok = put_in_place(&out, temp, path, e->a);
    if (!ok) {
        pf_close(&out);
        pf_delete(temp);
        return FUKUGOU_ERROR;
    }
    pf_set_attributes(path, entry_attributes(e->a, ENTRY_SETTABLE_ATTRIBUTES));
    return ENTRY_NEXT;
}

int restore_entry(Payload *p) {
    // Up to 31 stray bytes after the last entry are read as a random block; the header read
    // that follows then finds nothing, which is the clean end.
    unsigned char b[BLOCK] = {0};
    pf_read(&p->in, b, BLOCK);
    EntryStream s;
    entry_stream_begin(&s, b);
    // The head's blocks make no progress steps here.
    EntryHead e;
    switch (entry_read_head(&p->in, &s, STUB_MAX_SIZE_HIGH, &e, nullptr)) {
    case HEAD_READ: break;
    case HEAD_NONE: return FUKUGOU_DONE;
    case HEAD_REJECTED: return FUKUGOU_FAILED;
    case HEAD_CUT: return FUKUGOU_ERROR;
    }
    // Nothing is ever written outside the program's folder, whatever the stored name says.
    char path[PF_MAX_PATH];
    if (!storedname_join(p->outdir, e.name, e.h[HDR_NAME_LENGTH], path)) return FUKUGOU_ERROR;
    if (e.h[HDR_IS_FOLDER])
        return entry_make_path(p->outdir, path, true) == PATH_READY ? ENTRY_NEXT : FUKUGOU_ERROR;
    return restore_file(p, &s, &e, path);
}

}  // namespace

int fukugoumain() {
    Payload p;
    uint64_t size = 0;
    int code = FUKUGOU_FAILED;
    if (!pf_open(&p.in, filepath, PF_OPEN_READ)) {
        MessageBoxA(hMainWnd, MSG_OPEN_FAILED, filepath, MB_OK | MB_ICONWARNING);
        return FUKUGOU_FAILED;
    }
    // An image length that the file cannot hold means the headers were not ours: no container.
    if (imagelength == 0 || !pf_size(&p.in, &size) || size < imagelength ||
        !pf_seek(&p.in, imagelength) || !pf_strcpy(p.outdir, sizeof p.outdir, drive) ||
        !pf_strcat(p.outdir, sizeof p.outdir, dir))
        goto cleanup;
    {
        uint64_t per_percent = (size - imagelength) / (100 * BLOCK);
        p.nprogress = per_percent > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(per_percent);
    }
    do {
        code = restore_entry(&p);
    } while (code == ENTRY_NEXT);
cleanup:
    pf_close(&p.in);
    return code;
}
