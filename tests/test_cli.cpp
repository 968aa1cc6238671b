// The command-line tool run as a process: round trips under its options, exit statuses,
// passwords, name conflicts, erase, bundles, list and digest, on Linux and under Wine.
#include <gtest/gtest.h>

#include "tests/support/entry_writer.h"
#include "tests/support/links.h"
#include "tests/test_cli_process.h"
#include "version.h"

namespace {

// Deterministic sample bytes: random-looking, or a repeated phrase that compresses well.
std::string sample(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        s[i] = (char)(seed >> 24);
    }
    return s;
}

std::string phrase(size_t n) {
    std::string s;
    while (s.size() < n) s += "the same words again and again; ";
    return s.substr(0, n);
}

bool contains(const std::string &hay, const std::string &needle) {
    return hay.find(needle) != std::string::npos;
}

const long long OLD_TIME = 981173045;   // 2001-02-03, far from the time of the test

class Cli : public ::testing::Test {
protected:
    std::string root, dir;   // root keeps the password files and the runner's scratch files

    void SetUp() override {
        root = make_temp_dir();
        ASSERT_FALSE(root.empty());
        dir = root + SEP + "w";
        ASSERT_TRUE(make_dir(dir));
        ASSERT_TRUE(write_file(pw(), "correct horse\n"));
        ASSERT_TRUE(write_file(root + SEP + "bad.txt", "wrong horse\n"));
    }
    void TearDown() override { remove_tree(root); }

    std::string at(const std::string &name) const { return dir + SEP + name; }
    std::string pw() const { return root + SEP + "pw.txt"; }
    std::string bad() const { return root + SEP + "bad.txt"; }

    CliRun zelko(const std::vector<std::string> &args, const std::string &input = "") {
        return run_program(ZELKO_CLI, args, input, root);
    }
    CliRun encrypt(std::vector<std::string> args) {
        args.insert(args.begin(), {"encrypt", "--password-file", pw()});
        return zelko(args);
    }
    CliRun decrypt(std::vector<std::string> args, const std::string &password_file = "") {
        args.insert(args.begin(), {"decrypt", "--password-file", password_file.empty() ? pw()
                                                                                   : password_file});
        return zelko(args);
    }
};

TEST_F(Cli, RoundTripsUnderEachOutputOption) {
    struct Case {
        std::vector<std::string> options;
        const char *ext;
        size_t size;
        bool compressible, keep_times, quiet;
    } cases[] = {
        {{}, ".zel", 5000, false, false, false},
        {{"--compress"}, ".zel", 70000, true, false, false},
        {{"--format", "bmp"}, ".bmp", 4096, false, false, false},
        {{"--format=zel", "--keep-times"}, ".zel", 31, false, true, false},
        {{"--compress", "-q"}, ".zel", 0, true, false, true},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case &c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        std::string sub = at("c" + std::to_string(i)), src = sub + SEP + "report.doc";
        std::string data = c.compressible ? phrase(c.size) : sample(c.size, (unsigned)i);
        ASSERT_TRUE(make_dir(sub));
        ASSERT_TRUE(write_file(src, data));
        ASSERT_TRUE(set_mtime(src, OLD_TIME));

        std::vector<std::string> args = c.options;
        args.push_back(src);
        CliRun r = encrypt(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string out = src + c.ext;
        std::string enc = read_file(out);
        ASSERT_TRUE(exists(out));
        EXPECT_EQ(read_file(src), data);   // the source stays without --wipe
        EXPECT_GE(enc.size(), 128u);       // random, header, attribute and name blocks at least
        if (c.compressible && c.size > 0) {
            EXPECT_LT(enc.size(), data.size() / 4);
        } else if (c.size > 0) {
            EXPECT_FALSE(contains(enc, data.substr(0, 16)));
        }
        if (c.quiet) {
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_TRUE(contains(r.out, src + ": " + HOST("1個のファイルを暗号化しました。")))
                << r.out;
        }
        if (c.keep_times) {
            EXPECT_EQ(mtime_of(out), OLD_TIME);
        } else {
            EXPECT_NE(mtime_of(out), OLD_TIME);
        }

        std::string back = sub + SEP + "back";
        r = decrypt({"-o", back, out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(back + SEP + "report.doc"), data);
        EXPECT_EQ(mtime_of(back + SEP + "report.doc"), OLD_TIME);   // times travel inside
    }
}

TEST_F(Cli, RandomNameIsSevenBase36Characters) {
    std::string data = sample(1000, 7);
    ASSERT_TRUE(write_file(at("report.doc"), data));
    CliRun r = encrypt({"--random-name", at("report.doc")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names = names_in(dir);
    ASSERT_EQ(names.size(), 2u);
    std::string made = names[0] == "report.doc" ? names[1] : names[0];
    ASSERT_EQ(made.size(), 11u) << made;
    EXPECT_EQ(made.substr(7), ".zel");
    for (size_t i = 0; i < 7; i++)
        EXPECT_TRUE((made[i] >= '0' && made[i] <= '9') || (made[i] >= 'a' && made[i] <= 'z'));
    // The stored name is still the source's.
    r = decrypt({"-o", at("back"), at(made)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("back") + SEP + "report.doc"), data);
}

TEST_F(Cli, WipeRemovesTheSourceAfterEncryptionAndTheContainerAfterDecryption) {
    std::string data = sample(9000, 3);
    ASSERT_TRUE(write_file(at("a.bin"), data));
    CliRun r = encrypt({"--wipe", "--passes", "2", at("a.bin")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists(at("a.bin")));
    ASSERT_TRUE(exists(at("a.bin.zel")));
    r = decrypt({"--wipe", at("a.bin.zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists(at("a.bin.zel")));
    EXPECT_EQ(read_file(at("a.bin")), data);
}

// With no terminal to confirm the wipe of a read-only source, the source stays: the run says so
// and why, and does not end as a success.
TEST_F(Cli, ReadOnlySourceKeptByWipeFailsTheRun) {
    std::string data = sample(3000, 5);
    ASSERT_TRUE(write_file(at("ro.bin"), data));
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesA(at("ro.bin").c_str(), FILE_ATTRIBUTE_READONLY));
#else
    ASSERT_EQ(chmod(at("ro.bin").c_str(), 0444), 0);
#endif
    CliRun r = encrypt({"--wipe", at("ro.bin")});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(read_file(at("ro.bin")), data);
    EXPECT_TRUE(exists(at("ro.bin.zel")));
    EXPECT_TRUE(contains(r.err, HOST("読み込み専用ファイルですが、消去してもよいですか"))) << r.err;
    EXPECT_TRUE(contains(r.err, HOST("端末がないため「いいえ」として続けます"))) << r.err;
    EXPECT_TRUE(contains(r.err, HOST("1個のファイルを消去できなかったため残しました"))) << r.err;
}

TEST_F(Cli, WrongPasswordSaysSoAndWritesNothing) {
    ASSERT_TRUE(write_file(at("a.txt"), "secret text"));
    ASSERT_EQ(encrypt({"--compress", at("a.txt")}).status, 0);
    CliRun r = decrypt({"-o", at("out"), at("a.txt.zel")}, bad());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, HOST("ﾊﾟｽﾜｰﾄﾞが違うか,Zelkoのﾌｧｲﾙでないか,ﾌｧｲﾙが壊れているのでは？")))
        << r.out;
    EXPECT_TRUE(names_in(at("out")).empty());

    std::vector<std::string> before = names_in(dir);
    r = zelko({"list", "--password-file", bad(), at("a.txt.zel")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, HOST("ﾊﾟｽﾜｰﾄﾞが違うか"))) << r.err;
    EXPECT_EQ(names_in(dir), before);
}

TEST_F(Cli, ConflictsFollowTheOptionsAndStopWithoutATerminal) {
    ASSERT_TRUE(write_file(at("report.doc"), "first"));
    ASSERT_EQ(encrypt({at("report.doc")}).status, 0);
    std::string first_container = read_file(at("report.doc.zel"));
    ASSERT_TRUE(write_file(at("report.doc"), "second"));

    // Encrypting again: stop (no terminal to ask), which ends the whole run; then another
    // name, then overwrite.
    ASSERT_TRUE(write_file(at("other.txt"), "other"));
    CliRun r = encrypt({at("report.doc"), at("other.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, HOST("同名のファイルが既に存在します"))) << r.err;
    EXPECT_EQ(read_file(at("report.doc.zel")), first_container);
    EXPECT_TRUE(contains(r.out, at("other.txt") + ": " + HOST("処理を中止しました。"))) << r.out;
    EXPECT_FALSE(exists(at("other.txt.zel")));
    r = encrypt({"--rename", at("report.doc")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("report.doc.zel")), first_container);
    EXPECT_TRUE(exists(at("report.doc(1).zel")));
    r = encrypt({"--overwrite", at("report.doc")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(at("report.doc.zel")), first_container);

    // Decrypting beside the source, which now differs from what the container holds.
    ASSERT_TRUE(write_file(at("report.doc"), "third"));
    r = decrypt({at("report.doc.zel")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(at("report.doc")), "third");
    r = decrypt({"--rename", at("report.doc.zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("report(1).doc")), "second");
    EXPECT_EQ(read_file(at("report.doc")), "third");
    r = decrypt({"--overwrite", at("report.doc.zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("report.doc")), "second");
}

TEST_F(Cli, EraseRemovesFilesAndEmptiedFolders) {
    ASSERT_TRUE(write_file(at("one.txt"), sample(5000, 1)));
    ASSERT_TRUE(make_dir(at("tree")));
    ASSERT_TRUE(make_dir(at("tree") + SEP + "sub"));
    ASSERT_TRUE(write_file(at("tree") + SEP + "sub" + SEP + "two.txt", "two"));
    CliRun r = zelko({"erase", at("one.txt"), at("tree")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(names_in(dir).empty());
    EXPECT_TRUE(contains(r.out, HOST("2個のファイルを消去しました。"))) << r.out;

    r = zelko({"erase", at("missing.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, at("missing.txt") + ": " + HOST("ファイルオープンに失敗"))) << r.out;
}

TEST_F(Cli, BundleKeepsTheTreeAndListShowsItWithoutWriting) {
    std::string photos = at("photos"), y2010 = photos + SEP + "2010";
    ASSERT_TRUE(make_dir(photos));
    ASSERT_TRUE(make_dir(y2010));
    std::string a = sample(3000, 11), b = phrase(20000), notes = "notes";
    ASSERT_TRUE(write_file(y2010 + SEP + "a.jpg", a));
    ASSERT_TRUE(write_file(photos + SEP + "b.jpg", b));
    ASSERT_TRUE(write_file(at("notes.txt"), notes));
    ASSERT_TRUE(set_mtime(at("notes.txt"), OLD_TIME));

    CliRun r = encrypt({"--bundle", "--compress", photos, at("notes.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(exists(at("photos.zel")));
    EXPECT_TRUE(contains(r.out, at("photos.zel") + ": " + HOST("3個のファイルを暗号化しました。")))
        << r.out;

    std::vector<std::string> before = names_in(dir);
    r = zelko({"list", "--password-file", pw(), at("photos.zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_in(dir), before);
    std::string sub = "photos" + SEP + "2010";
    EXPECT_TRUE(contains(r.out, HOST("フォルダ"))) << r.out;
    EXPECT_TRUE(contains(r.out, "  " + sub + EOL)) << r.out;
    EXPECT_TRUE(contains(r.out, "3000  ")) << r.out;
    EXPECT_TRUE(contains(r.out, sub + SEP + "a.jpg" + EOL)) << r.out;
    EXPECT_TRUE(contains(r.out, "photos" + SEP + "b.jpg" + EOL)) << r.out;
    EXPECT_TRUE(contains(r.out, "notes.txt" + EOL)) << r.out;
    EXPECT_TRUE(contains(r.out, "2001-02-0")) << r.out;   // local time of OLD_TIME
    EXPECT_TRUE(contains(r.out, HOST("3個のファイル、2個のフォルダ"))) << r.out;

    r = decrypt({"-o", at("back"), at("photos.zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("back") + SEP + sub + SEP + "a.jpg"), a);
    EXPECT_EQ(read_file(at("back") + SEP + "photos" + SEP + "b.jpg"), b);
    EXPECT_EQ(read_file(at("back") + SEP + "notes.txt"), notes);
}

TEST_F(Cli, BundleMembersMustLieBelowTheFirstItemsFolder) {
    ASSERT_TRUE(make_dir(at("x")));
    ASSERT_TRUE(write_file(at("x") + SEP + "a.txt", "a"));
    ASSERT_TRUE(write_file(at("b.txt"), "b"));
    CliRun r = encrypt({"--bundle", at("x") + SEP + "a.txt", at("b.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(exists(at("x") + SEP + "a.txt.zel"));
}

TEST_F(Cli, FolderOutputsKeepTheirPlacesBelowTheOutputFolder) {
    std::string photos = at("photos"), y2010 = photos + SEP + "2010";
    ASSERT_TRUE(make_dir(photos));
    ASSERT_TRUE(make_dir(y2010));
    ASSERT_TRUE(write_file(photos + SEP + "b.jpg", "bbb"));
    ASSERT_TRUE(write_file(y2010 + SEP + "a.jpg", "aaa"));
    CliRun r = encrypt({"-o", at("enc"), photos});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, photos + ": " + HOST("2個のファイルを暗号化しました。"))) << r.out;
    std::string enc = at("enc") + SEP + "photos";
    EXPECT_TRUE(exists(enc + SEP + "b.jpg.zel"));
    EXPECT_TRUE(exists(enc + SEP + "2010" + SEP + "a.jpg.zel"));
    EXPECT_EQ(names_in(photos), (std::vector<std::string>{"2010", "b.jpg"}));   // sources kept

    // "." and ".." in a path are taken as the shell takes them.
    r = decrypt({"--output-dir", at("dec"), at("x") + SEP + ".." + SEP + "enc" + SEP + "." + SEP +
                                                "photos"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("dec") + SEP + "photos" + SEP + "b.jpg"), "bbb");
    EXPECT_EQ(read_file(at("dec") + SEP + "photos" + SEP + "2010" + SEP + "a.jpg"), "aaa");
}

TEST_F(Cli, DigestIsTheKeyFilePassword) {
    ASSERT_TRUE(write_file(at("abc.key"), "abc"));
    // SHA-256("abc") from FIPS 180-2, each word's bytes reversed, Base64 without its padding.
    const std::string text = "vxZ4uurPAY/eQEFBIyKuXaNhA7CceheWYf8QtK0VAPI";
    CliRun r = zelko({"digest", at("abc.key")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, text + EOL);

    // A key file and its digest typed as a password are the same password.
    ASSERT_TRUE(write_file(at("doc.txt"), "keyed"));
    r = zelko({"encrypt", "--key-file", at("abc.key"), at("doc.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(write_file(root + SEP + "digest.txt", text + "\r\n"));
    r = decrypt({"-o", at("back"), at("doc.txt.zel")}, root + SEP + "digest.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("back") + SEP + "doc.txt"), "keyed");

    r = zelko({"digest", at("no-such.key")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, HOST("エラーが発生しました"))) << r.err;
}

TEST_F(Cli, PasswordsFollowTheLengthRulesInShiftJisBytes) {
    struct Case {
        std::string password;
        int status;
        const char *message;
    } cases[] = {
        {"1234567", 2, HOST("半角8文字以上のパスワードを入力してください")},
        {"12345678", 0, nullptr},
        {std::string(64, 'a'), 0, nullptr},
        {std::string(65, 'a'), 2, HOST("半角64文字以下のパスワードを入力してください")},
        {"", 2, HOST("パスワードを入力してから処理を行って下さい")},
        // Four full-width characters are 8 Shift-JIS bytes (12 in UTF-8); three are 6.
        {HOST("あいうえ"), 0, nullptr},
        {HOST("あいう"), 2, HOST("半角8文字以上")},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        SCOPED_TRACE("case " + std::to_string(i));
        std::string file = at("f" + std::to_string(i)), pwfile = root + SEP + "p.txt";
        ASSERT_TRUE(write_file(file, "x"));
        ASSERT_TRUE(write_file(pwfile, cases[i].password + "\n"));
        CliRun r = zelko({"encrypt", "--password-file", pwfile, file});
        EXPECT_EQ(r.status, cases[i].status) << r.err;
        EXPECT_EQ(exists(file + ".zel"), cases[i].status == 0);
        if (cases[i].message) {
            EXPECT_TRUE(contains(r.err, cases[i].message)) << r.err;
        }
    }
}

// One Japanese password written three ways. Text that is valid UTF-8 (a BOM or not) is UTF-8,
// anything else is Shift-JIS, on every system; the bytes are spelled out so that the sources'
// own encoding plays no part.
const char *const PASSWORD_UTF8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x91"
                                  "\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\xBC\xE3\x83\x89";
const char *const PASSWORD_SJIS = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x70\x83\x58\x83\x8F\x81\x5B"
                                  "\x83\x68";

TEST_F(Cli, PasswordFileIsUtf8OrShiftJisAlikeOnEverySystem) {
    ASSERT_TRUE(write_file(at("doc.txt"), "same key"));
    ASSERT_TRUE(write_file(root + SEP + "utf8.txt", std::string(PASSWORD_UTF8) + "\n"));
    ASSERT_TRUE(write_file(root + SEP + "bom.txt", "\xEF\xBB\xBF" + std::string(PASSWORD_UTF8)));
    ASSERT_TRUE(write_file(root + SEP + "sjis.txt", std::string(PASSWORD_SJIS) + "\r\n"));
    CliRun r = zelko({"encrypt", "--password-file", root + SEP + "utf8.txt", at("doc.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *file : {"utf8.txt", "bom.txt", "sjis.txt"}) {
        SCOPED_TRACE(file);
        std::string back = at(std::string("back-") + file);
        r = decrypt({"-o", back, at("doc.txt.zel")}, root + SEP + file);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(read_file(back + SEP + "doc.txt"), "same key");
    }
}

TEST_F(Cli, PasswordFileThatCouldMisleadIsRefused) {
    ASSERT_TRUE(write_file(at("doc.txt"), "x"));
    // A NUL would cut the password short: "12345678" would then open the container.
    std::string pwfile = root + SEP + "zero.txt";
    ASSERT_TRUE(write_file(pwfile, std::string("12345678\0ABCDEFGH\n", 18)));
    CliRun r = zelko({"encrypt", "--password-file", pwfile, at("doc.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "NUL")) << r.err;
    EXPECT_FALSE(exists(at("doc.txt.zel")));
    // A BOM promises UTF-8: what follows it must be UTF-8.
    ASSERT_TRUE(write_file(pwfile, "\xEF\xBB\xBF" + std::string(PASSWORD_SJIS)));
    r = zelko({"encrypt", "--password-file", pwfile, at("doc.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(exists(at("doc.txt.zel")));
    // A named pipe nobody writes to would block the read forever, a device gives nothing or
    // blocks too; a folder is no file either.
#ifdef _WIN32
    const std::vector<std::string> not_files = {"NUL", root + SEP + "nul.txt", dir};
#else
    std::string fifo = root + SEP + "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> not_files = {fifo, "/dev/null", dir};
#endif
    for (const std::string &bad_file : not_files) {
        r = zelko({"encrypt", "--password-file", bad_file, at("doc.txt")});
        EXPECT_EQ(r.status, 2) << bad_file;
        EXPECT_TRUE(contains(r.err, HOST("パスワードファイルを読めません"))) << r.err;
    }
    EXPECT_FALSE(exists(at("doc.txt.zel")));
}

TEST_F(Cli, BadUsageExitsWithTwoBeforeTouchingAnything) {
    std::string f = at("f.txt");
    ASSERT_TRUE(write_file(f, "f"));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", f},
        {"encrypt"},
        {"encrypt", "--password-file", pw(), "--passes", "10", f},
        {"encrypt", "--password-file", pw(), "--format", "gif", f},
        {"encrypt", "--password-file", pw(), "--threads", "0", f},
        {"encrypt", "--password-file", pw(), "--threads", "65", f},
        {"decrypt", "--password-file", pw(), "--threads", "04", f},
        {"decrypt", "--password-file", pw(), "--threads", "2x", f},
        {"erase", "--threads", "2", f},
        {"encrypt", "--password-file", pw(), "--bogus", f},
        {"encrypt", "--password-file", pw(), "--overwrite", "--rename", f},
        {"encrypt", "--password-file", pw(), "--key-file", f, f},
        {"encrypt", "--password-file", pw(), "--output-dir", f, f},   // not a folder
        {"erase", "--compress", f},
        {"digest", f, f},
        {"list", "--password-file"},
        {"encrypt", f},   // no password source and no terminal to ask on
        {"encrypt", "--password-file", pw(), "--format", "exe", "--stub", f, f},   // no stub in it
#ifndef _WIN32
        {"encrypt", "--password-file", pw(), "--format", "exe", f},   // no Zelko.exe beside it
#endif
    };
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE("case " + std::to_string(i));
        CliRun r = zelko(cases[i]);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"f.txt"});
    }
    CliRun r = zelko({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "--password-file"));
    for (const char *n : {"1", "64"}) {   // the ends of the thread count's range are taken
        r = zelko({"encrypt", "--password-file", pw(), "--overwrite", "--threads", n, f});
        EXPECT_EQ(r.status, 0) << n << ": " << r.err;
    }
}

TEST_F(Cli, VersionIsTheBuildsVersion) {
    for (const char *flag : {"--version", "-V"}) {
        CliRun r = zelko({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.out, std::string("zelko ") + ZELKO_VERSION + EOL) << flag;
        EXPECT_EQ(r.err, "") << flag;
    }
}

// The program file that carries the stub image: on Windows the tool itself, which its build
// makes the way Zelko.exe is made; on Linux the Windows build's Zelko.exe, named by --stub.
#ifdef _WIN32
const char *const STUB_CARRIER = ZELKO_CLI;
#else
const char *const STUB_CARRIER = ZELKO_STUB_SOURCE;
#endif

TEST_F(Cli, ExeOutputIsTheStubImageFollowedByAContainer) {
#ifndef _WIN32
    if (!exists(STUB_CARRIER))
        GTEST_SKIP() << "the Windows build's Zelko.exe is missing (" << STUB_CARRIER
                     << "): build it first (make windows)";
#endif
    // The carrier ends in the stub image, its length (32 bits, little-endian), "ZELKSTUB".
    std::string program = read_file(STUB_CARRIER);
    ASSERT_GE(program.size(), 12u);
    ASSERT_EQ(program.substr(program.size() - 8), "ZELKSTUB") << STUB_CARRIER;
    const unsigned char *t = (const unsigned char *)program.data() + program.size() - 12;
    size_t length = t[0] | (size_t)t[1] << 8 | (size_t)t[2] << 16 | (size_t)t[3] << 24;
    ASSERT_LE(length + 12, program.size());
    std::string stub = program.substr(program.size() - 12 - length, length);
    ASSERT_EQ(stub.substr(0, 2), "MZ");   // a program of its own, not the carrier's tail

    std::string data = sample(3000, 9);
    ASSERT_TRUE(write_file(at("report.doc"), data));
#ifdef _WIN32
    CliRun r = encrypt({"--format", "exe", at("report.doc")});
#else
    CliRun r = encrypt({"--format", "exe", "--stub", STUB_CARRIER, at("report.doc")});
#endif
    ASSERT_EQ(r.status, 0) << r.err;
    std::string exe = read_file(at("report.doc.exe"));
    ASSERT_GT(exe.size(), length);
    EXPECT_EQ(exe.substr(0, length), stub);
    ASSERT_TRUE(write_file(at("payload.zel"), exe.substr(length)));
    r = decrypt({"-o", at("back"), at("payload.zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("back") + SEP + "report.doc"), data);
}

TEST_F(Cli, JapaneseNamesRoundTrip) {
    // 表 and ソ end in the byte 0x5C in Shift-JIS, the separator's code.
    std::string name = HOST("表計算ソフト.txt"), data = sample(777, 5);
    ASSERT_TRUE(write_file(at(name), data));
    CliRun r = encrypt({"--compress", at(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(exists(at(name + ".zel")));
    r = zelko({"list", "--password-file", pw(), at(name + ".zel")});
    EXPECT_TRUE(contains(r.out, "  " + name + EOL)) << r.out;
    r = decrypt({"-o", at("back"), at(name + ".zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(at("back") + SEP + name), data);
}

// Links are never followed by erase, encrypt --wipe, bundles or decrypt. A link to a folder
// outside (and, where the system reports them, a link to a file) inside a selected folder or
// selected by itself is skipped with a line saying why, and the run fails; what it leads to
// stays as it was. A file with a second name (hard link) is not wiped either.
TEST_F(Cli, LinksAreNeverFollowed) {
    std::string outside = at("outside"), d = at("d");
    ASSERT_TRUE(make_dir(outside));
    ASSERT_TRUE(make_dir(outside + SEP + "sub"));
    ASSERT_TRUE(write_file(outside + SEP + "victim.txt", "keep"));
    ASSERT_TRUE(write_file(outside + SEP + "sub" + SEP + "deep.txt", "keep"));
    ASSERT_TRUE(make_dir(d));
    std::string why, dlink = d + SEP + "dlink", flink = d + SEP + "flink";
    ASSERT_TRUE(make_symlink(dlink, "../outside", LINK_TO_FOLDER, &why)) << why;
    std::vector<std::string> links = {dlink};
    if (make_symlink(flink, "../outside/victim.txt", LINK_TO_FILE, &why))
        links.push_back(flink);
    else
        printf("links to files not tested here: %s\n", why.c_str());
    auto outside_intact = [&]() {
        EXPECT_EQ(names_in(outside), (std::vector<std::string>{"sub", "victim.txt"}));
        EXPECT_EQ(read_file(outside + SEP + "victim.txt"), "keep");
        EXPECT_EQ(read_file(outside + SEP + "sub" + SEP + "deep.txt"), "keep");
    };
    const std::string skipped = HOST("個のリンク(シンボリックリンクやジャンクション)は辿らずに飛ばしました");

    ASSERT_TRUE(write_file(d + SEP + "own.txt", "own"));
    CliRun r = zelko({"erase", d});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, d + ": " + std::to_string(links.size()) + " " + skipped)) << r.err;
    EXPECT_FALSE(exists(d + SEP + "own.txt"));
    outside_intact();

    ASSERT_TRUE(write_file(d + SEP + "own.txt", "own"));
    r = encrypt({"--bundle", "--wipe", d});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, skipped)) << r.err;
    EXPECT_EQ(read_file(d + SEP + "own.txt"), "own");   // a failed bundle wipes no source
    outside_intact();

    for (const std::string &link : links) {
        SCOPED_TRACE(link);
        r = zelko({"erase", link});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.err, link + ": 1 " + skipped)) << r.err;
        r = encrypt({"--wipe", link});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.err, link + ": 1 " + skipped)) << r.err;
        EXPECT_FALSE(exists(link + ".zel"));
        EXPECT_TRUE(exists(link));
        outside_intact();
    }

    std::string hard = at("hard.txt");
    ASSERT_TRUE(make_hard_link(hard, outside + SEP + "victim.txt"));
    r = zelko({"erase", hard});
    EXPECT_EQ(r.status, 1);
    const std::string shared = HOST("他の名前(ハードリンク)からも使われているファイルなので消去しません");
    EXPECT_TRUE(contains(r.err, shared)) << r.err;
    EXPECT_EQ(read_file(hard), "keep");
    r = encrypt({"--wipe", hard});   // encrypted, but the source keeps its data and the run fails
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, shared)) << r.err;
    EXPECT_EQ(read_file(hard), "keep");
    outside_intact();
}

// A container holding "linkdir\pwn.txt", decrypted where "linkdir" is a link to a folder outside:
// the entry fails with a line saying why, and nothing lands outside.
TEST_F(Cli, DecryptNeverWritesThroughALink) {
    std::string src = at("src"), linkdir = src + SEP + "linkdir";
    ASSERT_TRUE(make_dir(src));
    ASSERT_TRUE(make_dir(linkdir));
    ASSERT_TRUE(write_file(linkdir + SEP + "pwn.txt", "pwned"));
    CliRun r = encrypt({"--bundle", linkdir});
    ASSERT_EQ(r.status, 0) << r.err;

    std::string outside = at("outside"), t = at("t");
    ASSERT_TRUE(make_dir(outside));
    ASSERT_TRUE(make_dir(t));
    std::string why;
    ASSERT_TRUE(make_symlink(t + SEP + "linkdir", "../outside", LINK_TO_FOLDER, &why)) << why;
    ASSERT_TRUE(write_file(t + SEP + "linkdir.zel", read_file(src + SEP + "linkdir.zel")));
    r = decrypt({t + SEP + "linkdir.zel"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, HOST("リンク(シンボリックリンクやジャンクション)を通しては書き込みません")))
        << r.err;
    EXPECT_TRUE(names_in(outside).empty());
}

// "é" has no Shift-JIS form; the ANSI forms of "café.txt" on Windows are best fits such as
// "cafe.txt", another file. Such a name is refused by name and never acted on as its look-alike;
// a Japanese name beside it is taken as usual.
TEST_F(Cli, NamesWithoutShiftJisFormNeverStandForAnotherFile) {
    std::string d = utf8_of_host(dir) + SEP, accented = u8"café.txt", japanese = u8"表.txt";
    auto run = [&](const std::vector<std::string> &args) {
        return run_program_utf8(utf8_of_host(ZELKO_CLI), args, "", root);
    };
    ASSERT_TRUE(write_file_utf8(d + accented, "accented"));
    ASSERT_TRUE(write_file_utf8(d + "cafe.txt", "plain"));

    CliRun r = run({"erase", d + accented});
#ifdef _WIN32
    std::string shown = at("caf[U+00E9].txt");   // the console shows the ANSI code page only
#else
    std::string shown = at(accented);
#endif
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, shown + HOST(": ファイル名を Shift-JIS で表せません"))) << r.out;
    EXPECT_EQ(read_file_utf8(d + "cafe.txt"), "plain");
    EXPECT_EQ(read_file_utf8(d + accented), "accented");

    // A folder walk leaves the name out and says so; the other files are erased.
    ASSERT_TRUE(make_dir(at("walk")));
    std::string w = d + "walk" + SEP;
    ASSERT_TRUE(write_file_utf8(w + accented, "accented"));
    ASSERT_TRUE(write_file_utf8(w + "cafe.txt", "plain"));
    ASSERT_TRUE(write_file_utf8(w + japanese, "japanese"));
    r = run({"erase", d + "walk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, HOST(": 1 個の名前を Shift-JIS で表せないため処理できませんでした")))
        << r.err;
    EXPECT_EQ(read_file_utf8(w + accented), "accented");
    EXPECT_EQ(read_file_utf8(w + "cafe.txt"), "<missing>");
    EXPECT_EQ(read_file_utf8(w + japanese), "<missing>");

    // A Japanese name as an operand works.
    ASSERT_TRUE(write_file_utf8(d + japanese, "japanese"));
    r = run({"erase", d + japanese});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_file_utf8(d + japanese), "<missing>");
    // The clean-up lists folders by their ANSI names on Windows: these go here.
    remove_utf8(d + accented);
    remove_utf8(w + accented);
}

#ifndef _WIN32
// Names the decryptor would refuse (Windows cannot make them) are not encrypted, so --wipe never
// takes a source whose container could not be opened again; the same holds in a bundle.
TEST_F(Cli, NamesTheDecryptorRefusesAreNotEncryptedNorWiped) {
    const std::vector<std::string> names = {"CON.txt", "a:b.txt", "lpt1", "notes.", "trail "};
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(write_file(at(name), "keep me"));
        CliRun r = encrypt({"--wipe", at(name)});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(contains(r.err, at(name) + ": " + u8"Windows で使えない名前のため暗号化しません"))
            << r.err;
        EXPECT_EQ(names_in(dir), std::vector<std::string>{name});
        EXPECT_EQ(read_file(at(name)), "keep me");
        ASSERT_EQ(remove(at(name).c_str()), 0);
    }
    ASSERT_TRUE(make_dir(at("d")));
    ASSERT_TRUE(write_file(at("d") + SEP + "fine.txt", "fine"));
    ASSERT_TRUE(write_file(at("d") + SEP + "trail ", "trail"));
    CliRun r = encrypt({"--bundle", "--wipe", at("d")});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"d"});
    EXPECT_EQ(names_in(at("d")), (std::vector<std::string>{"fine.txt", "trail "}));
}

TEST_F(Cli, NamesWithoutShiftJisFormFailWithoutMojibake) {
    std::string emoji = u8"smile\U0001F600.txt";
    ASSERT_TRUE(write_file(at(emoji), "x"));
    CliRun r = encrypt({at(emoji)});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, at(emoji) + ": " + u8"ファイル名を Shift-JIS で表せません"))
        << r.out;
    EXPECT_EQ(names_in(dir), std::vector<std::string>{emoji});

    // Inside a folder the other files are still encrypted and the skipped name is reported.
    ASSERT_TRUE(make_dir(at("d")));
    ASSERT_TRUE(write_file(at("d") + SEP + emoji, "x"));
    ASSERT_TRUE(write_file(at("d") + SEP + "plain.txt", "y"));
    r = encrypt({at("d")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, u8"Shift-JIS で表せない")) << r.err;
    EXPECT_TRUE(exists(at("d") + SEP + "plain.txt.zel"));
    EXPECT_FALSE(exists(at("d") + SEP + emoji + ".zel"));
}
#endif

}  // namespace

namespace {

void make_readonly(const std::string &path) {
#ifdef _WIN32
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
#else
    chmod(path.c_str(), 0444);
#endif
}

}  // namespace

// A failed item's line keeps the fixed text and adds what really happened.
TEST_F(Cli, FailedItemsSayWhy) {
    // A folder in the way of the restored file: the system's refusal, not a wrong password.
    ASSERT_TRUE(write_file(at("a.txt"), "text"));
    ASSERT_EQ(encrypt({at("a.txt")}).status, 0);
    ASSERT_TRUE(make_dir(at("out")));
    ASSERT_TRUE(make_dir(at("out") + SEP + "a.txt"));
    CliRun r = decrypt({"--overwrite", "-o", at("out"), at("a.txt.zel")});
    EXPECT_EQ(r.status, 1);
    std::string fixed = HOST("ﾊﾟｽﾜｰﾄﾞが違うか,Zelkoのﾌｧｲﾙでないか,ﾌｧｲﾙが壊れているのでは？");
    size_t at_reason = r.out.find(fixed + " (" + at("out") + SEP + "a.txt: ");
    EXPECT_NE(at_reason, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(")", at_reason + fixed.size() + at("out").size() + 10), std::string::npos)
        << r.out;

    // A read-only file with no terminal to confirm on is left alone, and not called damaged.
    ASSERT_TRUE(write_file(at("keep.txt"), "keep"));
    make_readonly(at("keep.txt"));
    r = zelko({"erase", at("keep.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, at("keep.txt") + ": " + HOST("消去できませんでした。 (") +
                                    at("keep.txt") + ": " +
                                    HOST("読み込み専用ファイルのため消去しませんでした)")))
        << r.out;
    EXPECT_FALSE(contains(r.out, HOST("壊れている"))) << r.out;
    EXPECT_EQ(read_file(at("keep.txt")), "keep");

    // The next item starts clean: its line has no reason left over from the last.
    ASSERT_TRUE(write_file(at("gone.txt"), "gone"));
    r = zelko({"erase", at("keep.txt"), at("gone.txt"), at("missing.txt")});
    EXPECT_TRUE(contains(r.out, at("gone.txt") + ": " + HOST("1個のファイルを消去しました。") + EOL))
        << r.out;
    EXPECT_TRUE(contains(r.out, at("missing.txt") + ": " + HOST("ファイルオープンに失敗") + EOL))
        << r.out;
}

#ifndef _WIN32
// A container from elsewhere may store names with terminal controls (our encryptor refuses to
// write them). `list` shows them escaped and marked, and decryption refuses them, saying which
// and why.
TEST_F(Cli, StoredNamesWithControlsAreShownEscapedAndRefused) {
    dec::set_password("correct horse");
    ASSERT_TRUE(write_file(at("t.zel"), dec::write_entry(dec::folder_entry("t")) +
                                            dec::write_entry(dec::file_entry("t\\a\x1b[31mred", "red")) +
                                            dec::write_entry(dec::file_entry("t\\a\rb", "cr")) +
                                            dec::write_entry(dec::file_entry("t\\plain.txt", "plain"))));
    CliRun r = zelko({"list", "--password-file", pw(), at("t.zel")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find_first_of("\x1b\r"), std::string::npos) << r.out;
    const std::string mark = u8"  [復号化しない名前: 制御文字を含みます]\n";
    EXPECT_TRUE(contains(r.out, "  t/a\\x1b[31mred" + mark)) << r.out;
    EXPECT_TRUE(contains(r.out, "  t/a\\x0db" + mark)) << r.out;
    EXPECT_TRUE(contains(r.out, "  t/plain.txt\n")) << r.out;

    r = decrypt({"-o", at("back"), at("t.zel")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find_first_of("\x1b\r"), std::string::npos) << r.out;
    EXPECT_TRUE(contains(r.out, u8"(t/a\\x"))
        << r.out;
    EXPECT_TRUE(contains(r.out, u8": 格納名を拒否しました (制御文字を含みます))")) << r.out;
}
#endif
