// The Windows side of tests/test_cli_process.h: folders, times and running the tool through the
// wide process call.
#pragma once

#include <direct.h>
#include <sys/utime.h>
#include <wchar.h>
#include <windows.h>

inline bool make_dir(const std::string &path) { return _mkdir(path.c_str()) == 0; }

inline bool set_mtime(const std::string &path, long long t) {
    struct _utimbuf u = {(time_t)t, (time_t)t};
    return _utime(path.c_str(), &u) == 0;
}

// Names in a folder, "." and ".." left out, sorted.
inline std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..")) names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// A link is removed itself, never followed.
inline void remove_tree(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (!RemoveDirectoryA(path.c_str())) DeleteFileA(path.c_str());
        return;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        for (const std::string &n : names_in(path)) remove_tree(path + SEP + n);
        _rmdir(path.c_str());
    } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        remove(path.c_str());
    }
}

// A fresh private folder for one test.
inline std::string make_temp_dir() {
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    for (unsigned i = GetTickCount();; i++) {
        std::string d = std::string(base) + "zelko-cli-" + std::to_string(GetCurrentProcessId()) +
                        "-" + std::to_string(i);
        if (make_dir(d)) return d;
    }
}

// One argument quoted for the C runtime's command-line parser.
inline std::string quote_arg(const std::string &a) {
    std::string q = "\"";
    size_t slashes = 0;
    for (char c : a) {
        if (c == '\\') {
            slashes++;
            continue;
        }
        q.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        q += c;
    }
    q.append(2 * slashes, '\\');
    return q + "\"";
}

inline std::wstring widen(const std::string &s, UINT code_page) {
    int n = MultiByteToWideChar(code_page, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(code_page, 0, s.c_str(), -1, &w[0], (int)w.size());
    w.resize(wcslen(w.c_str()));
    return w;
}

inline std::string narrow(const std::wstring &w, UINT code_page) {
    int n = WideCharToMultiByte(code_page, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(code_page, 0, w.c_str(), -1, &s[0], (int)s.size(), nullptr, nullptr);
    s.resize(strlen(s.c_str()));
    return s;
}

// Runs `program` with `args` (text in `code_page`) through the wide process call, so that
// arguments without a form in the ANSI code page reach the program as they are; standard input
// is the text `input` (never a console).
inline CliRun run_program_in(UINT code_page, const std::string &program,
                             const std::vector<std::string> &args, const std::string &input,
                             const std::string &scratch) {
    CliRun r;
    std::string in_path = scratch + "\\stdin.txt", out_path = scratch + "\\stdout.txt",
                err_path = scratch + "\\stderr.txt";
    write_file(in_path, input);
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE in = CreateFileA(in_path.c_str(), GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, 0,
                            nullptr);
    HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             0, nullptr);
    HANDLE err = CreateFileA(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             0, nullptr);
    std::string line = quote_arg(program);
    for (const std::string &a : args) line += " " + quote_arg(a);
    std::wstring cmd = widen(line, code_page);
    STARTUPINFOW si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi;
    if (CreateProcessW(widen(program, code_page).c_str(), &cmd[0], nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &si, &pi)) {
        DWORD code = 0;
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &code);
        r.status = (int)code;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    remove(in_path.c_str());
    remove(out_path.c_str());
    remove(err_path.c_str());
    return r;
}

// Runs `program` with `args` (ANSI text); standard input is the text `input` (never a console).
inline CliRun run_program(const std::string &program, const std::vector<std::string> &args,
                          const std::string &input, const std::string &scratch) {
    return run_program_in(CP_ACP, program, args, input, scratch);
}

// The same with paths and arguments given as UTF-8, whatever the ANSI code page holds.
inline CliRun run_program_utf8(const std::string &program, const std::vector<std::string> &args,
                               const std::string &input, const std::string &scratch) {
    return run_program_in(CP_UTF8, program, args, input, scratch);
}

// Host (ANSI) text as UTF-8, and files named by UTF-8 paths through the wide calls.
inline std::string utf8_of_host(const std::string &s) { return narrow(widen(s, CP_ACP), CP_UTF8); }
inline FILE *open_utf8(const std::string &path, const char *mode) {
    return _wfopen(widen(path, CP_UTF8).c_str(), widen(mode, CP_ACP).c_str());
}
inline bool remove_utf8(const std::string &path) { return _wremove(widen(path, CP_UTF8).c_str()) == 0; }
