// Stored bodies on several threads, in four batch buffers (slots): batch k is in slot k % SLOTS.
//
// One worker takes the batches' serial chain (the generator and the chaining) one batch after
// another, never waiting at a batch's end while the job's thread keeps the slots ahead of it read;
// the job's thread finishes each batch as the worker hands it on, writes it and reads a later one
// into its slot. Two semaphores count the batches read and those the worker has handed on.
//
// Encryption is one chain: the worker enciphers whole batches. Decryption's chain is only the
// generator's words: the worker deciphers the first pieces of each batch whole (one thread's whole
// loop is faster than its two halves apart) and for the rest only draws the words, whose network
// the job's thread then undoes (with the pool's workers, when there are more than two threads).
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
// Decryption: the step by which the worker's share of whole blocks follows the load.
enum { WHOLE_STEP = 512 };

struct Slot {
    unsigned char *data;
    uint32_t *white;   // decryption: the generator's words, 8 per block
    uint32_t blocks;   // in the batch now held
    uint32_t head;     // decryption: the first blocks, deciphered whole by the worker
};

struct Pipe {
    PfFile *in, *out;
    const EntryHooks *hooks;
    EntryWriter *e;      // encryption
    EntryStream *s;      // decryption
    uint64_t unread;     // blocks still to read
    uint32_t batch;      // blocks per batch
    uint64_t batches;    // in the whole body
    uint32_t threads;
    Slot slots[SLOTS];
    PfSemaphore filled;   // one per batch read, taken by the worker
    PfSemaphore handed;   // one per batch the worker is done with, taken by the job's thread
    bool quit;            // the job's thread has given up: the worker stops at its next batch
    bool ok;
    // Decryption:
    bool waiting;            // the job's thread waits for the worker
    uint32_t whole_blocks;   // of the next batch, for the worker to decipher whole
    Slot *work;              // the batch whose network the pool's workers share out
    uint32_t parts, part_blocks;   // its parts, and blocks per part (the last may have fewer)
    uint32_t next_part;            // the next part not yet taken
};

bool stopped(const Pipe *p) { return p->hooks->stop && *p->hooks->stop; }

// The blocks of the read or write that starts at block `at` of `slot`.
uint32_t piece_at(const Slot *slot, uint32_t at) {
    return slot->blocks - at < uint32_t{IO_PIECE} ? slot->blocks - at : uint32_t{IO_PIECE};
}

// Fills `slot` with the next batch (none when all is read), reading in pieces with the stop
// flag checked after each.
void batch_read(Pipe *p, Slot *slot) {
    slot->blocks = p->unread < p->batch ? static_cast<uint32_t>(p->unread) : p->batch;
    for (uint32_t at = 0; p->ok && at < slot->blocks;) {
        uint32_t n = piece_at(slot, at);
        uint32_t bytes = n * BLOCK;
        p->ok = pf_read(p->in, slot->data + size_t{at} * BLOCK, bytes) == bytes && !stopped(p);
        at += n;
    }
    p->unread -= slot->blocks;
}

// Writes a finished batch in pieces, telling each piece's blocks as progress.
void batch_write(Pipe *p, const Slot *slot) {
    for (uint32_t at = 0; p->ok && at < slot->blocks;) {
        uint32_t n = piece_at(slot, at);
        uint32_t bytes = n * BLOCK;
        p->ok = pf_write(p->out, slot->data + size_t{at} * BLOCK, bytes) == bytes;
        if (p->hooks->blocks) p->hooks->blocks(p->hooks->ctx, n);
        p->ok = p->ok && !stopped(p);
        at += n;
    }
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
    pf_semaphore_free(&p->handed);
    free(p);
}

// Decryption, on the worker: deciphers the first `whole_blocks` blocks of `slot` whole, then draws
// the generator's words for the rest. The count follows the load: it grows by a step for the next
// batch when the job's thread is still busy as this one is done, and shrinks when it is waiting.
// The batches pass in file order, each before its network is undone, so the chain always comes
// from ciphertext not yet touched.
void batch_open(Pipe *p, Slot *slot) {
    slot->head = p->whole_blocks < slot->blocks ? p->whole_blocks : slot->blocks;
    Rfukugou_bytes(job_ransuu, slot->data, slot->head, p->s->chain, p->s->key, p->s->invkey);
    size_t head = slot->head;
    Rfukugou_whitening(job_ransuu, slot->data + head * BLOCK, slot->blocks - slot->head,
                       p->s->chain, slot->white + head * 8);
    if (!__atomic_load_n(&p->waiting, __ATOMIC_RELAXED)) {
        if (p->whole_blocks < p->batch) p->whole_blocks += WHOLE_STEP;
    } else if (p->whole_blocks > 0) {
        p->whole_blocks -= WHOLE_STEP;
    }
}

// The worker: each batch as soon as it has been read, until the last or a quit.
void worker_batches(void *ctx) {
    Pipe *p = static_cast<Pipe *>(ctx);
    for (uint64_t k = 0; k < p->batches; k++) {
        pf_semaphore_wait(&p->filled, PF_WAIT_FOREVER);
        if (__atomic_load_n(&p->quit, __ATOMIC_ACQUIRE)) return;
        Slot *slot = &p->slots[k % SLOTS];
        if (p->e)
            entry_encipher(p->e, slot->data, slot->blocks);
        else
            batch_open(p, slot);
        pf_semaphore_release(&p->handed, 1);
    }
}

// Decryption: undoes the network of the next part of `work` not yet taken by another thread;
// false when none is left.
bool network_part(Pipe *p) {
    uint32_t part = __atomic_fetch_add(&p->next_part, 1, __ATOMIC_RELAXED);
    if (part >= p->parts) return false;
    Slot *slot = p->work;
    uint32_t first = slot->head + part * p->part_blocks;
    uint32_t n = slot->blocks - first < p->part_blocks ? slot->blocks - first : p->part_blocks;
    Rfukugou_network(slot->data + size_t{first} * BLOCK, slot->white + size_t{first} * 8, n,
                     p->s->key, p->s->invkey);
    return true;
}

void network_task(void *ctx, uint32_t) {
    while (network_part(static_cast<Pipe *>(ctx))) {
    }
}

bool network_wait(void *) { return true; }

// Decryption: the pool's workers that share out the network besides the one that draws (none
// with two threads: the job's thread undoes it alone).
uint32_t network_helpers(uint32_t threads) { return threads > 2 ? threads - 1 : 0; }

// Decryption, on the job's thread: undoes the network of the blocks of `slot` past its head, in
// parts on the pool's workers when there are any.
void batch_network(Pipe *p, Slot *slot) {
    uint32_t rest = slot->blocks - slot->head;
    uint32_t helpers = network_helpers(p->threads);
    uint32_t parts = helpers && rest >= 2 * BLOCKS_PER_CHUNK ? 4 * helpers : 1;
    p->work = slot;
    p->part_blocks = (rest + parts - 1) / parts;
    p->parts = p->part_blocks ? (rest + p->part_blocks - 1) / p->part_blocks : 0;
    p->next_part = 0;
    if (parts == 1) {
        network_task(p, 0);
        return;
    }
    PoolJob job = {network_task, network_wait, p, helpers};
    pool_run(helpers, job);
}

// The job's thread: keeps every free slot read ahead of the worker, finishes (decryption) and
// writes the batches in order as the worker hands them on. A failed read or write, or a stop,
// tells the worker to quit.
StoredResult pipe_run(Pipe *p) {
    if (!pf_semaphore_make(&p->filled) || !pf_semaphore_make(&p->handed))
        return STORED_NO_MEMORY;
    PfThreadGroup worker;
    if (!pf_threads_start(&worker, 1, worker_batches, p)) return STORED_NO_MEMORY;
    p->ok = true;
    uint64_t read = 0;
    for (uint64_t k = 0; p->ok && k < p->batches; k++) {
        for (; p->ok && read < p->batches && read < k + SLOTS; read++) {
            batch_read(p, &p->slots[read % SLOTS]);
            if (p->ok) pf_semaphore_release(&p->filled, 1);
        }
        if (!p->ok) break;
        __atomic_store_n(&p->waiting, true, __ATOMIC_RELAXED);
        pf_semaphore_wait(&p->handed, PF_WAIT_FOREVER);
        __atomic_store_n(&p->waiting, false, __ATOMIC_RELAXED);
        Slot *slot = &p->slots[k % SLOTS];
        if (p->s) batch_network(p, slot);
        batch_write(p, slot);
    }
    if (!p->ok) {
        __atomic_store_n(&p->quit, true, __ATOMIC_RELEASE);
        pf_semaphore_release(&p->filled, 1);
    }
    while (!pf_threads_wait(&worker, 1000)) {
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
    p->threads = threads;
    StoredResult r = STORED_NO_MEMORY;
    if (pipe_buffers(p)) {
        // Decryption: the pool's workers, when there are any, stay up for the whole body.
        uint32_t helpers = p->s ? network_helpers(threads) : 0;
        if (helpers) pool_begin(helpers);
        r = pipe_run(p);
        if (helpers) pool_end();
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
