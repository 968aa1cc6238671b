// A bundle's stored members on several threads: three batch buffers take turns as the one being
// written, the one on the workers and the one being read.
#include "jobs/bundle_threads.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cipher/ransuu.h"
#include "format/format.h"
#include "jobs/encrypt.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/pool.h"
#include "jobs/progress.h"
#include "jobs/wipe.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "texts/messages.h"

namespace {

enum { BATCH_ENTRIES = 1024, BATCHES = 3 };

struct Member {
    EntryPlan plan;
    const char *rel;   // its place in the file list
    size_t offset;     // of its entry in the batch's data
};

struct Batch {
    unsigned char *data;   // BUNDLE_BATCH_BYTES
    Member *members;       // BATCH_ENTRIES
    uint32_t count;
    size_t used;
};

enum ReadResult { READ_ADDED, READ_FULL, READ_SERIAL };

}  // namespace

struct BundleThreads {
    uint32_t threads;
    Batch batches[BATCHES];
    // One bundle_threads_write call:
    const char *tmp;
    PfFile *out;
    const char *next;     // the next member to read
    const char *serial;   // a member left to the one-thread path, once met
    const char *resume;   // where the list goes on after a failed write, once one failed
    Batch *behind;        // enciphered, written by the job's thread meanwhile (or null)
    Batch *work;          // on the workers
    Batch *ahead;         // read by the job's thread meanwhile
    bool side_done;
};

namespace {

const char *after(const char *rel) { return rel + strlen(rel) + 1; }

// Reads the open member whole into the batch, after its head's room, with its attributes and
// times; false when any of that fails or the member changed while it was read.
bool member_take(Batch *b, PfFile *in, EntryPlan *plan) {
    unsigned char *body = b->data + b->used + entry_image_head(plan);
    uint32_t size = static_cast<uint32_t>(plan->size);
    plan->attributes = pf_get_attributes(filepath);
    return plan->attributes != PF_INVALID_ATTRIBUTES && pf_get_times(in, &plan->times) &&
           pf_read(in, body, size) == size && source_unchanged(in, plan->size, &plan->times);
}

// Takes the member `rel` into the batch and draws its random material. A member that does not
// fit beside the ones already there waits for the next batch.
ReadResult member_read(Batch *b, const char *rel) {
    if (b->count == BATCH_ENTRIES) return READ_FULL;
    if (!list_item_begin(rel) || strlen(rel) + 1 > MAX_NAME_LENGTH) return READ_SERIAL;
    PfFile in;
    if (!pf_open(&in, filepath, PF_OPEN_READ)) return READ_SERIAL;
    Member *m = &b->members[b->count];
    pf_strcpy(m->plan.name, sizeof m->plan.name, rel);
    uint64_t bytes = 0;   // of its entry; 0 while unknown
    if (pf_size(&in, &m->plan.size) && m->plan.size <= BUNDLE_BATCH_BYTES)
        bytes = entry_image_size(&m->plan);
    ReadResult r = READ_SERIAL;
    if (bytes == 0 || bytes > BUNDLE_BATCH_BYTES) {
        r = READ_SERIAL;
    } else if (b->used + bytes > BUNDLE_BATCH_BYTES) {
        r = READ_FULL;
    } else if (member_take(b, &in, &m->plan)) {
        entry_plan_draw(&m->plan);
        m->rel = rel;
        m->offset = b->used;
        b->used += static_cast<size_t>(bytes);
        b->count++;
        r = READ_ADDED;
    }
    pf_close(&in);
    return r;
}

// Fills `b` with the members from `next` on, up to a full batch, the list's end, a member for
// the one-thread path or a stop.
void batch_read(BundleThreads *t, Batch *b) {
    b->count = 0;
    b->used = 0;
    while (*t->next && !t->serial && !t->resume && stopbutton != 1) {
        ReadResult r = member_read(b, t->next);
        if (r == READ_FULL) return;
        if (r == READ_SERIAL) t->serial = t->next;
        else t->next = after(t->next);
    }
}

// Writes the batch's entries in order, counting each; false at a stop or a failed write.
bool batch_write(BundleThreads *t, const Batch *b) {
    char title[PF_MAX_PATH + 16];
    for (uint32_t i = 0; i < b->count; i++) {
        if (stopbutton == 1) return false;
        const Member *m = &b->members[i];
        snprintf(title, sizeof title, MSG_TITLE_ENCRYPT_FORMAT, m->rel);
        ws_title(title);
        uint32_t n = static_cast<uint32_t>(entry_image_size(&m->plan));
        if (pf_write(t->out, b->data + m->offset, n) != n) {
            list_item_begin(m->rel);
            set_failreason_system(filepath);
            zelkosyuuryou(nullptr, t->out, t->tmp);
            t->resume = after(m->rel);
            return false;
        }
        nprogress_skip(blocks_of(m->plan.size));
        // As one entry at a time does: the last member's times are the bundle's.
        if (timestampflag == 1) pf_set_times(t->out, &m->plan.times);
        syori++;
    }
    return true;
}

void seal_work(void *ctx, uint32_t task) {
    BundleThreads *t = static_cast<BundleThreads *>(ctx);
    Member *m = &t->work->members[task];
    Ransuu g;   // the entry's key schedule seeds it whole
    entry_image_seal(&m->plan, g, t->work->data + m->offset);
}

// The job thread's share while the workers encipher: write the batch before, read the next.
bool side(BundleThreads *t) {
    if (t->side_done) return true;
    t->side_done = true;
    if (t->behind != nullptr && !batch_write(t, t->behind)) return false;
    batch_read(t, t->ahead);
    return true;
}

bool side_wait(void *ctx) { return side(static_cast<BundleThreads *>(ctx)); }

}  // namespace

BundleThreads *bundle_threads_begin(uint32_t threads) {
    BundleThreads *t = static_cast<BundleThreads *>(calloc(1, sizeof(BundleThreads)));
    if (!t) return nullptr;
    t->threads = threads;
    for (Batch &b : t->batches) {
        b.data = static_cast<unsigned char *>(malloc(BUNDLE_BATCH_BYTES));
        b.members = static_cast<Member *>(malloc(BATCH_ENTRIES * sizeof(Member)));
        if (!b.data || !b.members) {
            bundle_threads_end(t);
            return nullptr;
        }
    }
    pool_begin(threads);
    return t;
}

void bundle_threads_end(BundleThreads *t) {
    if (!t) return;
    if (t->batches[BATCHES - 1].members) pool_end();   // begun only with every buffer in hand
    for (Batch &b : t->batches) {
        free(b.data);
        free(b.members);
    }
    free(t);
}

const char *bundle_threads_write(BundleThreads *t, const char *rel, const char *tmp, PfFile *out) {
    t->tmp = tmp;
    t->out = out;
    t->next = rel;
    t->serial = nullptr;
    t->resume = nullptr;
    t->behind = nullptr;
    t->work = &t->batches[0];
    t->ahead = &t->batches[1];
    batch_read(t, t->work);
    bool ok = true;
    while (ok && t->work->count > 0) {
        t->side_done = false;
        PoolJob job = {seal_work, side_wait, t, t->work->count};
        ok = pool_run(t->threads, job) && side(t) && stopbutton != 1;
        // The failed or stopped side has left the rest of the read batches unwritten.
        Batch *spare = t->behind ? t->behind : &t->batches[2];
        t->behind = t->work;
        t->work = t->ahead;
        t->ahead = spare;
    }
    if (ok && t->behind != nullptr) batch_write(t, t->behind);
    if (t->resume) return t->resume;
    if (stopbutton == 1) return t->next;   // the caller ends the bundle there
    return t->serial ? t->serial : t->next;
}
