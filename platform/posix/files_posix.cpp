// Files, folders, times and attributes for the POSIX stand-in. Windows' rules are kept where the
// workers depend on them: a read-only file cannot be opened for writing, deleted or replaced.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/posix_internal.h"

namespace {

// Largest count handed to one read() or write(); the loops carry on with the rest.
const uint32_t CHUNK = 1u << 30;
// Seconds from 1601-01-01 (the Windows epoch) to 1970-01-01 (the Unix epoch).
const int64_t EPOCH_DIFF = 11644473600;
const uint64_t TICKS_PER_SECOND = 10000000;

int fd_of(const PfFile *f) { return (int)f->h; }

uint32_t host_attributes(const char *path) {
    char host[PF_HOST_MAX];
    if (!pf_host_path(path, host)) return PF_INVALID_ATTRIBUTES;
    return pf_attributes_at(AT_FDCWD, host, nullptr);
}

bool is_readonly_file(const char *host) {
    struct stat st;
    return stat(host, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// Windows refuses to write, delete or replace a read-only file; so does this stand-in, even for
// root, which the host would let through.
bool refuse_readonly(const char *host) {
    if (!is_readonly_file(host)) return false;
    errno = EACCES;
    return true;
}

uint64_t ticks_of(const struct timespec &ts) {
    int64_t sec = (int64_t)ts.tv_sec + EPOCH_DIFF;
    if (sec < 0) return 0;   // before 1601: not representable
    return (uint64_t)sec * TICKS_PER_SECOND + (uint64_t)ts.tv_nsec / 100;
}

// A zero time leaves the stored one unchanged, as SetFileTime does.
struct timespec timespec_of(uint64_t ticks) {
    struct timespec ts;
    if (ticks == 0) {
        ts.tv_sec = 0;
        ts.tv_nsec = UTIME_OMIT;
        return ts;
    }
    ts.tv_sec = (time_t)((int64_t)(ticks / TICKS_PER_SECOND) - EPOCH_DIFF);
    ts.tv_nsec = (long)(ticks % TICKS_PER_SECOND) * 100;
    return ts;
}

int open_flags(PfOpenMode mode) {
    switch (mode) {
    case PF_OPEN_READ: return O_RDONLY;
    case PF_OPEN_WRITE_EXISTING: return O_RDWR;
    case PF_OPEN_ALWAYS: return O_RDWR | O_CREAT;
    case PF_OPEN_CREATE_NEW: return O_RDWR | O_CREAT | O_EXCL;
    case PF_OPEN_TRUNCATE: return O_RDWR | O_CREAT | O_TRUNC;
    }
    return -1;
}

}  // namespace

uint32_t pf_attributes_of(const struct stat *st) {
    if (S_ISDIR(st->st_mode)) return PF_ATTR_DIRECTORY;
    // Hidden and system have no host form: they are always reported clear.
    uint32_t a = PF_ATTR_ARCHIVE;
    if ((st->st_mode & 0222) == 0) a |= PF_ATTR_READONLY;
    return a;
}

uint32_t pf_attributes_at(int dirfd, const char *host, uint64_t *size) {
    struct stat st;
    if (size) *size = 0;
    if (fstatat(dirfd, host, &st, AT_SYMLINK_NOFOLLOW) != 0) return PF_INVALID_ATTRIBUTES;
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        bool dir = fstatat(dirfd, host, &target, 0) == 0 && S_ISDIR(target.st_mode);
        return PF_ATTR_REPARSE_POINT | (dir ? PF_ATTR_DIRECTORY : PF_ATTR_ARCHIVE);
    }
    if (size && !S_ISDIR(st.st_mode)) *size = (uint64_t)st.st_size;
    return pf_attributes_of(&st);
}

// Sharing is not enforced here: POSIX has no mandatory locks to refuse a second opener.
bool pf_open(PfFile *f, const char *path, PfOpenMode mode) {
    f->h = -1;
    char host[PF_HOST_MAX];
    int flags = open_flags(mode);
    if (flags < 0 || !pf_host_path(path, host)) return false;
    if (mode != PF_OPEN_READ) {
        if (pf_fault_open_write()) {
            errno = EACCES;
            return false;
        }
        if (refuse_readonly(host)) return false;
    }
    // O_NONBLOCK keeps a named pipe from blocking the open; only regular files are accepted.
    // Writing never goes through a link: O_NOFOLLOW makes the open of one fail.
    if (mode != PF_OPEN_READ) flags |= O_NOFOLLOW;
    int fd = open(host, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EACCES;
        return false;
    }
    f->h = fd;
    return true;
}

bool pf_is_open(const PfFile *f) { return f->h != -1; }

bool pf_is_disk_file(PfFile *f) { return f->h != -1; }   // pf_open takes regular files only

void pf_close(PfFile *f) {
    if (f->h != -1) close(fd_of(f));
    f->h = -1;
}

uint32_t pf_read(PfFile *f, void *buf, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        uint32_t want = n - done < CHUNK ? n - done : CHUNK;
        ssize_t got = read(fd_of(f), (char *)buf + done, want);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += (uint32_t)got;
    }
    pf_fault_after_read(f);
    return done;
}

uint32_t pf_write(PfFile *f, const void *buf, uint32_t n) {
    bool fail;
    uint32_t allowed = pf_fault_write_allowance(n, &fail);
    uint32_t done = 0;
    while (done < allowed) {
        uint32_t want = allowed - done < CHUNK ? allowed - done : CHUNK;
        ssize_t put = write(fd_of(f), (const char *)buf + done, want);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += (uint32_t)put;
    }
    if (fail) errno = ENOSPC;
    return done;
}

bool pf_seek(PfFile *f, uint64_t offset) {
    if (offset > (uint64_t)INT64_MAX) return false;
    return lseek(fd_of(f), (off_t)offset, SEEK_SET) != (off_t)-1;
}

bool pf_seek_end(PfFile *f) { return lseek(fd_of(f), 0, SEEK_END) != (off_t)-1; }

bool pf_seek_back(PfFile *f, uint32_t n) { return lseek(fd_of(f), -(off_t)n, SEEK_CUR) != (off_t)-1; }

bool pf_size(PfFile *f, uint64_t *size) {
    struct stat st;
    if (fstat(fd_of(f), &st) != 0) return false;
    *size = (uint64_t)st.st_size;
    return true;
}

bool pf_set_end(PfFile *f) {
    off_t pos = lseek(fd_of(f), 0, SEEK_CUR);
    return pos != (off_t)-1 && ftruncate(fd_of(f), pos) == 0;
}

bool pf_flush(PfFile *f) { return !pf_fault_flush() && fsync(fd_of(f)) == 0; }

// The host keeps no settable creation time: it is reported as the last-write time and ignored
// when set.
bool pf_get_times(PfFile *f, PfTimes *t) {
    struct stat st;
    if (fstat(fd_of(f), &st) != 0) return false;
    t->write = ticks_of(st.st_mtim);
    t->access = ticks_of(st.st_atim);
    t->creation = t->write;
    return true;
}

bool pf_set_times(PfFile *f, const PfTimes *t) {
    if (pf_fault_set_times()) {
        errno = EPERM;
        return false;
    }
    struct timespec ts[2] = {timespec_of(t->access), timespec_of(t->write)};
    return futimens(fd_of(f), ts) == 0;
}

// The two questions leave errno alone: a missing name is an answer, not the error to report.
uint32_t pf_get_attributes(const char *path) {
    int saved = errno;
    uint32_t a = host_attributes(path);
    errno = saved;
    return a;
}

// Only the read-only bit is kept (as the absence of every write permission); hidden, system and
// archive have no host form and are ignored, as are a folder's attributes. A link has no
// attributes of its own here (changing its mode would change its target's): it is refused.
bool pf_set_attributes(const char *path, uint32_t attributes) {
    char host[PF_HOST_MAX];
    struct stat st;
    if (!pf_host_path(path, host) || lstat(host, &st) != 0 || S_ISLNK(st.st_mode)) return false;
    if (S_ISDIR(st.st_mode)) return true;
    mode_t mode = st.st_mode & 07777;
    mode_t want = mode;
    if (attributes & PF_ATTR_READONLY) want &= ~(mode_t)0222;
    else if ((mode & 0222) == 0) want |= S_IWUSR;
    return want == mode || chmod(host, want) == 0;
}

bool pf_exists(const char *path) { return pf_get_attributes(path) != PF_INVALID_ATTRIBUTES; }

uint32_t pf_link_count(const char *path) {
    char host[PF_HOST_MAX];
    struct stat st;
    if (!pf_host_path(path, host) || lstat(host, &st) != 0) return 0;
    return st.st_nlink > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)st.st_nlink;
}

bool pf_delete(const char *path) {
    char host[PF_HOST_MAX];
    struct stat st;
    if (!pf_host_path(path, host) || lstat(host, &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return !refuse_readonly(host) && unlink(host) == 0;
}

bool pf_replace(const char *from, const char *to) {
    char host_from[PF_HOST_MAX], host_to[PF_HOST_MAX];
    if (!pf_host_path(from, host_from) || !pf_host_path(to, host_to)) return false;
    return !refuse_readonly(host_to) && rename(host_from, host_to) == 0;
}

bool pf_make_one_dir(const char *path) {
    char host[PF_HOST_MAX];
    if (!pf_host_path(path, host)) return false;
    if (mkdir(host, 0777) == 0) return true;
    struct stat st;
    return errno == EEXIST && stat(host, &st) == 0 && S_ISDIR(st.st_mode);
}

bool pf_remove_dir(const char *path) {
    char host[PF_HOST_MAX];
    return pf_host_path(path, host) && rmdir(host) == 0;
}

uint32_t pf_tick_count() {
    uint32_t fixed;
    if (pf_fault_tick_count(&fixed)) return fixed;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Wraps after 49.7 days, as GetTickCount does.
    return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}
