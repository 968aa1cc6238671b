// Stored bodies on several threads, in four batch buffers (slots).
//
// Encryption: one worker enciphers the batches one after another, never waiting at a batch's end
// while the job's thread keeps the slots ahead of it read; the job's thread writes each batch as
// it is enciphered and reads a later one into its slot. Two semaphores count the batches read
// and those enciphered.
//
// Decryption: the slots take turns as the one being written, the one on the workers, the one read
// before it (whose generator words a worker draws meanwhile) and the one being read; the workers
// are handed each batch's network through the pool.
#include "jobs/stored_threads.h"

#include <stdlib.h>

#include "cipher/block.h"
#include "cipher/ransuu.h"
#include "jobs/pool.h"
#include "platform/cpus.h"

namespace {

// A batch holds up to 1 MiB: long enough that handing it to the workers costs little, short
// enough that a batch being deciphered and its generator words (as many bytes again) stay in a
// processor's cache (2 MiB batches deciphered 8 % slower on a machine with 4 MiB per core).
enum { MAX_BATCH = (1 << 20) / BLOCK, IO_PIECE = 16 * BLOCKS_PER_CHUNK, SLOTS = 4 };

struct Slot {
    unsigned char *data;
    uint32_t *white;   // decryption: the generator's words, 8 per block
    uint32_t blocks;   // in the batch now held
};

struct Pipe {
    PfFile *in, *out;
    const EntryHooks *hooks;
    EntryWriter *e;      // encryption
    EntryStream *s;      // decryption
    uint64_t unread;     // blocks still to read
    uint32_t batch;      // blocks per batch
    uint64_t batches;    // in the whole body
    uint32_t parts;      // decryption: parts of a batch's network
    Slot slots[SLOTS];
    // Encryption: batch k is in slot k % SLOTS.
    PfSemaphore filled;       // one per batch read, taken by the worker
    PfSemaphore enciphered;   // one per batch enciphered, taken by the job's thread
    bool quit;                // the job's thread has given up: the worker stops at its next batch
    // Decryption:
    Slot *done;    // written by the job's thread meanwhile (or null)
    Slot *work;    // on the workers
    Slot *ahead;   // read; its generator words drawn meanwhile (decryption)
    Slot *next;    // read by the job's thread meanwhile
    uint32_t next_part;   // decryption: the next part of `work` whose network is still to undo
    bool side_done;
    bool ok;
};

bool stopped(const Pipe *p) { return p->hooks->stop && *p->hooks->stop; }

// Fills `slot` with the next batch (none when all is read), reading in pieces with the stop
// flag checked after each.
void batch_read(Pipe *p, Slot *slot) {
    slot->blocks = p->unread < p->batch ? static_cast<uint32_t>(p->unread) : p->batch;
    for (uint32_t at = 0; p->ok && at < slot->blocks;) {
        uint32_t n = slot->blocks - at < uint32_t{IO_PIECE} ? slot->blocks - at : uint32_t{IO_PIECE};
        uint32_t bytes = n * BLOCK;
        p->ok = pf_read(p->in, slot->data + size_t{at} * BLOCK, bytes) == bytes && !stopped(p);
        at += n;
    }
    p->unread -= slot->blocks;
}

// The generator's words of a batch, drawn in file order: batches are whitened one after another,
// each before its network is undone, so the chain always comes from ciphertext not yet touched.
void batch_whiten(Pipe *p, Slot *slot) {
    Rfukugou_whitening(job_ransuu, slot->data, slot->blocks, p->s->chain, slot->white);
}

// Writes a finished batch in pieces, telling each piece's blocks as progress.
void batch_write(Pipe *p, const Slot *slot) {
    for (uint32_t at = 0; p->ok && at < slot->blocks;) {
        uint32_t n = slot->blocks - at < uint32_t{IO_PIECE} ? slot->blocks - at : uint32_t{IO_PIECE};
        uint32_t bytes = n * BLOCK;
        p->ok = pf_write(p->out, slot->data + size_t{at} * BLOCK, bytes) == bytes;
        if (p->hooks->blocks) p->hooks->blocks(p->hooks->ctx, n);
        p->ok = p->ok && !stopped(p);
        at += n;
    }
}

// Decryption: undoes the network of the next part of `work` not yet taken by another
// thread; false when none is left.
bool network_part(Pipe *p) {
    uint32_t part = __atomic_fetch_add(&p->next_part, 1, __ATOMIC_RELAXED);
    Slot *slot = p->work;
    uint32_t per = (slot->blocks + p->parts - 1) / p->parts;
    if (part >= p->parts || part * per >= slot->blocks) return false;
    uint32_t first = part * per;
    uint32_t n = slot->blocks - first < per ? slot->blocks - first : per;
    Rfukugou_network(slot->data + size_t{first} * BLOCK, slot->white + size_t{first} * 8, n,
                     p->s->key, p->s->invkey);
    return true;
}

// Task 0 draws the generator's words of `ahead` first; then every task takes parts of `work`
// until none is left.
void pipe_work(void *ctx, uint32_t task) {
    Pipe *p = static_cast<Pipe *>(ctx);
    if (task == 0 && p->ahead->blocks > 0) batch_whiten(p, p->ahead);
    while (network_part(p)) {
    }
}

// The job thread's share while the workers have `work`: the batch before out, a later one in,
// then (decryption) parts of the network with the workers.
bool pipe_side(void *ctx) {
    Pipe *p = static_cast<Pipe *>(ctx);
    if (!p->side_done) {
        p->side_done = true;
        if (p->done) batch_write(p, p->done);
        batch_read(p, p->next);
        while (p->ok && network_part(p)) {
        }
    }
    return p->ok;
}

bool pipe_buffers(Pipe *p) {
    for (Slot &slot : p->slots) {
        slot.data = static_cast<unsigned char *>(malloc(size_t{p->batch} * BLOCK));
        if (!slot.data) return false;
        if (p->s) {
            slot.white = static_cast<uint32_t *>(malloc(size_t{p->batch} * 8 * sizeof(uint32_t)));
            if (!slot.white) return false;
        }
    }
    return true;
}

void pipe_free(Pipe *p) {
    for (Slot &slot : p->slots) {
        free(slot.data);
        free(slot.white);
    }
    pf_semaphore_free(&p->filled);
    pf_semaphore_free(&p->enciphered);
    free(p);
}

// The encrypting worker: each batch as soon as it has been read, until the last or a quit.
void encipher_batches(void *ctx) {
    Pipe *p = static_cast<Pipe *>(ctx);
    for (uint64_t k = 0; k < p->batches; k++) {
        pf_semaphore_wait(&p->filled, PF_WAIT_FOREVER);
        if (__atomic_load_n(&p->quit, __ATOMIC_ACQUIRE)) return;
        Slot *slot = &p->slots[k % SLOTS];
        entry_encipher(p->e, slot->data, slot->blocks);
        pf_semaphore_release(&p->enciphered, 1);
    }
}

// The job's thread: keeps every free slot read ahead of the worker and writes the batches in
// order as they are enciphered. A failed read or write, or a stop, tells the worker to quit.
StoredResult encrypt_run(Pipe *p) {
    if (!pf_semaphore_make(&p->filled) || !pf_semaphore_make(&p->enciphered))
        return STORED_NO_MEMORY;
    PfThreadGroup worker;
    if (!pf_threads_start(&worker, 1, encipher_batches, p)) return STORED_NO_MEMORY;
    p->ok = true;
    uint64_t read = 0;
    for (uint64_t k = 0; p->ok && k < p->batches; k++) {
        for (; p->ok && read < p->batches && read < k + SLOTS; read++) {
            batch_read(p, &p->slots[read % SLOTS]);
            if (p->ok) pf_semaphore_release(&p->filled, 1);
        }
        if (!p->ok) break;
        pf_semaphore_wait(&p->enciphered, PF_WAIT_FOREVER);
        batch_write(p, &p->slots[k % SLOTS]);
    }
    if (!p->ok) {
        __atomic_store_n(&p->quit, true, __ATOMIC_RELEASE);
        pf_semaphore_release(&p->filled, 1);
    }
    while (!pf_threads_wait(&worker, 1000)) {
    }
    return p->ok ? STORED_DONE : STORED_FAILED;
}

StoredResult decrypt_run(Pipe *p, uint32_t threads) {
    p->done = nullptr;
    p->work = &p->slots[0];
    p->ahead = &p->slots[1];
    p->next = &p->slots[2];
    p->ok = true;
    batch_read(p, p->work);
    if (p->ok) batch_whiten(p, p->work);
    batch_read(p, p->ahead);
    while (p->ok) {
        p->side_done = false;
        p->next_part = 0;
        PoolJob job = {pipe_work, pipe_side, p, threads};
        if (!pool_run(threads, job) || !pipe_side(p)) break;
        if (p->ahead->blocks == 0) {   // nothing was left to read: the batch on hand is the last
            batch_write(p, p->work);
            break;
        }
        Slot *spare = p->done ? p->done : &p->slots[3];
        p->done = p->work;
        p->work = p->ahead;
        p->ahead = p->next;
        p->next = spare;
    }
    return p->ok ? STORED_DONE : STORED_FAILED;
}

StoredResult stored_threads(Pipe *q, uint64_t blocks, uint32_t threads) {
    if (blocks == 0) return STORED_DONE;
    // Zero-filled: every pointer starts null.
    Pipe *p = static_cast<Pipe *>(calloc(1, sizeof(Pipe)));
    if (!p) return STORED_NO_MEMORY;
    *p = *q;
    p->unread = blocks;
    // Several batches even for a small body, so that reading and writing overlap the cipher.
    uint64_t batch = blocks / 8 / BLOCKS_PER_CHUNK * BLOCKS_PER_CHUNK;
    if (batch < BLOCKS_PER_CHUNK) batch = BLOCKS_PER_CHUNK;
    if (batch > MAX_BATCH) batch = MAX_BATCH;
    p->batch = static_cast<uint32_t>(batch);
    p->batches = (blocks + batch - 1) / batch;
    // Decryption: one worker draws, then joins the others and the job's thread (once it has read
    // and written) in undoing the network in parts, several per thread so all finish together.
    p->parts = 8 * threads;
    StoredResult r = STORED_NO_MEMORY;
    if (pipe_buffers(p)) {
        if (p->e) {
            r = encrypt_run(p);
        } else {
            pool_begin(threads);
            r = decrypt_run(p, threads);
            pool_end();
        }
    }
    pipe_free(p);
    return r;
}

}  // namespace

StoredResult stored_encrypt_threads(EntryWriter *e, PfFile *in, PfFile *out, uint64_t blocks,
                                    uint32_t threads, const EntryHooks *hooks) {
    Pipe q = {};
    q.in = in;
    q.out = out;
    q.hooks = hooks;
    q.e = e;
    return stored_threads(&q, blocks, threads);
}

StoredResult stored_decrypt_threads(EntryStream *s, PfFile *in, PfFile *out, uint64_t blocks,
                                    uint32_t threads, const EntryHooks *hooks) {
    Pipe q = {};
    q.in = in;
    q.out = out;
    q.hooks = hooks;
    q.s = s;
    return stored_threads(&q, blocks, threads);
}
