// The platform layer on Windows: thin calls of the ANSI Win32 functions. Paths go to the system
// unchanged, so the system's code page (932) decides what they name. Folder searches are the
// exception: they read the wide names and take only those with an exact Shift-JIS form.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "platform/pf_internal.h"
#include "platform/win32/names_win32.h"

uint32_t pf_unmapped_names = 0;

namespace {

// Largest count handed to one ReadFile or WriteFile; the loops carry on with the rest.
const DWORD CHUNK = 1u << 24;

HANDLE handle_of(const PfFile *f) { return (HANDLE)f->h; }

uint64_t from_filetime(const FILETIME &ft) {
    return ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

FILETIME to_filetime(uint64_t t) {
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)(t & 0xFFFFFFFFu);
    ft.dwHighDateTime = (DWORD)(t >> 32);
    return ft;
}

// SetFilePointer reports failure as 0xFFFFFFFF, which is also a valid low half: only the error
// code tells them apart.
bool move_pointer(PfFile *f, uint64_t offset, DWORD method) {
    if (offset > (uint64_t)INT64_MAX) return false;
    LONG high = (LONG)(offset >> 32);
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer(handle_of(f), (LONG)(offset & 0xFFFFFFFFu), &high, method);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

// Windows refuses to open a read-only file for writing or to replace it; Wine running as root
// lets both through, so the attribute is checked here as well.
bool refuse_readonly(const char *path) {
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY) || !(a & FILE_ATTRIBUTE_READONLY))
        return false;
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
}

// Writing never goes through a symbolic link or junction named `path`: the open is refused.
bool refuse_link(const char *path) {
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
}

// The entry's name in its exact Shift-JIS form, its attributes as the system reports them and
// its size. False for a name without that form (counted in pf_unmapped_names): the ANSI search
// would have listed it under a best-fit name, which may be another file's.
bool copy_find_data(const WIN32_FIND_DATAW &fd, PfFindData *out) {
    if (pfw_name_from_wide(fd.cFileName, out->name, sizeof out->name) != PFW_NAME_OK) {
        pf_unmapped_names++;
        return false;
    }
    out->attributes = fd.dwFileAttributes;
    out->size = ((uint64_t)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
    return true;
}

// Steps past entries whose names have no Shift-JIS form, up to the next usable one.
bool next_usable(HANDLE h, WIN32_FIND_DATAW *fd, PfFindData *out) {
    while (!copy_find_data(*fd, out))
        if (!FindNextFileW(h, fd)) return false;
    return true;
}

}  // namespace

bool pf_open(PfFile *f, const char *path, PfOpenMode mode) {
    f->h = -1;
    DWORD access = GENERIC_READ | GENERIC_WRITE, disposition;
    switch (mode) {
    case PF_OPEN_READ:
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        break;
    case PF_OPEN_WRITE_EXISTING: disposition = OPEN_EXISTING; break;
    case PF_OPEN_ALWAYS: disposition = OPEN_ALWAYS; break;
    case PF_OPEN_CREATE_NEW: disposition = CREATE_NEW; break;
    case PF_OPEN_TRUNCATE: disposition = CREATE_ALWAYS; break;
    default: return false;
    }
    if (mode != PF_OPEN_READ) {
        if (pf_fault_open_write()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        if (refuse_readonly(path) || refuse_link(path)) return false;
    }
    // A new file (a temporary output) may be deleted while open, so that a session end can
    // remove it from under a job that will never get to close it.
    DWORD share = mode == PF_OPEN_CREATE_NEW ? FILE_SHARE_DELETE : 0;
    HANDLE h = CreateFileA(path, access, share, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return false;
    f->h = (intptr_t)h;
    return true;
}

bool pf_is_open(const PfFile *f) { return f->h != -1; }

// Not part of pf_open: under Wine the call was seen to refresh the last-access time of files.
bool pf_is_disk_file(PfFile *f) { return GetFileType(handle_of(f)) == FILE_TYPE_DISK; }

void pf_close(PfFile *f) {
    if (f->h != -1) CloseHandle(handle_of(f));
    f->h = -1;
}

uint32_t pf_read(PfFile *f, void *buf, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        DWORD want = n - done < CHUNK ? n - done : CHUNK, got = 0;
        if (!ReadFile(handle_of(f), (char *)buf + done, want, &got, NULL) || got == 0) break;
        done += got;
    }
    pf_fault_after_read(f);
    return done;
}

uint32_t pf_write(PfFile *f, const void *buf, uint32_t n) {
    bool fail;
    uint32_t allowed = pf_fault_write_allowance(n, &fail);
    uint32_t done = 0;
    while (done < allowed) {
        DWORD want = allowed - done < CHUNK ? allowed - done : CHUNK, put = 0;
        if (!WriteFile(handle_of(f), (const char *)buf + done, want, &put, NULL) || put == 0) break;
        done += put;
    }
    if (fail) SetLastError(ERROR_DISK_FULL);
    return done;
}

bool pf_seek(PfFile *f, uint64_t offset) { return move_pointer(f, offset, FILE_BEGIN); }

bool pf_seek_end(PfFile *f) { return move_pointer(f, 0, FILE_END); }

bool pf_seek_back(PfFile *f, uint32_t n) {
    LARGE_INTEGER distance;
    distance.QuadPart = -(LONGLONG)n;
    return SetFilePointerEx(handle_of(f), distance, NULL, FILE_CURRENT) != 0;
}

bool pf_size(PfFile *f, uint64_t *size) {
    DWORD high = 0;
    SetLastError(NO_ERROR);
    DWORD low = GetFileSize(handle_of(f), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    *size = ((uint64_t)high << 32) | low;
    return true;
}

bool pf_set_end(PfFile *f) { return SetEndOfFile(handle_of(f)) != 0; }

bool pf_flush(PfFile *f) { return !pf_fault_flush() && FlushFileBuffers(handle_of(f)) != 0; }

bool pf_get_times(PfFile *f, PfTimes *t) {
    FILETIME c, a, w;
    if (!GetFileTime(handle_of(f), &c, &a, &w)) return false;
    t->creation = from_filetime(c);
    t->access = from_filetime(a);
    t->write = from_filetime(w);
    return true;
}

bool pf_set_times(PfFile *f, const PfTimes *t) {
    if (pf_fault_set_times()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    FILETIME c = to_filetime(t->creation), a = to_filetime(t->access), w = to_filetime(t->write);
    return SetFileTime(handle_of(f), &c, &a, &w) != 0;
}

// The two questions leave the last error alone: a missing name is an answer, not the error to
// report.
uint32_t pf_get_attributes(const char *path) {
    DWORD saved = GetLastError();
    DWORD a = GetFileAttributesA(path);
    SetLastError(saved);
    return a;
}

bool pf_set_attributes(const char *path, uint32_t attributes) {
    return SetFileAttributesA(path, attributes) != 0;
}

bool pf_exists(const char *path) { return pf_get_attributes(path) != INVALID_FILE_ATTRIBUTES; }

// Opened for no data access, which no other opener's sharing refuses; a link is opened itself.
uint32_t pf_link_count(const char *path) {
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                           NULL);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok ? info.nNumberOfLinks : 0;
}

bool pf_delete(const char *path) { return DeleteFileA(path) != 0; }

bool pf_replace(const char *from, const char *to) {
    if (refuse_readonly(to)) return false;
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool pf_make_one_dir(const char *path) {
    if (CreateDirectoryA(path, NULL)) return true;
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool pf_remove_dir(const char *path) { return RemoveDirectoryA(path) != 0; }

bool pf_find_first(PfFind *s, const char *pattern, PfFindData *out) {
    pf_find_close(s);
    WCHAR wide[PF_MAX_PATH];
    WIN32_FIND_DATAW fd;
    if (!pfw_name_to_wide(pattern, wide, PF_MAX_PATH)) return false;
    HANDLE h = FindFirstFileW(wide, &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    s->h = (intptr_t)h;
    if (next_usable(h, &fd, out)) return true;
    pf_find_close(s);
    return false;
}

bool pf_find_next(PfFind *s, PfFindData *out) {
    WIN32_FIND_DATAW fd;
    if (s->h == -1 || !FindNextFileW((HANDLE)s->h, &fd)) return false;
    return next_usable((HANDLE)s->h, &fd, out);
}

void pf_find_close(PfFind *s) {
    if (s->h != -1) FindClose((HANDLE)s->h);
    s->h = -1;
}

uint32_t pf_tick_count() {
    uint32_t fixed;
    return pf_fault_tick_count(&fixed) ? fixed : GetTickCount();
}

bool pf_is_lead_byte(unsigned char c) { return IsDBCSLeadByte(c) != 0; }

uint32_t pf_profile_get(const char *section, const char *key, const char *def, char *out,
                        uint32_t size, const char *file) {
    if (size == 0) return 0;
    return GetPrivateProfileStringA(section, key, def, out, size, file);
}

bool pf_profile_set(const char *section, const char *key, const char *value, const char *file) {
    return WritePrivateProfileStringA(section, key, value, file) != 0;
}

// On Windows the core's names are the system's names.
bool pf_path_from_host(const char *host, char *out, size_t size) { return pf_strcpy(out, size, host); }
bool pf_path_to_host(const char *path, char *out, size_t size) { return pf_strcpy(out, size, path); }
bool pf_text_to_host(const char *sjis, char *out, size_t size) { return pf_strcpy(out, size, sjis); }
bool pf_text_from_host(const char *host, char *out, size_t size) { return pf_strcpy(out, size, host); }

// Through UTF-16, refusing best-fit look-alikes: a character must come back exactly as it was.
bool pf_text_from_utf8(const char *utf8, char *out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    int wide_len = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, NULL, 0);
    if (wide_len <= 0) return false;
    WCHAR *wide = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, (SIZE_T)wide_len * 2 * sizeof(WCHAR));
    if (!wide) return false;
    WCHAR *back = wide + wide_len;
    BOOL used_default = FALSE;
    bool ok = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, wide_len) ==
              wide_len;
    int n = ok ? WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, -1, out, (int)size, NULL,
                                     &used_default)
               : 0;
    ok = n > 0 && !used_default &&
         MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, out, -1, back, wide_len) == wide_len &&
         memcmp(back, wide, (size_t)wide_len * sizeof(WCHAR)) == 0;
    HeapFree(GetProcessHeap(), 0, wide);
    if (!ok) out[0] = '\0';
    return ok;
}

void pf_clear_error() { SetLastError(NO_ERROR); }

// The system's message in the ANSI code page, without its line end.
void pf_error_text(char *out, size_t size) {
    DWORD code = GetLastError();
    if (size == 0) return;
    out[0] = '\0';
    if (code == NO_ERROR) return;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code,
                             0, out, (DWORD)size, NULL);
    while (n > 0 && (out[n - 1] == '\r' || out[n - 1] == '\n' || out[n - 1] == ' ')) out[--n] = '\0';
    if (n == 0) snprintf(out, size, "error %lu", (unsigned long)code);
}
