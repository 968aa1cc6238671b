// Faults while encrypting: a write that falls short anywhere in an entry, an output that cannot
// be created, a stop request, a target that cannot be replaced. No half-written output may
// survive, a file that existed before the job must be kept intact, and the item counts as failed.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "jobs/encrypt.h"
#include "format/format.h"
#include "tests/support/scripted_window.h"
#include "tests/test_encrypt_support.h"
#include "settings/options.h"

using namespace enc;

namespace {

// Two whole chunks, 56 more blocks and a tail of 16 bytes.
const size_t INPUT_SIZE = 2 * CHUNK + 56 * BLOCK + 16;

class EncryptFault : public ::testing::Test {
protected:
    void SetUp() override {
        reset_job();
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
        input = random_bytes(INPUT_SIZE, 1);
        ASSERT_TRUE(write_file(dir + "in.bin", input));
        pf_strcpy(filepath, sizeof filepath, (dir + "in.bin").c_str());
    }
    void TearDown() override {
        pf_fail_write_after = 0;
        pf_fail_open_write = 0;
        pf_after_read = nullptr;
    }
    // The folder holds exactly these names.
    void expect_files(std::vector<std::string> names) {
        std::vector<std::string> have = list_dir(dir);
        std::sort(have.begin(), have.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(have, names);
    }

    TempDir tmp;
    std::string dir;
    std::string input;
    ScriptedWindow window;
};

// Writes of one stored entry of INPUT_SIZE bytes: random, header, attribute and name blocks,
// two chunks, the 56 remaining whole blocks, the tail. A fault at any of them fails the item; with an
// existing output chosen for overwriting, that file is untouched. The compressed path and the
// .exe stub are covered the same way.
TEST_F(EncryptFault, ShortWriteAnywhereKeepsTheOldOutput) {
    const std::string old = random_bytes(777, 9);
    // 100 bytes, then an image of one chunk and a part: the stub is copied in two pieces.
    const uint32_t image = CHUNK + 3904;
    const unsigned char trailer[12] = {(unsigned char)image, (unsigned char)(image >> 8),
                                       (unsigned char)(image >> 16), (unsigned char)(image >> 24),
                                       'Z', 'E', 'L', 'K', 'S', 'T', 'U', 'B'};
    std::string program = random_bytes(image + 100, 3);
    program.insert(program.end(), trailer, trailer + 12);
    ASSERT_TRUE(write_file(dir + "prog.bin", program));
    pf_strcpy(zelkoexe, sizeof zelkoexe, (dir + "prog.bin").c_str());

    // The zlib stream of the input at the default level, as any deflate of it gives it.
    uLongf z = compressBound(input.size());
    std::string stream(z, '\0');
    ASSERT_EQ(compress2((Bytef *)&stream[0], &z, (const Bytef *)input.data(), input.size(),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    struct Mode {
        const char *what;
        int compressed, ext, threads;
        uint32_t writes;   // writes the whole item makes
    } modes[] = {
        {"stored", 0, 1, 1, 8},
        {"stored on 3 threads", 0, 1, 3, 8},   // the same writes: batches of a chunk here
        {"compressed", 1, 1, 1, 4 + (uint32_t)((z + CHUNK - 1) / CHUNK)},   // head blocks, body chunks
        // Deflated in pieces the stream is a little longer, but not by a chunk for this input.
        {"compressed on 3 threads", 1, 1, 3, 4 + (uint32_t)((z + CHUNK - 1) / CHUNK)},
        {"exe", 0, 3, 1, 2 + 8},   // two stub pieces, then the stored entry
    };
    for (const Mode &m : modes) {
        const std::string out = dir + (m.ext == 3 ? "in.bin.exe" : "in.bin.zel");
        for (uint32_t n = 1; n <= m.writes; n++) {
            SCOPED_TRACE(std::string(m.what) + ", fault at write " + std::to_string(n));
            reset_job();
            assyukuflag = m.compressed;
            extflag = m.ext;
            threadflag = m.threads;
            ASSERT_TRUE(write_file(out, old));
            window.answers = {WS_YES};   // overwrite
            pf_fail_write_after = n;
            zelkosyori();
            EXPECT_EQ(pf_fail_write_after, 0u) << "the fault was not reached";
            pf_fail_write_after = 0;
            EXPECT_EQ(syori, 0u);
            EXPECT_EQ(stopflag, 1u);
            EXPECT_TRUE(file_bytes(out) == old);
            EXPECT_TRUE(file_bytes(dir + "in.bin") == input);
            expect_files({"in.bin", "prog.bin", m.ext == 3 ? "in.bin.exe" : "in.bin.zel"});
            pf_delete(out.c_str());
        }
        // One write more than the item makes: it succeeds and the fault is still armed.
        reset_job();
        assyukuflag = m.compressed;
        extflag = m.ext;
        threadflag = m.threads;
        pf_fail_write_after = m.writes + 1;
        zelkosyori();
        EXPECT_EQ(pf_fail_write_after, 1u) << m.what;
        pf_fail_write_after = 0;
        EXPECT_EQ(syori, 1u) << m.what;
        expect_files({"in.bin", "prog.bin", m.ext == 3 ? "in.bin.exe" : "in.bin.zel"});
        pf_delete(out.c_str());
    }
}

// A fault with the delete option on: the source must survive.
TEST_F(EncryptFault, SourceKeptWhenTheOutputFails) {
    for (int mode = 0; mode <= 3; mode++) {   // stored, compressed, both on 3 threads
        reset_job();
        asakujyoflag = 1;
        assyukuflag = mode == 1 || mode == 2;
        threadflag = mode >= 2 ? 3 : 1;
        pf_fail_write_after = 5;
        zelkosyori();
        pf_fail_write_after = 0;
        EXPECT_EQ(stopflag, 1u);
        EXPECT_TRUE(file_bytes(dir + "in.bin") == input);
        expect_files({"in.bin"});
    }
}

// What another program does to the source while the job reads it, once, after the first read.
std::string changed_path;
void (*change)(const std::string &path);
void change_after_first_read(PfFile *) {
    pf_after_read = nullptr;
    change(changed_path);
}

#ifndef _WIN32
// A line appended to the file (on Windows no other program may write to a file the job holds).
void append_line(const std::string &path) {
    PfFile f;
    ASSERT_TRUE(pf_open(&f, path.c_str(), PF_OPEN_ALWAYS));
    ASSERT_TRUE(pf_seek_end(&f));
    ASSERT_EQ(pf_write(&f, "one more line\n", 14), 14u);
    pf_close(&f);
}

// The file cut to half its length: the reads after the first come up short (with several
// threads, while the worker waits for a batch that will never come).
void cut_in_half(const std::string &path) {
    char host[PF_MAX_PATH * 3];
    ASSERT_TRUE(pf_path_to_host(path.c_str(), host, sizeof host));
    ASSERT_EQ(truncate(host, INPUT_SIZE / 2), 0);
}
#endif

void touch_later(const std::string &path) { ASSERT_TRUE(write_time_one_second_later(path)); }

// A source that changes while it is read is never stored as it was nor wiped: the output is
// discarded, the item fails with a message, and the changed source stays.
TEST_F(EncryptFault, SourceChangedWhileReadIsKept) {
    struct Change {
        const char *what;
        void (*apply)(const std::string &);
    } changes[] = {
#ifndef _WIN32
        {"grown", append_line},
        {"shrunk", cut_in_half},
#endif
        {"touched", touch_later},
    };
    for (const Change &c : changes) {
        for (int mode = 0; mode <= 3; mode++) {   // stored, compressed, both on 3 threads
            SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
            reset_job();
            window.boxes.clear();
            asakujyoflag = 1;
            assyukuflag = mode == 1 || mode == 2;
            threadflag = mode >= 2 ? 3 : 1;
            ASSERT_TRUE(write_file(dir + "in.bin", input));
            changed_path = dir + "in.bin";
            change = c.apply;
            pf_after_read = change_after_first_read;
            zelkosyori();
            EXPECT_EQ(pf_after_read, nullptr) << "the source was never read";
            EXPECT_EQ(syori, 0u);
            EXPECT_EQ(stopflag, 1u);
            ASSERT_EQ(window.boxes.size(), 1u);
            EXPECT_EQ(window.boxes[0].text, "読み込み中にファイルが変更されたため中止します");
            EXPECT_EQ(window.boxes[0].caption, dir + "in.bin");
            EXPECT_TRUE(pf_exists((dir + "in.bin").c_str()));
            std::string now = file_bytes(dir + "in.bin");
            EXPECT_EQ(now.substr(0, input.size()), input.substr(0, now.size()));
            expect_files({"in.bin"});
        }
    }
}

// A name that the decryptor's screen refuses is never stored: its container could not be opened
// again, so nothing is written and the source is not wiped. On Windows the system drops a
// trailing dot or blank, so such a name still reaches a file (the one without them).
TEST_F(EncryptFault, NameTheDecryptorRefusesIsNotEncrypted) {
    struct Case {
        const char *name, *on_disk;
    } cases[] = {
#ifndef _WIN32
        {"CON.txt", "CON.txt"}, {"a:b.txt", "a:b.txt"}, {"lpt1", "lpt1"},
        {"notes.", "notes."},   {"trail ", "trail "},
#else
        {"notes.", "notes"},    {"trail ", "trail"},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_job();
        window.boxes.clear();
        asakujyoflag = 1;
        ASSERT_TRUE(write_file(dir + c.on_disk, input));
        pf_strcpy(filepath, sizeof filepath, (dir + c.name).c_str());
        zelkosyori();
        EXPECT_EQ(syori, 0u);
        EXPECT_EQ(stopflag, 1u);
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].caption, dir + c.name);
        EXPECT_TRUE(file_bytes(dir + c.on_disk) == input);
        expect_files({"in.bin", c.on_disk});
        pf_delete((dir + c.on_disk).c_str());
    }
}

// An output that cannot be created fails the item at once, silently, leaving nothing behind.
TEST_F(EncryptFault, OutputCannotBeCreated) {
    pf_fail_open_write = 1;
    zelkosyori();
    pf_fail_open_write = 0;
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_TRUE(window.boxes.empty());
    expect_files({"in.bin"});
}

// The stop button during a stored body, on one thread or several, removes the output in
// progress, keeps an old one and the source, and counts the item as failed; it comes at 10 % of
// a 3 MiB source, with several batches still ahead. A compressed body ignores it and completes.
TEST_F(EncryptFault, StopRequest) {
    const size_t size = 3u << 20;
    std::string big = random_bytes(size, 1);
    ASSERT_TRUE(write_file(dir + "in.bin", big));
    const std::string old = random_bytes(50, 4);
    for (int mode = 0; mode <= 3; mode++) {   // stored, compressed, both on 3 threads
        SCOPED_TRACE("mode " + std::to_string(mode));
        bool compressed = mode == 1 || mode == 2;
        reset_job();
        assyukuflag = compressed;
        threadflag = mode >= 2 ? 3 : 1;
        ASSERT_TRUE(write_file(dir + "in.bin.zel", old));
        window.answers = {WS_YES};
        window.stop_at_percent = 10;
        nprogress = (size / 32) / 100;
        zelkosyori();
        EXPECT_EQ(stopbutton, 1);
        EXPECT_TRUE(file_bytes(dir + "in.bin") == big);
        expect_files({"in.bin", "in.bin.zel"});
        if (compressed) {
            EXPECT_EQ(syori, 1u);
            Entry e;
            ASSERT_TRUE(read_entry(file_bytes(dir + "in.bin.zel"), 0, &e));
            EXPECT_TRUE(e.body == big);
            continue;
        }
        EXPECT_EQ(syori, 0u);
        EXPECT_EQ(stopflag, 1u);
        EXPECT_LT(kaisuu + count * nprogress, size / 32 / 2) << "the job ran on after the stop";
        EXPECT_TRUE(file_bytes(dir + "in.bin.zel") == old);
    }
}

// Overwriting a read-only output replaces it; a name taken by a folder cannot be replaced, so
// the item fails and the folder and everything else stay as they were.
TEST_F(EncryptFault, ReplacingTheTarget) {
    ASSERT_TRUE(write_file(dir + "in.bin.zel", random_bytes(50, 4)));
    ASSERT_TRUE(pf_set_attributes((dir + "in.bin.zel").c_str(), PF_ATTR_READONLY));
    window.answers = {WS_YES};
    zelkosyori();
    EXPECT_EQ(syori, 1u);
    EXPECT_EQ(stopflag, 0u);
    EXPECT_EQ(window.boxes[0].text, "同名の読み込み専用ファイルが既に存在します。どう処理しますか。");
    Entry e;
    ASSERT_TRUE(read_entry(file_bytes(dir + "in.bin.zel"), 0, &e));
    EXPECT_TRUE(e.body == input);
    expect_files({"in.bin", "in.bin.zel"});

    reset_job();
    pf_set_attributes((dir + "in.bin.zel").c_str(), PF_ATTR_NORMAL);
    pf_delete((dir + "in.bin.zel").c_str());
    ASSERT_TRUE(pf_make_path((dir + "in.bin.zel\\").c_str()));
    ASSERT_TRUE(write_file(dir + "in.bin.zel\\keep.txt", random_bytes(10, 1)));
    window.answers = {WS_YES};
    zelkosyori();
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_TRUE(file_bytes(dir + "in.bin.zel\\keep.txt") == random_bytes(10, 1));
    expect_files({"in.bin", "in.bin.zel"});
}

// The pieces a bundle writer uses: a committed output appears only at commit; an output closed
// by a fault is refused at commit and its temporary file removed.
TEST_F(EncryptFault, BeginAndCommit) {
    char temp[PF_MAX_PATH];
    PfFile out;
    std::string target = dir + "bundle.zel";
    ASSERT_TRUE(output_begin(target.c_str(), temp, &out));
    EXPECT_EQ(std::string(temp).rfind(target, 0), 0u) << "the temporary file sits beside the target";
    EXPECT_FALSE(pf_exists(target.c_str()));
    ASSERT_EQ(pf_write(&out, "abc", 3), 3u);
    ASSERT_TRUE(output_commit(temp, target.c_str(), &out));
    EXPECT_FALSE(pf_is_open(&out));
    EXPECT_TRUE(file_bytes(target) == std::string({'a', 'b', 'c'}));
    EXPECT_EQ(stopflag, 0u);

    ASSERT_TRUE(output_begin(target.c_str(), temp, &out));
    pf_close(&out);   // as a fault inside the stub copy leaves it
    EXPECT_FALSE(output_commit(temp, target.c_str(), &out));
    EXPECT_EQ(stopflag, 1u);
    EXPECT_TRUE(file_bytes(target) == std::string({'a', 'b', 'c'}));
    expect_files({"in.bin", "bundle.zel"});

    // A target name so long that its own name plus a suffix does not fit: the temporary file
    // takes a short name in the same folder.
    std::string deep = dir + std::string(255 - dir.size(), 'd');
    ASSERT_TRUE(output_begin(deep.c_str(), temp, &out));
    EXPECT_EQ(std::string(temp).rfind(dir, 0), 0u);
    EXPECT_EQ(std::string(temp).find('\\', dir.size()), std::string::npos);
    ASSERT_TRUE(output_commit(temp, deep.c_str(), &out));
    EXPECT_TRUE(pf_exists(deep.c_str()));
}

}  // namespace
