// Zelko.exe as a separate process under Wine: started with a file on its command line, driven
// through its window from this test (found by its class), photographed, and closed.
#include "tests/win32/mainwnd_harness.h"
#include "tests/win32/version_resource.h"
#include "version.h"

namespace {

const char PASSWORD[] = "end to end password";

struct FoundWindow {
    DWORD pid;
    const char *cls, *title;
    HWND found;
};

BOOL CALLBACK match_window(HWND w, LPARAM arg) {
    auto *f = reinterpret_cast<FoundWindow *>(arg);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64] = {}, title[128] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);   // a caption: readable across processes
    if (pid == f->pid && !strcmp(cls, f->cls) && !strcmp(title, f->title) && IsWindowVisible(w)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// A control's text in another process: WM_GETTEXT is carried across.
std::string remote_text(HWND w) {
    char buf[512] = {};
    DWORD_PTR r;
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof buf, (LPARAM)buf, SMTO_BLOCK, 10000, &r);
    return buf;
}

class ZelkoProcess : public ::testing::Test {
protected:
    TempDir dir;
    PROCESS_INFORMATION pi = {};

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        std::string built = build_dir() + "Zelko.exe";
        ASSERT_NE(GetFileAttributesA(built.c_str()), INVALID_FILE_ATTRIBUTES)
            << built << " is missing: build the target Zelko first";
        // A copy of its own, so that its settings file and its folder are this test's.
        ASSERT_TRUE(CopyFileA(built.c_str(), dir.at("Zelko.exe").c_str(), FALSE));
    }

    void TearDown() override {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }

    void launch(const std::string &args) {
        launch_as("\"" + dir.at("Zelko.exe") + "\" " + args);
    }

    // Starts the copy in its folder with exactly `line` as its command line, as a prompt in
    // that folder does for a bare name.
    void launch_as(const std::string &line) {
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back(0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        ASSERT_TRUE(CreateProcessA(dir.at("Zelko.exe").c_str(), buf.data(), NULL, NULL, FALSE, 0,
                                   NULL, dir.path(), &si, &pi));
    }

    HWND find(const char *cls, const char *title, int ms = 30000) {
        FoundWindow f{pi.dwProcessId, cls, title, NULL};
        wait_until([&] {
            EnumWindows(match_window, reinterpret_cast<LPARAM>(&f));
            return f.found != NULL;
        }, ms);
        return f.found;
    }

    DWORD wait_exit() {
        DWORD code = 12345;
        if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }

    std::string ini(const char *section, const char *key) {
        char buf[64] = {};
        GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf,
                                 dir.at("zelko.ini").c_str());
        return buf;
    }
};

TEST_F(ZelkoProcess, EncryptsAFileFromItsCommandLineThenDecryptsAndQuits) {
    std::string original = random_bytes(300000, 11);
    ASSERT_TRUE(write_file(dir.at("report.doc"), original));
    ASSERT_TRUE(write_file(dir.at("zelko.ini"), "[system]\r\n"));
    BoxWatcher none;   // this process shows no boxes; the program's own boxes are its own

    launch("\"" + dir.at("report.doc") + "\"");
    HWND main = find("NORMAL0", "Zelko ver.1.95");
    ASSERT_TRUE(main);
    HWND status = GetDlgItem(main, ID_STATUS);
    EXPECT_EQ(remote_text(status), "report.doc");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, ID_ENCRYPT)));
    SendMessageA(GetDlgItem(main, ID_PASS1), WM_SETTEXT, 0, (LPARAM)PASSWORD);
    SendMessageA(GetDlgItem(main, ID_PASS2), WM_SETTEXT, 0, (LPARAM)PASSWORD);
    PostMessageA(GetDlgItem(main, ID_ENCRYPT), BM_CLICK, 0, 0);
    EXPECT_TRUE(wait_until(
        [&] { return remote_text(status) == "    1個のファイルを暗号化しました。"; }))
        << remote_text(status);
    EXPECT_NE(GetFileAttributesA(dir.at("report.doc.zel").c_str()), INVALID_FILE_ATTRIBUTES);
    std::string hash = ini("system", "hash");
    EXPECT_EQ(hash.size(), 8u);
    std::string shot = screenshot(main, "mainwnd");
    EXPECT_NE(GetFileAttributesA(shot.c_str()), INVALID_FILE_ATTRIBUTES) << shot;

    // The settings window, photographed and cancelled.
    PostMessageA(GetDlgItem(main, ID_SETTINGS), BM_CLICK, 0, 0);
    HWND settings = find("NORMALDLG", "動作設定");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(wait_until([&] { return !IsWindowEnabled(main); }));   // modal
    wait_ms(500);
    shot = screenshot(settings, "settings");
    EXPECT_NE(GetFileAttributesA(shot.c_str()), INVALID_FILE_ATTRIBUTES) << shot;
    PostMessageA(GetDlgItem(settings, ID_INI_CANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(wait_until([&] { return !IsWindow(settings); }));
    EXPECT_TRUE(wait_until([&] { return IsWindowEnabled(main) != FALSE; }));

    // The close box: the position is stored and the process ends with 0.
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(wait_exit(), 0u);
    EXPECT_EQ(ini("windowplace", "xposition"), "300");
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    pi = {};

    // Second start, as the file association does it: the encrypted file alone, quoted. With
    // quitting after a job set, Enter decrypts and the program ends by itself.
    ASSERT_TRUE(DeleteFileA(dir.at("report.doc").c_str()));
    ASSERT_TRUE(write_file(dir.at("zelko.ini"), "[system]\r\nendflag=1\r\nhash=" + hash + "\r\n"));
    launch("\"" + dir.at("report.doc.zel") + "\"");
    main = find("NORMAL0", "Zelko ver.1.95");
    ASSERT_TRUE(main);
    EXPECT_EQ(remote_text(GetDlgItem(main, ID_STATUS)), "report.doc.zel");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, ID_ENCRYPT)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, ID_PASS2)));
    screenshot(main, "mainwnd-decryption-mode");
    HWND pass = GetDlgItem(main, ID_PASS1);
    SendMessageA(pass, WM_SETTEXT, 0, (LPARAM)PASSWORD);
    PostMessageA(pass, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageA(pass, WM_KEYUP, VK_RETURN, 0xC01C0001);
    EXPECT_EQ(wait_exit(), 0u);
    std::string restored;
    EXPECT_TRUE(read_file(dir.at("report.doc"), &restored));
    EXPECT_TRUE(restored == original);
    EXPECT_TRUE(none.seen().empty());
}

// Started by a bare name in its own folder, the program still knows its full path: it reads the
// settings file beside it (exe output here) and heads the .exe output with its stub image.
TEST_F(ZelkoProcess, StartedByBareNameFindsItsSettingsAndStub) {
    std::string original = random_bytes(5000, 12);
    ASSERT_TRUE(write_file(dir.at("memo.txt"), original));
    ASSERT_TRUE(write_file(dir.at("zelko.ini"), "[system]\r\nextflag=3\r\n"));
    for (const char *name : {"zelko", "Zelko.exe"}) {
        SCOPED_TRACE(name);
        DeleteFileA(dir.at("memo.txt.exe").c_str());
        launch_as(std::string(name) + " \"" + dir.at("memo.txt") + "\"");
        HWND main = find("NORMAL0", "Zelko ver.1.95");
        ASSERT_TRUE(main);
        SendMessageA(GetDlgItem(main, ID_PASS1), WM_SETTEXT, 0, (LPARAM)PASSWORD);
        SendMessageA(GetDlgItem(main, ID_PASS2), WM_SETTEXT, 0, (LPARAM)PASSWORD);
        PostMessageA(GetDlgItem(main, ID_ENCRYPT), BM_CLICK, 0, 0);
        HWND status = GetDlgItem(main, ID_STATUS);
        EXPECT_TRUE(wait_until(
            [&] { return remote_text(status) == "    1個のファイルを暗号化しました。"; }))
            << remote_text(status);
        PostMessageA(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(wait_exit(), 0u);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        pi = {};
        // The window's place went to the settings file beside the program.
        EXPECT_EQ(ini("windowplace", "xposition"), "300");
        std::string exe, stub;
        ASSERT_TRUE(read_file(dir.at("memo.txt.exe"), &exe));
        ASSERT_TRUE(read_file(build_dir() + "stub\\zelkostub.exe", &stub));
        ASSERT_GT(exe.size(), stub.size());
        EXPECT_TRUE(exe.compare(0, stub.size(), stub) == 0) << "the output lacks the stub image";
    }
}

TEST_F(ZelkoProcess, CarriesBothIconGroupsAndItsVersion) {
    HMODULE m = LoadLibraryExA(dir.at("Zelko.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(m);
    EXPECT_TRUE(FindResourceA(m, "A", (LPCSTR)RT_GROUP_ICON));
    EXPECT_TRUE(FindResourceA(m, "B", (LPCSTR)RT_GROUP_ICON));
    EXPECT_TRUE(FindResourceA(m, MAKEINTRESOURCEA(1), (LPCSTR)RT_MANIFEST));
    // The association's icon location names index 1: the second group, "B".
    EXPECT_EQ(ExtractIconExA(dir.at("Zelko.exe").c_str(), -1, NULL, NULL, 0), 2u);
    FreeLibrary(m);
    // The build's version, as Explorer's properties show it.
    VersionResource v = read_version_resource(dir.at("Zelko.exe"));
    EXPECT_BUILD_VERSION(v, "Zelko.exe");
}

}  // namespace
