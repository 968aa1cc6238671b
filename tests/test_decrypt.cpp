// The decryptor on containers written by an independent implementation, and its conversation with
// the user: the reading test, the clash with its own path, name conflicts, the program's folder.
#include "tests/test_decrypt_support.h"
#include "settings/options.h"

using namespace dec;

namespace {

struct Restored {
    const char *name_hex;   // stored name, Shift-JIS bytes; a folder when `sha` is null
    uint32_t size;
    const char *sha;
    uint64_t creation, access, write;
    uint32_t attributes;
};

struct FixtureCase {
    const char *file;
    const char *password_hex;
    std::vector<Restored> outputs;
    uint32_t done, failed;
    uint32_t steps;          // progress steps of the decryption itself (kAnySteps: not checked)
    const char *last_hex;    // `filepath` afterwards (in the folder), null when left unchanged
};

const char kA[] = "853ff93762a06ddbf722c4ebe9ddd66d8f63ddaea97f521c3ecc20da7c976020";
const char kNouryoku[] = "9f6d8bb550591a5410aa72b997e7d49e3eed1ce025e83628addaf4382d2295bd";
const char kHyou[] = "e6c5329328aa68f7c6d5924e2cb8725cd0376d00966c23294caf2bdfd87c1146";
const char kPw1[] = "70617373776f726431";                            // password1
const char kPwKana[] = "83708358838f815b836882508251";                 // パスワード１２
const char kPwHorse[] = "636f727265637420686f7273652062617474657279";  // correct horse battery

const uint32_t kAnySteps = 0xFFFFFFFFu;

// From MANIFEST.md. Steps: one per block read except header blocks and the tail block of a
// stored body (a.txt.zel: 5 blocks - header - tail = 3; bundle-z.zel: 40 blocks - 5 headers).
std::vector<FixtureCase> fixture_cases() {
    const Restored a_txt = {"612e747874", 13, kA, 132000000000000000u, 132000000100000000u,
                            132000000200000000u, 0x20};
    return {
        {"a.txt.zel", kPw1, {a_txt}, 1, 0, 3, "612e747874"},
        {"a.txt.bmp", kPw1, {a_txt}, 1, 0, 3, "612e747874"},
        {"b.txt.zel", kPw1,
         {{"622e747874", 4096, "a2e659dacb4691e887ac0139f8893d04764ee197d70fb73d3190d56113d18e3e",
           1, 2, 3, 0x20}},
         1, 0, 131, "622e747874"},
        {"big.bin.zel", kPwKana,
         {{"6269672e62696e", 5000,
           "c1e93d8caf93196ddde07c99103a1f67592d904ba2eaa751898ee82e487d664c",
           131000000000000000u, 131000000000000001u, 131000000000000002u, 0x21}},
         1, 0, 160, "6269672e62696e"},
        {"bundle.zel", kPwHorse,
         {{"8e9197bf", 0, nullptr, 0, 0, 0, 0},
          {"8e9197bf5c835c83748367", 0, nullptr, 0, 0, 0, 0},
          {"656d707479", 0, nullptr, 0, 0, 0, 0},
          {"8e9197bf5c835c837483675c945c97cd2e646174", 70000, kNouryoku, 134415538003422898u,
           134415538003388684u, 134415538003422898u, 0x20},
          {"8e9197bf5c955c2e747874", 800, kHyou, 134415538003388684u, 134415538003342898u,
           134415538003388684u, 0x20},
          {"612e747874", 13, kA, 134415538001982898u, 134415538004902898u, 134415538001982898u,
           0x20}},
         3, 0, 2227, "612e747874"},
        {"bundle-z.zel", kPwHorse,
         {{"8e9197bf", 0, nullptr, 0, 0, 0, 0},
          {"8e9197bf5c835c83748367", 0, nullptr, 0, 0, 0, 0},
          {"8e9197bf5c835c837483675c945c97cd2e646174", 70000, kNouryoku, 134415538003422898u,
           134415538009302898u, 134415538003422898u, 0x20},
          {"8e9197bf5c955c2e747874", 800, kHyou, 134415538003388684u, 134415538009662898u,
           134415538003388684u, 0x20},
          {"612e747874", 13, kA, 134415538001982898u, 134415538004902898u, 134415538001982898u,
           0x20}},
         3, 0, 35, "612e747874"},
        // a.txt is restored, then the 7 stray bytes are taken for a random block and fail.
        {"stray.zel", kPw1, {a_txt}, 1, 1, 4, nullptr},
        {"truncated.zel", kPwKana, {}, 0, 1, kAnySteps, nullptr},
        {"a.txt.zel", "77726f6e672070617373776f7264", {}, 0, 1, 1, nullptr},   // wrong password
    };
}

// The same times set on a probe file and read back: what the system can hold of them. Windows
// holds all three; Wine on a Linux file system reports the last-write time as the creation time,
// and the host file systems here stop at 1901-12-13, so b.txt's times of 1, 2 and 3 ticks after
// 1601 come back changed on both.
PfTimes probe_times(const std::string &dir, const PfTimes &want) {
    std::string probe = dir + "probe.tmp";
    PfTimes got = {0, 0, 0};
    EXPECT_TRUE(write_file(probe, "probe"));
    EXPECT_TRUE(set_file_times(probe, want));
    EXPECT_TRUE(get_file_times(probe, &got));
    pf_delete(probe.c_str());
    return got;
}

// Times and attributes of a restored file, each as far as the system holds it.
void expect_times_and_attributes(const std::string &dir, const std::string &path,
                                 const Restored &r) {
    const PfTimes want = {r.creation, r.access, r.write};
    const PfTimes held = probe_times(dir, want);
    // Every time after 1970 must survive, or this check would quietly check nothing.
    const uint64_t k1970 = 116444736000000000u;
    if (r.access >= k1970) {
        EXPECT_EQ(held.access, r.access);
    }
    if (r.write >= k1970) {
        EXPECT_EQ(held.write, r.write);
    }
    PfTimes t;
    ASSERT_TRUE(get_file_times(path, &t));
    if (held.creation == r.creation) {
        EXPECT_EQ(t.creation, r.creation);
    }
    if (held.access == r.access) {
        EXPECT_EQ(t.access, r.access);
    }
    if (held.write == r.write) {
        EXPECT_EQ(t.write, r.write);
    }
    uint32_t attributes = pf_get_attributes(path.c_str());
#ifdef _WIN32
    EXPECT_EQ(attributes, r.attributes);
#else
    EXPECT_EQ(attributes & PF_ATTR_READONLY, r.attributes & PF_ATTR_READONLY);
#endif
}

class Decrypt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        reset_job();
    }
    // Puts a copy of the fixture into the scratch folder under `as`.
    std::string copy_fixture(const char *name, const std::string &as) {
        std::string bytes;
        EXPECT_TRUE(read_file(fixture(name), &bytes)) << name;
        std::string path = tmp.at(as);
        EXPECT_TRUE(write_file(path, bytes));
        return path;
    }
    TempDir tmp;
    ScriptedWindow window;
};

}  // namespace

TEST_F(Decrypt, FixturesRestoreExactlyAsListed) {
    int index = 0;
    for (const FixtureCase &c : fixture_cases()) {
        SCOPED_TRACE(c.file);
        std::string sub = "case" + std::to_string(index++) + "\\";
        ASSERT_TRUE(pf_make_path(tmp.at(sub).c_str()));
        std::string container = copy_fixture(c.file, sub + c.file);
        std::string dir = tmp.at(sub);
        reset_job();
        fsakujyoflag = 1;   // a container is wiped only after a clean end
        randomflag = 1;
        set_password(hextobin(c.password_hex));
        decrypt(container);

        EXPECT_EQ(syori, c.done);
        EXPECT_EQ(stopflag, c.failed);
        EXPECT_EQ(passwordflag, 0u);
        bool clean = c.failed == 0;
        // The wipe steps once per whole block of the container in its one pass.
        uint32_t wipe_steps = clean ? (uint32_t)(file_bytes(fixture(c.file)).size() / 32) : 0;
        if (c.steps != kAnySteps) {
            EXPECT_EQ(kaisuu, c.steps + wipe_steps);
        }
        EXPECT_EQ(std::string(filepath),
                  c.last_hex ? dir + hextobin(c.last_hex) : container);

        std::vector<std::string> expected;
        if (!clean) expected.push_back(c.file);
        for (const Restored &r : c.outputs) {
            std::string name = hextobin(r.name_hex);
            if (!r.sha) {
                expected.push_back(name + "\\");
                continue;
            }
            expected.push_back(name);
            // Times first: reading the content may move the access time.
            expect_times_and_attributes(tmp.path(), dir + name, r);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(list_tree(dir), expected);
        for (const Restored &r : c.outputs) {
            if (!r.sha) continue;
            std::string name = dir + hextobin(r.name_hex);
            EXPECT_EQ(file_bytes(name).size(), r.size) << name;
            EXPECT_EQ(sha256_hex(name), r.sha) << name;
        }
    }
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(Decrypt, TitleShowsTheContainer) {
    std::string c = copy_fixture("a.txt.zel", "a.txt.zel");
    set_password(hextobin(kPw1));
    decrypt(c);
    ASSERT_EQ(window.titles.size(), 1u);
    EXPECT_EQ(window.titles[0], "復号化 a.txt.zel");
    EXPECT_STREQ(filename, "a.txt");   // the container's base name
}

TEST_F(Decrypt, NotAContainerFailsTheReadingTestAndWritesNothing) {
    std::string path = tmp.at("notes.zel");
    ASSERT_TRUE(write_file(path, random_bytes(200, 7)));
    set_password("password1");
    decrypt(path);
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_TRUE(window.boxes.empty());   // job control reports it
    EXPECT_EQ(list_tree(tmp.path()), std::vector<std::string>{"notes.zel"});
    EXPECT_EQ(std::string(filepath), path);
}

TEST_F(Decrypt, MissingContainerShowsTheOpenFailure) {
    std::string path = tmp.at("gone.zel");
    decrypt(path);
    EXPECT_EQ(stopflag, 1u);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "ファイルオープンに失敗");
    EXPECT_EQ(window.boxes[0].caption, path);
    EXPECT_EQ(window.boxes[0].kind, WS_BOX_WARNING);
}

TEST_F(Decrypt, EmptyContainerCountsNothingAndKeepsFilepath) {
    std::string path = tmp.at("empty.zel");
    ASSERT_TRUE(write_file(path, ""));
    decrypt(path);
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 0u);
    EXPECT_EQ(std::string(filepath), path);
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(Decrypt, OutputNamedLikeTheContainerIsRefused) {
    // The container itself is called a.txt, and so is what it holds.
    std::string path = copy_fixture("a.txt.zel", "a.txt");
    std::string before = file_bytes(path);
    set_password(hextobin(kPw1));
    decrypt(path);
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(passwordflag, 1);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text,
              "ファイル名と復号ファイル名が一致しています。\nファイル名を変更して下さい。");
    EXPECT_EQ(window.boxes[0].caption, "復号化できません");
    EXPECT_EQ(window.boxes[0].kind, WS_BOX_WARNING);
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(list_tree(tmp.path()), std::vector<std::string>{"a.txt"});
}

TEST_F(Decrypt, NameConflictAnswers) {
    const std::string old_content = random_bytes(1000, 3);   // longer than the new a.txt
    struct Case {
        int answer;
        const char *a_txt_sha;    // a.txt afterwards; null: the old content
        bool numbered;            // a(1).txt holds the restored file
        uint32_t done, failed;
        int stop;
    } cases[] = {
        {WS_YES, kA, false, 1, 0, 0},       // 上書き: replaced, cut to the new length
        {WS_NO, nullptr, true, 1, 0, 0},    // 別名保存
        {WS_CANCEL, nullptr, false, 0, 1, 1},   // 処理中止: the whole job stops
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        TempDir dir;
        reset_job();
        ScriptedWindow w;
        w.answers.push_back(c.answer);
        std::string bytes;
        ASSERT_TRUE(read_file(fixture("a.txt.zel"), &bytes));
        std::string container = dir.at("a.txt.zel");
        ASSERT_TRUE(write_file(container, bytes));
        ASSERT_TRUE(write_file(dir.at("a.txt"), old_content));
        set_password(hextobin(kPw1));
        decrypt(container);

        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].kind, WS_BOX_CONFLICT);
        EXPECT_EQ(w.boxes[0].caption, "a.txt");
        EXPECT_EQ(w.boxes[0].text, "同名のファイルが既に存在します。どう処理しますか。");
        EXPECT_EQ(syori, c.done);
        EXPECT_EQ(stopflag, c.failed);
        EXPECT_EQ(stopbutton, c.stop);
        if (c.a_txt_sha) {
            EXPECT_EQ(sha256_hex(dir.at("a.txt")), c.a_txt_sha);
        } else {
            EXPECT_EQ(file_bytes(dir.at("a.txt")), old_content);
        }
        std::vector<std::string> expected = {"a.txt", "a.txt.zel"};
        if (c.numbered) {
            expected.insert(expected.begin(), "a(1).txt");
            EXPECT_EQ(sha256_hex(dir.at("a(1).txt")), kA);
            EXPECT_EQ(std::string(filepath), dir.at("a(1).txt"));
        }
        EXPECT_EQ(list_tree(dir.path()), expected);
    }
}

TEST_F(Decrypt, ReadOnlyTargetCanBeOverwritten) {
    std::string container = copy_fixture("a.txt.zel", "a.txt.zel");
    ASSERT_TRUE(write_file(tmp.at("a.txt"), "old"));
    ASSERT_TRUE(pf_set_attributes(tmp.at("a.txt").c_str(), PF_ATTR_READONLY));
    window.answers.push_back(WS_YES);
    set_password(hextobin(kPw1));
    decrypt(container);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text,
              "同名の読み込み専用ファイルが既に存在します。どう処理しますか。");
    EXPECT_EQ(syori, 1u);
    EXPECT_EQ(sha256_hex(tmp.at("a.txt")), kA);
    EXPECT_EQ(pf_get_attributes(tmp.at("a.txt").c_str()) & PF_ATTR_READONLY, 0u);
}

TEST_F(Decrypt, ProgramFolderOptionPlacesOutputsBelowApplidir) {
    // The container lies in F, the job's base folder is F's parent: members keep F\ below applidir.
    ASSERT_TRUE(pf_make_path(tmp.at("F\\").c_str()));
    std::string container = copy_fixture("bundle-z.zel", "F\\bundle-z.zel");
    pf_strcpy(applidir, PF_MAX_PATH, tmp.at("app\\").c_str());
    pf_strcpy(filepath, PF_MAX_PATH, container.c_str());
    pf_strcpy(folder, PF_MAX_PATH, tmp.path());
    folderflag = 1;
    set_password(hextobin(kPwHorse));
    fukugousyori();
    EXPECT_EQ(syori, 3u);
    EXPECT_EQ(stopflag, 0u);
    std::vector<std::string> expected = {
        "F\\",
        "F\\" + hextobin("8e9197bf") + "\\",
        "F\\" + hextobin("8e9197bf5c835c83748367") + "\\",
        "F\\" + hextobin("8e9197bf5c835c837483675c945c97cd2e646174"),
        "F\\" + hextobin("8e9197bf5c955c2e747874"),
        "F\\a.txt",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_tree(tmp.at("app\\")), expected);
    EXPECT_EQ(sha256_hex(tmp.at("app\\F\\a.txt")), kA);
    EXPECT_EQ(std::string(filepath), tmp.at("app\\F\\a.txt"));
    EXPECT_EQ(list_tree(tmp.at("F\\")), std::vector<std::string>{"bundle-z.zel"});
}

TEST_F(Decrypt, BundleOfFoldersOnlyCountsNothing) {
    set_password("pw");
    std::string c = write_entry(folder_entry("top")) + write_entry(folder_entry("top\\資料"));
    std::string path = tmp.at("f.zel");
    ASSERT_TRUE(write_file(path, c));
    decrypt(path);
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 0u);
    std::vector<std::string> expected = {"f.zel", "top\\", "top\\資料\\"};
    EXPECT_EQ(list_tree(tmp.path()), expected);
    EXPECT_EQ(std::string(filepath), tmp.at("top\\資料"));
}

// A stored body deciphered on workers restores the same bytes with the same progress steps as
// one thread does: sizes around the block and chunk edges, and bodies of many batches.
TEST_F(Decrypt, StoredOnSeveralThreadsRestoresTheSameBytes) {
    const size_t sizes[] = {0, 1, 31, 32, 33, CHUNK - 1, CHUNK, CHUNK + 1, (3u << 20) + 5,
                            (21u << 20) + 7};
    set_password("several threads");
    for (size_t size : sizes) {
        std::string content = random_bytes(size, 8);
        std::string container = tmp.at("c.zel");
        ASSERT_TRUE(write_file(container, write_entry(file_entry("a.bin", content))));
        uint64_t steps[4];
        const uint32_t threads[] = {1, 2, 3, 6};
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE("size " + std::to_string(size) + ", " + std::to_string(threads[i]) +
                         " threads");
            reset_job();
            threadflag = threads[i];
            nprogress = 1u << 30;   // the bar never moves: `kaisuu` counts every step
            decrypt(container);
            steps[i] = kaisuu;
            EXPECT_EQ(syori, 1u);
            EXPECT_TRUE(file_bytes(tmp.at("a.bin")) == content);
            EXPECT_EQ(steps[i], steps[0]);
            pf_delete(tmp.at("a.bin").c_str());
        }
    }
}

// A compressed body is read a chunk at a time, so its reads reach past its end into the entries
// after it: each of them is still read from its own first block, and the progress steps are one
// per block up to the block where each stream ends, as when the blocks are read one by one.
TEST_F(Decrypt, CompressedBodiesReadAheadAndTheNextEntryStillStartsInPlace) {
    std::string text;
    for (int i = 0; text.size() < 300000; i++) text += "row " + std::to_string(i * 7919 % 10007) + "\n";
    std::string long_text;
    while (long_text.size() < (9u << 20)) long_text += text;
    struct Item {
        std::string name, content;
        bool compressed;
    } items[] = {
        {"empty.txt", "", true},
        {"text.txt", text, true},
        {"noise.bin", random_bytes(70000, 3), true},   // deflate stores it: a long stream
        // Streams of many chunks, and one that inflates to many output windows.
        {"more noise.bin", random_bytes(1500000, 5), true},
        {"long.txt", long_text, true},
        {"five.txt", "five!", true},
        {"stored.bin", random_bytes(100, 4), false},
    };
    set_password("read ahead");
    std::string container;
    uint64_t steps = 0;
    for (const Item &it : items) {
        EntrySpec e = file_entry(it.name, it.content, it.compressed);
        container += write_entry(e);
        // The random and attribute blocks, the name's blocks, then the body's blocks (a stored
        // body's tail block makes no step).
        uint32_t body = it.compressed ? blocks_for((uint32_t)e.body.size())
                                      : (uint32_t)it.content.size() / BLOCK;
        steps += 2 + blocks_for(e.h[HDR_NAME_LENGTH]) + body;
    }
    std::string path = tmp.at("c.zel");
    ASSERT_TRUE(write_file(path, container));
    nprogress = 1u << 30;   // the bar never moves: `kaisuu` counts every step
    decrypt(path);
    EXPECT_EQ(syori, (uint32_t)(sizeof items / sizeof items[0]));
    EXPECT_EQ(stopflag, 0u);
    EXPECT_EQ(kaisuu, steps);
    for (const Item &it : items) EXPECT_TRUE(file_bytes(tmp.at(it.name)) == it.content) << it.name;
}
