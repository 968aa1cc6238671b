// Containers move between systems: what the Linux build of the tool writes, the Windows build
// reads under Wine, and the reverse, Japanese names and passwords included. Both builds are
// needed; the Linux build's test drives both programs.
#include <gtest/gtest.h>

#include "tests/support/entry_writer.h"
#include "tests/test_cli_process.h"

namespace {

#ifdef _WIN32

TEST(CliInterop, RunsFromTheLinuxBuild) {
    GTEST_SKIP() << "the Linux build's test_cli_interop runs both programs";
}

#else

// Both builds read this password: UTF-8 on Linux, Shift-JIS (the literal's compiled form in
// these sources) on Windows. The same Shift-JIS bytes must give the same key.
const char *const PASSWORD_UTF8 = u8"日本語のパスワード";
const char *const PASSWORD_SJIS = "日本語のパスワード";

std::string sample(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        s[i] = (char)(seed >> 24);
    }
    return s;
}

// A Linux path as Wine shows it to a Windows program: the Linux root is drive Z:.
std::string winpath(const std::string &p) {
    std::string w = "Z:" + p;
    for (char &c : w)
        if (c == '/') c = '\\';
    return w;
}

class CliInterop : public ::testing::Test {
protected:
    std::string root, dir;

    void SetUp() override {
        if (!exists(ZELKO_OTHER_CLI))
            GTEST_SKIP() << "the Windows build of the tool is missing (" << ZELKO_OTHER_CLI
                         << "): build it first (make windows, or cmake --build on that build)";
        root = make_temp_dir();
        ASSERT_FALSE(root.empty());
        dir = root + SEP + "w";
        ASSERT_TRUE(make_dir(dir));
        ASSERT_TRUE(write_file(root + "/pw-utf8.txt", std::string(PASSWORD_UTF8) + "\n"));
        ASSERT_TRUE(write_file(root + "/pw-sjis.txt", std::string(PASSWORD_SJIS) + "\r\n"));
        // A folder with a Japanese name, a subfolder and a name whose Shift-JIS form holds 0x5C.
        ASSERT_TRUE(make_dir(at(u8"写真")));
        ASSERT_TRUE(make_dir(at(u8"写真/2010")));
        ASSERT_TRUE(write_file(at(u8"写真/表紙.jpg"), sample(5000, 1)));
        ASSERT_TRUE(write_file(at(u8"写真/2010/a.jpg"), sample(70000, 2)));
        ASSERT_TRUE(write_file(at(u8"表計算ソフト.txt"), sample(4097, 3)));
    }
    void TearDown() override {
        if (!root.empty()) remove_tree(root);
    }

    std::string at(const std::string &name) const { return dir + "/" + name; }

    // The Linux build; paths as Linux names them.
    CliRun linux_zelko(const char *command, std::vector<std::string> args) {
        args.insert(args.begin(), {command, "--password-file", root + "/pw-utf8.txt"});
        return run_program(ZELKO_CLI, args, "", root);
    }
    // The Windows build under Wine; the Linux paths in `args` are handed over as Z:\ paths.
    CliRun windows_zelko(const char *command, std::vector<std::string> args) {
        for (std::string &a : args)
            if (!a.empty() && a[0] == '/') a = winpath(a);
        args.insert(args.begin(),
                    {ZELKO_OTHER_CLI, command, "--password-file", winpath(root + "/pw-sjis.txt")});
        return run_program(ZELKO_WINE_RUN, args, "", root);
    }

    void expect_same_tree(const std::string &back) {
        for (const char *name : {u8"写真/表紙.jpg", u8"写真/2010/a.jpg", u8"表計算ソフト.txt"})
            EXPECT_EQ(read_file(back + "/" + name), read_file(at(name))) << name;
    }
};

TEST_F(CliInterop, LinuxContainersOpenOnWindows) {
    CliRun r = linux_zelko("encrypt", {"--compress", at(u8"表計算ソフト.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    r = linux_zelko("encrypt", {"--bundle", at(u8"写真")});
    ASSERT_EQ(r.status, 0) << r.err;
    r = windows_zelko("decrypt", {"-o", at("back"), at(u8"表計算ソフト.txt.zel"), at(u8"写真.zel")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    expect_same_tree(at("back"));
}

TEST_F(CliInterop, WindowsContainersOpenOnLinux) {
    CliRun r = windows_zelko("encrypt", {at(u8"表計算ソフト.txt")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = windows_zelko("encrypt", {"--bundle", "--compress", at(u8"写真")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = linux_zelko("decrypt", {"-o", at("back"), at(u8"表計算ソフト.txt.zel"), at(u8"写真.zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    expect_same_tree(at("back"));
}

// One password file handed to both builds gives one key: UTF-8 (with or without a BOM) and
// Shift-JIS are told apart by their bytes, not by the system reading them.
TEST_F(CliInterop, OnePasswordFileOpensOnBothSystems) {
    const std::string files[] = {root + "/pw-utf8.txt", root + "/pw-sjis.txt", root + "/pw-bom.txt"};
    ASSERT_TRUE(write_file(files[2], "\xEF\xBB\xBF" + std::string(PASSWORD_UTF8) + "\r\n"));
    const std::string from_linux = at(u8"表計算ソフト.txt"), from_windows = at(u8"写真/表紙.jpg");
    CliRun r = run_program(ZELKO_CLI, {"encrypt", "--password-file", files[1], from_linux}, "", root);
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(ZELKO_WINE_RUN,
                    {ZELKO_OTHER_CLI, "encrypt", "--password-file", winpath(files[0]),
                     winpath(from_windows)},
                    "", root);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        std::string back = root + "/back" + std::to_string(&file - files);
        r = run_program(ZELKO_WINE_RUN,
                        {ZELKO_OTHER_CLI, "decrypt", "--password-file", winpath(file), "-o",
                         winpath(back + "/w"), winpath(from_linux + ".zel")},
                        "", root);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(read_file(back + u8"/w/表計算ソフト.txt"), read_file(from_linux));
        r = run_program(ZELKO_CLI,
                        {"decrypt", "--password-file", file, "-o", back + "/l", from_windows + ".zel"},
                        "", root);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(back + u8"/l/表紙.jpg"), read_file(from_windows));
    }
}

// A stored name with terminal controls (written here straight with the Linux build's cipher,
// since our encryptor refuses such names) reaches the Windows tool's `list` escaped and marked
// as one that decryption refuses.
TEST_F(CliInterop, WindowsListShowsAControlNameEscaped) {
    dec::set_password(PASSWORD_SJIS);
    ASSERT_TRUE(write_file(at("t.zel"), dec::write_entry(dec::folder_entry("t")) +
                                            dec::write_entry(dec::file_entry("t\\a\x1b[31mred", "red"))));
    CliRun r = windows_zelko("list", {at("t.zel")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    // The tool's own text is Shift-JIS on Windows: the mark as its bytes.
    EXPECT_NE(r.out.find("t\\a\\x1b[31mred  [" "\x95\x9c\x8d\x86\x89\xbb\x82\xb5\x82\xc8\x82\xa2"),
              std::string::npos)
        << r.out;
}

#endif

}  // namespace
