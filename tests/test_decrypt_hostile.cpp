// Containers made to hurt: stored names that reach outside the target folder or that the system
// cannot take, decompression bombs, sizes that lie, and containers cut short at every section.
// Each is written here with the cipher core, so it deciphers correctly and only its content is bad.
#include <time.h>

#include "tests/support/links.h"
#include "tests/test_decrypt_support.h"

using namespace dec;

namespace {

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        ASSERT_TRUE(pf_make_path(tmp.at("in\\").c_str()));
        reset_job();
        set_password("hostile");
    }
    // Writes the container as in\c.zel and decrypts it.
    void run(const std::string &bytes) {
        ASSERT_TRUE(write_file(container(), bytes));
        decrypt(container());
    }
    std::string container() const { return tmp.at("in\\c.zel"); }
    TempDir tmp;
    ScriptedWindow window;
};

// A good entry before the bad one shows that the bad one stops the container, not the job.
const std::string kGood = "good.txt";
const std::string kGoodContent = "restored before the bad entry";

}  // namespace

TEST_F(Hostile, ScreenedNamesFailTheEntryAndWriteNothingOutside) {
    const char *names[] = {
        "..\\escape.txt",
        "sub\\..\\..\\escape.txt",
        "\\escape.txt",
        "\\\\server\\share\\escape.txt",
        "\\\\?\\C:\\escape.txt",
        "C:\\escape.txt",
        "C:escape.txt",
        "escape.txt:stream",
        "..",
        "sub/../../escape.txt",
        "con",
        "CON.txt",
        "lpt1",
        "sub\\Aux.dat",
        "escape.",
        "sub\\\\escape.txt",
        "",
    };
    for (bool as_folder : {false, true}) {
        for (const char *name : names) {
            SCOPED_TRACE(std::string(name) + (as_folder ? " (folder entry)" : " (file entry)"));
            TempDir t;
            ASSERT_TRUE(pf_make_path(t.at("in\\").c_str()));
            reset_job();
            EntrySpec bad = as_folder ? folder_entry(name) : file_entry(name, "must not appear");
            std::string c = write_entry(file_entry(kGood, kGoodContent)) + write_entry(bad);
            ASSERT_TRUE(write_file(t.at("in\\c.zel"), c));
            decrypt(t.at("in\\c.zel"));
            EXPECT_EQ(syori, 1u);
            EXPECT_EQ(stopflag, 1u);
            std::vector<std::string> expected = {"in\\", "in\\c.zel", "in\\good.txt"};
            EXPECT_EQ(list_tree(t.path()), expected);
            EXPECT_EQ(file_bytes(t.at("in\\good.txt")), kGoodContent);
        }
    }
}

// The target folder already holds a link named like a stored folder or file, leading outside it
// (or nowhere). The decryptor makes each folder of a path itself and never writes through a
// link: the entry fails with a box saying why, and nothing appears or changes outside.
TEST_F(Hostile, LinksInTheTargetFolderAreNeverWrittenThrough) {
    struct Case {
        const char *link;     // below in\, with '\'
        const char *target;   // relative to the link's folder
        LinkKind kind;
        EntrySpec bad;
    } cases[] = {
        {"linkdir", "../outside", LINK_TO_FOLDER, file_entry("linkdir\\pwn.txt", "must not appear")},
        {"linkdir", "../outside", LINK_TO_FOLDER, folder_entry("linkdir\\made")},
        {"linkdir", "../outside", LINK_TO_FOLDER, folder_entry("linkdir")},
        {"real\\deep", "../../outside", LINK_TO_FOLDER,
         file_entry("real\\deep\\sub\\pwn.txt", "must not appear")},
        {"victim.txt", "../outside/victim.txt", LINK_TO_FILE, file_entry("victim.txt", "overwritten")},
        {"ghost.txt", "../outside/ghost.txt", LINK_TO_FILE, file_entry("ghost.txt", "must not appear")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.link) + " <- " + c.bad.name);
        TempDir t;
        reset_job();
        window.boxes.clear();
        ASSERT_TRUE(pf_make_path(t.at("outside\\").c_str()));
        ASSERT_TRUE(write_file(t.at("outside\\victim.txt"), "keep"));
        std::string link = t.at(std::string("in\\") + c.link);
        ASSERT_TRUE(pf_make_path(link.c_str()));
        std::string why;
        if (!make_symlink(host_path(link), c.target, c.kind, &why)) {
            printf("not tested here: %s\n", why.c_str());
            continue;
        }
        std::string bytes = write_entry(file_entry(kGood, kGoodContent)) + write_entry(c.bad);
        ASSERT_TRUE(write_file(t.at("in\\c.zel"), bytes));
        decrypt(t.at("in\\c.zel"));
        EXPECT_EQ(syori, 1u);
        EXPECT_EQ(stopflag, 1u);
        EXPECT_EQ(list_tree(t.at("outside\\")), std::vector<std::string>{"victim.txt"});
        EXPECT_EQ(file_bytes(t.at("outside\\victim.txt")), "keep");
        EXPECT_EQ(file_bytes(t.at("in\\good.txt")), kGoodContent);
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, "リンク(シンボリックリンクやジャンクション)を通しては書き込みません");
        EXPECT_EQ(window.boxes[0].kind, WS_BOX_WARNING);
    }
}

TEST_F(Hostile, NameLengthAndTerminator) {
    struct Case {
        const char *what;
        uint32_t name_length;
        std::string name_bytes;   // the name blocks' content (zero-padded to whole blocks)
    } cases[] = {
        {"name_length 0", 0, ""},
        {"name_length 1, the NUL only", 1, std::string(1, '\0')},
        // The NUL lies just past name_length, in the block's filler.
        {"no NUL inside name_length", 5, "abcde"},
        {"no NUL over two whole blocks", 64, std::string(64, 'n')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        ASSERT_TRUE(pf_make_path(t.at("in\\").c_str()));
        reset_job();
        EntrySpec e = file_entry("x", "data");
        e.h[HDR_NAME_LENGTH] = c.name_length;
        e.name = c.name_bytes;
        ASSERT_TRUE(write_file(t.at("in\\c.zel"), write_entry(e)));
        decrypt(t.at("in\\c.zel"));
        EXPECT_EQ(syori, 0u);
        EXPECT_EQ(stopflag, 1u);
        EXPECT_EQ(list_tree(t.path()), (std::vector<std::string>{"in\\", "in\\c.zel"}));
    }
}

TEST_F(Hostile, JoinedPathLongerThan260BytesFails) {
    // dir + name + NUL = 261 bytes fails; 260 bytes is still a valid path.
    size_t dirlen = strlen(tmp.path()) + 3;   // "in\"
    ASSERT_LT(dirlen, 200u);
    std::string fits(259 - dirlen, 'f');
    std::string over(260 - dirlen, 'o');
    run(write_entry(file_entry(fits, "fits")) + write_entry(file_entry(over, "over")));
    EXPECT_EQ(syori, 1u);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(list_tree(tmp.path()), (std::vector<std::string>{"in\\", "in\\c.zel", "in\\" + fits}));
}

TEST_F(Hostile, DoubleByteNamesEndingInBackslashBytes) {
    // ソ and 表 end in 0x5C: as the last byte of a folder or of the whole name, a scan that took
    // it for '\' would refuse the name or put the file somewhere else.
    run(write_entry(folder_entry("ソ")) + write_entry(file_entry("ソ\\表", "one")) +
        write_entry(file_entry("表", "two")));
    EXPECT_EQ(syori, 2u);
    EXPECT_EQ(stopflag, 0u);
    std::vector<std::string> expected = {"c.zel", "ソ\\", "ソ\\表", "表"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_tree(tmp.at("in\\")), expected);
    EXPECT_EQ(file_bytes(tmp.at("in\\ソ\\表")), "one");
    EXPECT_EQ(file_bytes(tmp.at("in\\表")), "two");
}

TEST_F(Hostile, CompressedBodyMustInflateToItsStoredSize) {
    struct Case {
        const char *what;
        uint32_t stored_size;
        std::string content;
        uint32_t max_steps;   // progress steps, one per block read: how far the reading went
    } cases[] = {
        // 64 MiB of zeros from about 2000 blocks of stream: refused at the first full window,
        // a few blocks into the body, before anything is written.
        {"bomb", 100, std::string(64u << 20, '\0'), 10},
        {"a little more than recorded", 50, std::string(100, 'x'), 100},
        {"less than recorded", 5000, std::string(100, 'x'), 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        ASSERT_TRUE(pf_make_path(t.at("in\\").c_str()));
        reset_job();
        EntrySpec e = file_entry("z.bin", c.content, true);
        e.h[HDR_SIZE_LOW] = c.stored_size;
        ASSERT_TRUE(write_file(t.at("in\\c.zel"), write_entry(e)));
        decrypt(t.at("in\\c.zel"));
        EXPECT_EQ(syori, 0u);
        EXPECT_EQ(stopflag, 1u);
        EXPECT_LE(kaisuu, c.max_steps);
        EXPECT_EQ(list_tree(t.path()), (std::vector<std::string>{"in\\", "in\\c.zel"}));
    }
}

TEST_F(Hostile, CorruptZlibStreamFails) {
    EntrySpec e = file_entry("z.txt", std::string(3000, 'q'), true);
    e.body[e.body.size() / 2] ^= 0x55;
    e.body[e.body.size() - 1] ^= 0x55;   // the Adler-32 trailer
    run(write_entry(e));
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(list_tree(tmp.at("in\\")), std::vector<std::string>{"c.zel"});
}

TEST_F(Hostile, ContainerCutShortAnywhereFailsCleanly) {
    // One good entry, then entries of each kind cut at every 16 bytes and one byte before the end.
    const std::string good = write_entry(file_entry(kGood, kGoodContent));
    const std::string kinds[] = {
        write_entry(file_entry("stored.bin", random_bytes(100, 1))),         // 256 bytes
        write_entry(file_entry("deflated.bin", random_bytes(300, 2), true)),
        write_entry(folder_entry(std::string(40, 'd'))),                     // two name blocks
    };
    for (const std::string &entry : kinds) {
        std::vector<size_t> cuts;
        for (size_t cut = 16; cut < entry.size(); cut += 16) cuts.push_back(cut);
        cuts.push_back(entry.size() - 1);
        for (size_t cut : cuts) {
            SCOPED_TRACE("entry of " + std::to_string(entry.size()) + " bytes cut at " +
                         std::to_string(cut));
            TempDir t;
            ASSERT_TRUE(pf_make_path(t.at("in\\").c_str()));
            reset_job();
            fsakujyoflag = 1;
            ASSERT_TRUE(write_file(t.at("in\\c.zel"), good + entry.substr(0, cut)));
            decrypt(t.at("in\\c.zel"));
            EXPECT_EQ(syori, 1u);
            EXPECT_EQ(stopflag, 1u);
            // Nothing of the cut entry, no temporary file, and the container is not wiped.
            EXPECT_EQ(list_tree(t.path()),
                      (std::vector<std::string>{"in\\", "in\\c.zel", "in\\good.txt"}));
            EXPECT_EQ(std::string(filepath), t.at("in\\c.zel"));
        }
    }
}

// An entry that declares 2^37 - 1 bytes and is never read (its name is the container's own, or
// taken and the job stopped) passes over its billions of blocks in one step, not one by one.
TEST_F(Hostile, HugeBodyThatIsNotReadIsSkippedInOneStep) {
    EntrySpec e = file_entry("c.zel", "");
    e.h[HDR_SIZE_LOW] = 0xFFFFFFFFu;
    e.h[HDR_SIZE_HIGH] = MAX_SIZE_HIGH;
    const std::string own_name = write_entry(e);
    e.name = std::string("taken.txt", 10);
    e.h[HDR_NAME_LENGTH] = 10;
    const std::string taken = write_entry(e);
    ASSERT_TRUE(write_file(tmp.at("in\\taken.txt"), "kept"));
    for (const std::string *bytes : {&own_name, &taken}) {
        SCOPED_TRACE(bytes == &own_name ? "own name" : "name taken");
        reset_job();
        nprogress = 1u << 20;
        window.answers.push_back(WS_CANCEL);   // the conflict: stop
        clock_t start = clock();
        run(*bytes);
        double seconds = (double)(clock() - start) / CLOCKS_PER_SEC;
        EXPECT_LT(seconds, 2.0);   // block by block it takes several seconds even unsanitized
        EXPECT_EQ(syori, 0u);
        EXPECT_EQ(stopflag, 1u);
        EXPECT_EQ(count, 100u);    // the bar still ends as if the body had been read
        EXPECT_EQ(file_bytes(tmp.at("in\\taken.txt")), "kept");
        window.answers.clear();
    }
}
