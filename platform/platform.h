// Our small layer over the operating system: files, folders, times, attributes, the tick count,
// Shift-JIS path handling and profile files. The file workers reach the system only through here.
//
// Paths are always Windows-shaped: NUL-terminated Shift-JIS byte strings with '\' separators,
// at most PF_MAX_PATH bytes including the NUL. The Win32 implementation hands them to the ANSI
// API unchanged; the POSIX stand-in maps them to host names at the boundary.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { PF_MAX_PATH = 260 };

// File attribute bits as Windows reports them.
enum {
    PF_ATTR_READONLY = 0x01,
    PF_ATTR_HIDDEN = 0x02,
    PF_ATTR_SYSTEM = 0x04,
    PF_ATTR_DIRECTORY = 0x10,
    PF_ATTR_ARCHIVE = 0x20,
    PF_ATTR_NORMAL = 0x80,
    PF_ATTR_REPARSE_POINT = 0x400,   // a symbolic link, a junction or another reparse point
};
const uint32_t PF_INVALID_ATTRIBUTES = 0xFFFFFFFFu;

// An open file. The empty state (handle -1) is safe to close; pf_close may be called twice.
struct PfFile {
    intptr_t h = -1;
};

enum PfOpenMode {
    PF_OPEN_READ,             // existing file, read only, no sharing
    PF_OPEN_WRITE_EXISTING,   // existing file, write, no sharing, not truncated
    PF_OPEN_ALWAYS,           // write; created when missing, kept (not emptied) when present
    PF_OPEN_CREATE_NEW,       // write; fails when the name exists; pf_delete works while open
    PF_OPEN_TRUNCATE,         // write; created when missing, emptied when present
};

// An open for writing never goes through a link named `path`: it fails instead.
bool pf_open(PfFile *f, const char *path, PfOpenMode mode);
bool pf_is_open(const PfFile *f);
// The open file is a file on a disk, not a device ("NUL", "CON", also as "nul.txt" on Windows) or
// a pipe, which give nothing or block a read forever. On POSIX pf_open already refuses those.
bool pf_is_disk_file(PfFile *f);
void pf_close(PfFile *f);
// Reads up to n bytes, looping over partial transfers; returns the count read (short at the end
// of the file or on an error).
uint32_t pf_read(PfFile *f, void *buf, uint32_t n);
// Writes n bytes, looping over partial transfers; returns the count written (short on an error).
uint32_t pf_write(PfFile *f, const void *buf, uint32_t n);
bool pf_seek(PfFile *f, uint64_t offset);
bool pf_seek_end(PfFile *f);
bool pf_seek_back(PfFile *f, uint32_t n);   // moves the position n bytes towards the start
bool pf_size(PfFile *f, uint64_t *size);
bool pf_set_end(PfFile *f);   // cuts the file at the current position
bool pf_flush(PfFile *f);     // pushes written data to the disk

// File times: 100-ns ticks since 1601-01-01 UTC.
struct PfTimes {
    uint64_t creation;
    uint64_t access;
    uint64_t write;
};
bool pf_get_times(PfFile *f, PfTimes *t);
bool pf_set_times(PfFile *f, const PfTimes *t);

// Attributes and searches describe a link itself, as Windows does: PF_ATTR_REPARSE_POINT, plus
// PF_ATTR_DIRECTORY for a link to a folder. A link whose target is missing still exists.
uint32_t pf_get_attributes(const char *path);   // PF_INVALID_ATTRIBUTES when the path is missing
bool pf_set_attributes(const char *path, uint32_t attributes);
bool pf_exists(const char *path);               // a file, a folder or a link of that name exists
// How many names (hard links) the file `path` has; a link is not followed. 0 when unknown.
uint32_t pf_link_count(const char *path);
bool pf_delete(const char *path);
// Replaces `to` (which may exist) with `from` in one step; `from` is gone afterwards.
bool pf_replace(const char *from, const char *to);
// Creates every missing folder of `path` up to its last '\' (the text after it is ignored).
bool pf_make_path(const char *path);
bool pf_remove_dir(const char *path);           // removes an empty folder

// Directory search. The empty state is safe to close; pf_find_close may be called twice.
struct PfFindData {
    char name[PF_MAX_PATH];
    uint32_t attributes;
    uint64_t size;
};
struct PfFind {
    intptr_t h = -1;
    void *state = nullptr;
};
// `pattern` is either a folder followed by "\*" (every entry, "." and ".." included where the
// system reports them) or the path of one item. Returns false when nothing was found or the
// search could not be made; `out` is then left unset.
bool pf_find_first(PfFind *s, const char *pattern, PfFindData *out);
bool pf_find_next(PfFind *s, PfFindData *out);
void pf_find_close(PfFind *s);
// Entries that a search skipped because their host name has no Shift-JIS form (or holds a '\');
// it only grows, so a walker can compare it before and after to report them. On Windows the
// search reads wide names and skips those without an exact Shift-JIS form, never listing them
// under a best-fit name.
extern uint32_t pf_unmapped_names;

uint32_t pf_tick_count();                 // milliseconds since the system started
// Fills buf[0..n) from the system's cryptographic random source (RtlGenRandom on Windows,
// getrandom on Linux). False when the source cannot be used; buf is then undefined.
bool pf_random_bytes(void *buf, uint32_t n);
bool pf_is_lead_byte(unsigned char c);    // Shift-JIS lead byte (code page 932)

// Splits a path like _splitpath: drive "C:", directory "\work\" (with its trailing '\'),
// name "report" and extension ".doc" (the last dot and what follows). Each output may be null;
// each must have room for PF_MAX_PATH bytes. Double-byte characters are never split.
void pf_splitpath(const char *path, char *drive, char *dir, char *name, char *ext);

// Profile (initialisation) files: sections in brackets, key=value lines.
// Copies the value (or `def` when missing) into out, cut to size-1 bytes; returns its length.
uint32_t pf_profile_get(const char *section, const char *key, const char *def, char *out,
                        uint32_t size, const char *file);
// Writes key=value into the section, creating both (and the file) as needed; a null value removes
// the key, a null key the whole section.
bool pf_profile_set(const char *section, const char *key, const char *value, const char *file);

// Bounded string helpers: copy / append into a buffer of `size` bytes; false (and the buffer
// left unchanged) when the result would not fit.
bool pf_strcpy(char *dst, size_t size, const char *src);
bool pf_strcat(char *dst, size_t size, const char *src);
// Compares the first an bytes of a with the first bn bytes of b (stopping early at a NUL) as
// Windows compares file names: single-byte letters without regard to case, double-byte
// characters byte for byte, so a trail byte that looks like a letter is never folded.
// Negative, zero or positive, ordering names as the folded bytes do.
int pf_name_compare(const char *a, size_t an, const char *b, size_t bn);
inline int pf_name_compare(const char *a, const char *b) {
    return pf_name_compare(a, (size_t)-1, b, (size_t)-1);
}

// Names as the host shows them. On Windows these copy; on POSIX they convert between the core's
// Shift-JIS form with '\' and the host's UTF-8 names with '/'. False when the text has no form on
// the other side (it is never written as mojibake) or does not fit in `size` bytes.
bool pf_path_from_host(const char *host, char *out, size_t size);
bool pf_path_to_host(const char *path, char *out, size_t size);
// Shift-JIS text (messages, names) to the host's terminal encoding and back, for display and input.
bool pf_text_to_host(const char *sjis, char *out, size_t size);
bool pf_text_from_host(const char *host, char *out, size_t size);
// UTF-8 text to Shift-JIS on every system; false when the text is not UTF-8, a character has no
// exact Shift-JIS form, or the result does not fit.
bool pf_text_from_utf8(const char *utf8, char *out, size_t size);

// The system's own text (Shift-JIS) for the error of the platform call that just failed, read
// from errno or GetLastError: call it before any other platform call (pf_exists and
// pf_get_attributes excepted: they leave the error alone). "" when there is none.
void pf_error_text(char *out, size_t size);
// Forgets the last error, so that a later pf_error_text reports only what failed after it.
void pf_clear_error();

// Test hooks, defined only in the test programs (platform/testing/). When non-zero, the Nth
// pf_write from now stores only part of its data and fails (a full disk); 0 turns it off.
extern uint32_t pf_fail_write_after;
extern uint32_t pf_fail_open_write;  // when non-zero, opens for writing fail
extern uint32_t pf_fail_flush;       // when non-zero, pf_flush fails (the disk refused the data)
// Test hook: when set, called after every pf_read with the file just read (a test changes the
// file there, as another program could while it is being read).
extern void (*pf_after_read)(PfFile *f);
extern uint32_t pf_fail_random;      // when non-zero, pf_random_bytes fails
extern uint32_t pf_fail_set_times;   // when non-zero, setting a file's times fails
// When non-zero, the tick count always reads this (runs with a fixed seed then write the same bytes).
extern uint32_t pf_fixed_tick_count;
