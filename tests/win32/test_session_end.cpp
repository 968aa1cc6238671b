// Zelko.exe as a separate process under Wine, ended by a logoff that does not wait for it (the
// session sends WM_ENDSESSION although the program asked it to wait) in the middle of a job: the
// process ends at once and leaves no temporary file behind.
#include "tests/win32/mainwnd_harness.h"

namespace {

const char PASSWORD[] = "end of session password";

struct FoundWindow {
    DWORD pid;
    HWND found;
};

// Stops the enumeration by returning FALSE at the first visible window of class NORMAL0 that
// belongs to the started process.
BOOL CALLBACK match_main_window(HWND w, LPARAM arg) {
    auto *f = reinterpret_cast<FoundWindow *>(arg);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (pid == f->pid && !strcmp(cls, "NORMAL0") && IsWindowVisible(w)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// Lists the names of files in the folder that match the temporary pattern; the list is empty when
// none match.
std::vector<std::string> temporaries(const std::string &folder) {
    std::vector<std::string> found;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*~zelko-partial-*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return found;
    do found.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return found;
}

TEST(SessionEnd, AForcedLogoffDuringAJobRemovesTheTemporaryAndEnds) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string built = build_dir() + "Zelko.exe";
    ASSERT_TRUE(CopyFileA(built.c_str(), dir.at("Zelko.exe").c_str(), FALSE)) << built;
    ASSERT_TRUE(write_file(dir.at("zelko.ini"), "[system]\r\n"));
    // 64 blocks of 1 MiB make a 64 MiB input, so the job is still running when its temporary file
    // appears.
    std::string block(1 << 20, 'q'), big;
    for (int i = 0; i < 64; i++) big += block;
    ASSERT_TRUE(write_file(dir.at("big.bin"), big));

    std::string line = "\"" + dir.at("Zelko.exe") + "\" \"" + dir.at("big.bin") + "\"";
    // CreateProcessA may write into the command line, so it gets a writable copy that ends in a
    // NUL.
    std::vector<char> cmd(line.begin(), line.end());
    cmd.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Runs the copied program with the temporary folder as its current directory, next to the
    // zelko.ini and big.bin written there.
    ASSERT_TRUE(CreateProcessA(NULL, cmd.data(), NULL, NULL, FALSE, 0, NULL, dir.path(), &si, &pi));
    FoundWindow f{pi.dwProcessId, NULL};
    wait_until([&] {
        EnumWindows(match_main_window, reinterpret_cast<LPARAM>(&f));
        return f.found != NULL;
    }, 30000);
    HWND main = f.found;
    EXPECT_TRUE(main);
    DWORD code = 12345;
    bool temporary_seen = false;
    if (main) {
        SendMessageA(GetDlgItem(main, ID_PASS1), WM_SETTEXT, 0, (LPARAM)PASSWORD);
        SendMessageA(GetDlgItem(main, ID_PASS2), WM_SETTEXT, 0, (LPARAM)PASSWORD);
        // Posted, not sent: a sent click would only return when the handler did, which could be
        // after the whole job.
        PostMessageA(GetDlgItem(main, ID_ENCRYPT), BM_CLICK, 0, 0);
        temporary_seen = wait_until([&] { return !temporaries(dir.path()).empty(); }, 30000);
        DWORD_PTR r;
        // wParam TRUE with ENDSESSION_LOGOFF tells the window the session is ending. The timeout
        // keeps a window that never answers from stalling the test for good.
        SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &r);
        // The exit code is only read if the process ends within 30 s; otherwise it stays 12345 and
        // the exit-code check fails.
        if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &code);
    }
    // A process that is still running is ended with code 99, so it cannot outlive the test.
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    EXPECT_TRUE(temporary_seen);
    EXPECT_EQ(code, 1u) << "the process did not end by itself";
    std::vector<std::string> left = temporaries(dir.path());
    // The message is only built when the list is not empty, so left[0] exists whenever it is read.
    EXPECT_TRUE(left.empty()) << left[0];
    // No finished output may exist, and the input has to be left in place.
    EXPECT_EQ(GetFileAttributesA(dir.at("big.bin.zel").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA(dir.at("big.bin").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
