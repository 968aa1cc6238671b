// The encryptor: one input file becomes one output container, or one more file entry of an open
// one (bundles). Outputs are written under a temporary name and moved into place when complete.
#include "jobs/encrypt.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>


#include "format/format.h"
#include "jobs/jobstate.h"
#include "jobs/naming.h"
#include "jobs/pool.h"
#include "jobs/progress.h"
#include "jobs/stored_threads.h"
#include "format/storedname.h"
#include "jobs/stubimage.h"
#include "format/tempfile.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "jobs/wipe.h"
#include "texts/messages.h"

namespace {


void ticks(uint32_t n) {
    for (uint32_t i = 0; i < n; i++) nprogresssyori();
}

// Body as a zlib stream (default level), enciphered CHUNK bytes at a time. The stop request is
// not consulted here: a compressed body runs to its end or to an error.
bool write_compressed(EntryWriter *e, PfFile *in, PfFile *out, uint64_t size) {
    static unsigned char inbuf[CHUNK], outbuf[CHUNK];
    z_stream z;
    memset(&z, 0, sizeof z);
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    int flush = Z_NO_FLUSH;
    uint64_t total = 0;
    bool ok = true;
    z.next_out = outbuf;
    z.avail_out = CHUNK;
    for (;;) {
        if (z.avail_in == 0 && flush != Z_FINISH) {
            uint32_t n = pf_read(in, inbuf, CHUNK);
            total += n;
            z.next_in = inbuf;
            z.avail_in = n;
            if (n < CHUNK) flush = Z_FINISH;
            ticks(blocks_for(n));
        }
        int r = deflate(&z, flush);
        if (r == Z_STREAM_END) break;
        if (r != Z_OK) {
            ok = false;
            break;
        }
        if (z.avail_out == 0) {
            entry_encipher(e, outbuf, BLOCKS_PER_CHUNK);
            if (pf_write(out, outbuf, CHUNK) != CHUNK) {
                ok = false;
                break;
            }
            z.next_out = outbuf;
            z.avail_out = CHUNK;
        }
    }
    // A read that ended early (an I/O error, not the end of the file) must not pass for the
    // whole file.
    if (ok && total != size) ok = false;
    uint32_t left = blocks_for(CHUNK - z.avail_out);   // the rest of the last block is filler
    if (ok && left > 0) {
        entry_encipher(e, outbuf, left);
        ok = pf_write(out, outbuf, left * BLOCK) == left * BLOCK;
    }
    if (deflateEnd(&z) != Z_OK) ok = false;
    return ok;
}

// The compressed body on several threads: the source is cut into pieces of PIECE bytes, each
// deflated raw on a worker with the 32 KiB before it as its dictionary and ended with a sync
// flush (the last one with the stream's end), so that the pieces joined behind one zlib header
// and followed by the Adler-32 of the whole make one valid zlib stream. The job's thread reads
// one batch of pieces ahead and enciphers and writes the batch before while the workers deflate,
// so at most two batches are in memory.
enum { PIECE = 2 * CHUNK, DICT = 32768, MAX_BATCH = 32 };

// Plain allocations, not containers: the shipped program stays free of the C++ exception
// machinery that a container's growth would pull in.
struct Piece {
    unsigned char *out;
    uint32_t capacity;   // bytes of `out`
    uint32_t length;     // bytes of `out` in use
    uLong adler;
    bool ok;
};

struct Batch {
    unsigned char *in;               // DICT bytes of what came before, then the pieces
    size_t in_size;
    Piece *pieces;
    uint32_t count = 0;              // pieces read into it
    uint64_t first = 0;              // the source offset of its first piece
    bool last = false;               // holds the last piece of the source
};

// The enciphering writer of the stream: bytes gather into a chunk, which is enciphered and
// written when full.
struct StreamOut {
    EntryWriter *e;
    PfFile *out;
    unsigned char buf[CHUNK];
    uint32_t used;
    bool ok;
};

void stream_put(StreamOut *s, const unsigned char *p, uint32_t n) {
    while (s->ok && n > 0) {
        uint32_t k = CHUNK - s->used < n ? CHUNK - s->used : n;
        memcpy(s->buf + s->used, p, k);
        s->used += k;
        p += k;
        n -= k;
        if (s->used == CHUNK) {
            entry_encipher(s->e, s->buf, BLOCKS_PER_CHUNK);
            s->ok = pf_write(s->out, s->buf, CHUNK) == CHUNK;
            s->used = 0;
        }
    }
}

// The rest of the last block after the stream is filler.
void stream_end(StreamOut *s) {
    uint32_t left = blocks_for(s->used);
    if (!s->ok || left == 0) return;
    entry_encipher(s->e, s->buf, left);
    s->ok = pf_write(s->out, s->buf, left * BLOCK) == left * BLOCK;
}

struct Parallel {
    PfFile *in;
    uint64_t size;
    uint32_t pieces;       // in the whole source, at least one
    uint32_t batch_size;   // pieces per batch
    Batch batches[2];
    Batch *work;           // the batch the workers deflate
    Batch *ahead;          // the next one, read meanwhile
    Batch *behind;         // the one before, written meanwhile (null when none)
    bool side_done;
    bool read_ok;
    uLong adler;
    StreamOut stream;
};

uint32_t piece_bytes(const Parallel *p, uint64_t offset) {
    uint64_t left = p->size - offset;
    return left < PIECE ? static_cast<uint32_t>(left) : static_cast<uint32_t>(PIECE);
}

// Reads the batch of pieces that begins at `first`, keeping the 32 KiB before it from `prev`.
// The reads are CHUNK bytes each, with a progress step per block, as the one-thread path does.
void batch_read(Parallel *p, Batch *b, const Batch *prev, uint64_t first) {
    b->first = first;
    b->count = 0;
    b->last = false;
    if (prev != nullptr && prev->count > 0)
        memcpy(b->in, prev->in + prev->in_size - DICT, DICT);
    uint32_t index = static_cast<uint32_t>(first / PIECE);
    unsigned char *at = &b->in[DICT];
    uint64_t offset = first;
    while (b->count < p->batch_size && index + b->count < p->pieces) {
        uint32_t n = piece_bytes(p, offset);
        for (uint32_t done = 0; done < n;) {
            uint32_t want = n - done < uint32_t{CHUNK} ? n - done : uint32_t{CHUNK};
            uint32_t got = pf_read(p->in, at + done, want);
            ticks(blocks_for(got));
            if (got != want) {
                p->read_ok = false;
                return;
            }
            done += got;
        }
        at += PIECE;
        offset += n;
        b->count++;
    }
    b->last = index + b->count == p->pieces;
    // The source's last piece ends at the end of a buffer, so that the next batch's dictionary
    // is always the buffer's last 32 KiB: only whole pieces come before a later batch.
}

void piece_deflate(Parallel *p, Batch *b, uint32_t i) {
    Piece *piece = &b->pieces[i];
    uint64_t offset = b->first + uint64_t{i} * PIECE;
    uint32_t n = piece_bytes(p, offset);
    const unsigned char *src = &b->in[DICT] + size_t{i} * PIECE;
    bool final = b->last && i + 1 == b->count;
    piece->ok = false;
    piece->adler = adler32(adler32(0L, Z_NULL, 0), src, n);
    z_stream z;
    memset(&z, 0, sizeof z);
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    uint32_t dict = offset < DICT ? static_cast<uint32_t>(offset) : static_cast<uint32_t>(DICT);
    bool ok = dict == 0 || deflateSetDictionary(&z, src - dict, dict) == Z_OK;
    z.next_in = const_cast<unsigned char *>(src);
    z.avail_in = n;
    z.next_out = piece->out;
    z.avail_out = piece->capacity;
    int r = ok ? deflate(&z, final ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
    // The buffer is sized past deflate's bound, so one call takes everything.
    ok = ok && (final ? r == Z_STREAM_END : r == Z_OK && z.avail_out > 0) && z.avail_in == 0;
    piece->length = piece->capacity - z.avail_out;
    // A piece that ends in a flush leaves its stream open: only the last one must end cleanly.
    if (deflateEnd(&z) != Z_OK && final) ok = false;
    piece->ok = ok;
}

void parallel_work(void *ctx, uint32_t task) {
    Parallel *p = static_cast<Parallel *>(ctx);
    piece_deflate(p, p->work, task);
}

// Appends a deflated batch to the stream in order.
bool batch_write(Parallel *p, const Batch *b) {
    for (uint32_t i = 0; i < b->count; i++) {
        const Piece &piece = b->pieces[i];
        if (!piece.ok) return false;
        uint32_t n = piece_bytes(p, b->first + uint64_t{i} * PIECE);
        p->adler = adler32_combine(p->adler, piece.adler, static_cast<z_off_t>(n));
        stream_put(&p->stream, piece.out, piece.length);
    }
    return p->stream.ok;
}

// The job thread's share while the workers deflate: write the batch before, read the next.
bool parallel_side(Parallel *p) {
    if (p->side_done) return true;
    p->side_done = true;
    if (p->behind != nullptr && !batch_write(p, p->behind)) return false;
    if (!p->work->last && p->read_ok)
        batch_read(p, p->ahead, p->work, p->work->first + uint64_t{p->work->count} * PIECE);
    return p->read_ok;
}

bool parallel_wait(void *ctx) { return parallel_side(static_cast<Parallel *>(ctx)); }

// Frees what parallel_buffers allocated (any part may be missing) and the job itself.
void parallel_free(Parallel *p) {
    for (Batch &b : p->batches) {
        if (b.pieces)
            for (uint32_t i = 0; i < p->batch_size; i++) free(b.pieces[i].out);
        free(b.pieces);
        free(b.in);
    }
    free(p);
}

// The two batches' buffers: false when memory is short.
bool parallel_buffers(Parallel *p, uint64_t buffer, uLong bound) {
    for (Batch &b : p->batches) {
        b.in_size = DICT + static_cast<size_t>(buffer);
        b.in = static_cast<unsigned char *>(calloc(b.in_size, 1));
        b.pieces = static_cast<Piece *>(calloc(p->batch_size, sizeof(Piece)));
        if (!b.in || !b.pieces) return false;
        for (uint32_t i = 0; i < p->batch_size; i++) {
            b.pieces[i].out = static_cast<unsigned char *>(malloc(bound));
            b.pieces[i].capacity = static_cast<uint32_t>(bound);
            if (!b.pieces[i].out) return false;
        }
    }
    return true;
}

bool write_compressed_parallel(EntryWriter *e, PfFile *in, PfFile *out, uint64_t size,
                               uint32_t threads) {
    // Zero-filled: every member's starting value is zero, false or null.
    Parallel *p = static_cast<Parallel *>(calloc(1, sizeof(Parallel)));
    if (!p) return false;
    p->in = in;
    p->size = size;
    uint64_t pieces = size / PIECE + (size % PIECE != 0);
    p->pieces = pieces == 0 ? 1 : static_cast<uint32_t>(pieces);
    uint32_t batch = threads * 4 < uint32_t{MAX_BATCH} ? threads * 4 : uint32_t{MAX_BATCH};
    p->batch_size = batch < p->pieces ? batch : p->pieces;
    uint64_t buffer = size < uint64_t{p->batch_size} * PIECE ? size : uint64_t{p->batch_size} * PIECE;
    uLong bound = deflateBound(nullptr, PIECE) + 64;   // a raw piece and its flush marker
    if (!parallel_buffers(p, buffer, bound)) {
        parallel_free(p);
        return false;
    }
    p->read_ok = true;
    p->adler = adler32(0L, nullptr, 0);
    p->stream.e = e;
    p->stream.out = out;
    p->stream.used = 0;
    p->stream.ok = true;
    static const unsigned char header[2] = {0x78, 0x9c};   // deflate, 32 KiB window, default level
    stream_put(&p->stream, header, 2);
    p->work = &p->batches[0];
    p->ahead = &p->batches[1];
    p->behind = nullptr;
    batch_read(p, p->work, nullptr, 0);
    bool ok = p->read_ok;
    pool_begin(threads);
    while (ok) {
        p->side_done = false;
        PoolJob job = {parallel_work, parallel_wait, p, p->work->count};
        ok = pool_run(threads, job) && parallel_side(p);
        if (!ok) break;
        if (p->work->last) {
            ok = batch_write(p, p->work);
            break;
        }
        p->behind = p->work;
        Batch *next = p->ahead;
        p->ahead = p->work;
        p->work = next;
    }
    pool_end();
    if (ok) {
        unsigned char trailer[4] = {(unsigned char)(p->adler >> 24), (unsigned char)(p->adler >> 16),
                                    (unsigned char)(p->adler >> 8), (unsigned char)p->adler};
        stream_put(&p->stream, trailer, 4);
        stream_end(&p->stream);
        ok = p->stream.ok;
    }
    parallel_free(p);
    return ok;
}

// Reads `blocks` whole blocks, enciphers them with one progress step each and writes them; the
// stop request is honoured after the read and after the write.
bool stored_run(EntryWriter *e, PfFile *in, PfFile *out, unsigned char *buf, uint32_t blocks) {
    uint32_t n = blocks * BLOCK;
    if (pf_read(in, buf, n) != n || stopbutton == 1) return false;
    entry_encipher(e, buf, blocks);
    ticks(blocks);
    return pf_write(out, buf, n) == n && stopbutton != 1;
}

void progress_hook(void *, uint32_t n) { ticks(n); }

// One progress step per block; the stop button ends a body at its next read or write.
const EntryHooks HOOKS = {progress_hook, nullptr, &stopbutton};

// The whole blocks of a stored body on the job's thread alone: chunk by chunk.
bool stored_blocks(EntryWriter *e, PfFile *in, PfFile *out, uint32_t blocks) {
    static unsigned char buf[CHUNK];
    for (uint32_t i = 0; i < blocks / BLOCKS_PER_CHUNK; i++)
        if (!stored_run(e, in, out, buf, BLOCKS_PER_CHUNK)) return false;
    return blocks % BLOCKS_PER_CHUNK == 0 ||
           stored_run(e, in, out, buf, blocks % BLOCKS_PER_CHUNK);
}

// Body stored: the whole blocks (with more than one thread, read and written while a worker
// enciphers), then the tail in the block buffer (after the last name block, so the bytes past
// the tail are filler).
bool write_stored(EntryWriter *e, PfFile *in, PfFile *out, uint64_t size) {
    uint32_t blocks = blocks_of(size);
    uint32_t tail = static_cast<uint32_t>(size % BLOCK);
    StoredResult r = STORED_NO_MEMORY;
    if (pool_threads() > 1) r = stored_encrypt_threads(e, in, out, blocks, pool_threads(), &HOOKS);
    if (r == STORED_FAILED) return false;
    if (r == STORED_NO_MEMORY && !stored_blocks(e, in, out, blocks)) return false;
    if (tail != 0) {
        if (pf_read(in, e->block, tail) != tail) return false;
        return entry_write_block(e, out);
    }
    return true;
}

// Writes one complete file entry for `filepath` at the end of `out` and reads the input's times
// into `times`. On any failure runs the clean-up path on `outpath` (counted) and returns false;
// on success nothing is counted yet.
bool write_entry(const char *outpath, PfFile *out, PfTimes *times) {
    PfFile in;
    EntryWriter e;
    uint64_t size = 0;
    uint32_t attributes;
    char title[PF_MAX_PATH + 16];
    pf_clear_error();
    bool ok = pf_seek_end(out);
    if (!ok) goto fail;
    snprintf(title, sizeof title, MSG_TITLE_ENCRYPT_FORMAT, filename);
    ws_title(title);
    if (!pf_open(&in, filepath, PF_OPEN_READ)) {
        ws_box(MSG_OPEN_FAILED, filepath, WS_BOX_WARNING);
        goto fail;
    }
    if (!entry_begin(&e, out)) goto fail;
    if (!pf_size(&in, &size)) {
        ws_box(MSG_SOURCE_FAULTY, filepath, WS_BOX_WARNING);
        goto fail;
    }
    if ((size >> 32) > MAX_SIZE_HIGH) {
        ws_box(MSG_SOURCE_TOO_BIG, filepath, WS_BOX_WARNING);
        goto fail;
    }
    attributes = pf_get_attributes(filepath);
    ok = attributes != PF_INVALID_ATTRIBUTES && pf_get_times(&in, times) &&
         entry_write_header(&e, out, size, static_cast<uint32_t>(strlen(filename) + 1), 0,
                            assyukuflag == 1 ? 1 : 0) &&
         entry_write_attributes(&e, out, times, attributes) &&
         entry_write_name(&e, out, filename);
    if (!ok) goto fail;
    if (assyukuflag != 1)
        ok = write_stored(&e, &in, out, size);
    else if (pool_threads() > 1)
        ok = write_compressed_parallel(&e, &in, out, size, pool_threads());
    else
        ok = write_compressed(&e, &in, out, size);
    if (stopbutton != 1 && !source_unchanged(&in, size, times)) {
        ws_box(MSG_SOURCE_CHANGED, filepath, WS_BOX_WARNING);
        ok = false;
    }
    if (!ok) goto fail;
    pf_close(&in);
    return true;
fail:
    set_failreason_system(filepath);   // a read or write the system refused, if that was it
    zelkosyuuryou(&in, out, outpath);
    return false;
}

// What a skipped item still owes the progress total: floor(B / 100) steps for B blocks.
void skipped_progress() {
    PfFile in;
    uint64_t size = 0;
    if (!pf_open(&in, filepath, PF_OPEN_READ)) return;
    if (pf_size(&in, &size)) ticks(blocks_of(size) / 100);
    pf_close(&in);
}

}  // namespace

bool source_unchanged(PfFile *in, uint64_t size, const PfTimes *start) {
    unsigned char extra;
    uint64_t now_size = 0;
    PfTimes now;
    return pf_read(in, &extra, 1) == 0 && pf_size(in, &now_size) && now_size == size &&
           pf_get_times(in, &now) && now.write == start->write;
}

bool storedname_screen(const char *name, const char *path) {
    if (storedname_ok(name)) return true;
    size_t n = strlen(name);
    const char *why = n < PF_MAX_PATH
                          ? storedname_problem((const unsigned char *)name, (uint32_t)n + 1)
                          : MSG_NAME_TOO_LONG;
    set_failreason(name, why);
    ws_box(MSG_NAME_UNUSABLE, path,
           WS_BOX_WARNING);
    stopflag++;
    return false;
}

bool output_begin(const char *target, char *temp, PfFile *out) {
    if (tempfile_begin(target, temp, out)) return true;
    set_failreason_system(target);
    return false;
}

bool output_commit(const char *temp, const char *target, PfFile *out) {
    // The data must reach the disk before they replace an existing file or before the job wipes
    // its inputs. A new name loses nothing if the power fails first: its input is still there, and
    // skipping the flush keeps many small files fast.
    bool must_flush = pf_exists(target) || asakujyoflag == 1 || fsakujyoflag == 1;
    bool ok = pf_is_open(out) && (!must_flush || pf_flush(out));
    pf_close(out);
    if (ok) ok = tempfile_replace(temp, target);
    if (!ok) {
        set_failreason_system(target);
        filesakujyo(temp, WIPE_QUIET);
        stopflag++;
    }
    return ok;
}

bool zelkopre(PfFile *out) {
    uint64_t offset = 0;
    uint32_t length = 0;
    PfFile exe;
    if (!stubimage_locate(zelkoexe, &offset, &length) || !pf_open(&exe, zelkoexe, PF_OPEN_READ)) {
        ws_box(MSG_OPEN_FAILED, zelkoexe, WS_BOX_WARNING);
        pf_close(out);   // an .exe without its stub could not decrypt itself: no output at all
        return false;
    }
    static unsigned char buf[CHUNK];
    bool ok = pf_seek(&exe, offset);
    for (uint32_t left = length; ok && left > 0;) {
        uint32_t n = left < uint32_t{CHUNK} ? left : uint32_t{CHUNK};
        ok = pf_read(&exe, buf, n) == n && pf_write(out, buf, n) == n;
        left -= n;
    }
    pf_close(&exe);
    if (!ok) pf_close(out);   // a partial stub must never become an output
    return ok;
}

void zelkomain(const char *outpath, PfFile *out) {
    PfTimes times;
    if (!write_entry(outpath, out, &times)) return;
    // In a bundle every entry does this, so the last one's input gives the times.
    if (timestampflag == 1) pf_set_times(out, &times);
    syori++;
}

void zelkosyori() {
    char target[PF_MAX_PATH], temp[PF_MAX_PATH];
    PfFile out;
    PfTimes times;
    if (!pf_exists(filepath)) {
        ws_box(MSG_OPEN_FAILED, filepath, WS_BOX_WARNING);
        stopflag++;
        return;
    }
    char name[PF_MAX_PATH], ext[PF_MAX_PATH];
    pf_splitpath(filepath, nullptr, nullptr, name, ext);
    pf_strcat(name, sizeof name, ext);   // both parts come from filepath: together they fit
    if (!storedname_screen(name, filepath)) {
        skipped_progress();
        return;
    }
    if (!zelkofilemeisakusei(filepath, target, filename, 0)) {
        skipped_progress();   // already counted by the naming step
        return;
    }
    if (folderflag == 1) pf_make_path(target);
    if (!output_begin(target, temp, &out)) {
        stopflag++;
        return;
    }
    if (extflag == EXT_EXE) zelkopre(&out);
    if (!write_entry(temp, &out, &times)) return;
    if (timestampflag == 1) pf_set_times(&out, &times);
    if (!output_commit(temp, target, &out)) return;
    // Only now, with the output complete, on disk and in place, may the source go.
    if (asakujyoflag == 1 && (archiveflag == 0 || openzelflag == 1) &&
        !filesakujyo(filepath, WIPE_QUIET))
        wipekept++;
    syori++;
}
