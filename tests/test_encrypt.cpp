// The encryptor's output, byte for byte: each entry is deciphered here with the cipher core
// directly and checked against the container layout (header words, attribute block, name blocks,
// stored and compressed bodies, the stub image of an .exe), plus time stamps and wiping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/encrypt.h"
#include "format/format.h"
#include "jobs/stubimage.h"
#include "tests/support/scripted_window.h"
#include "tests/test_encrypt_support.h"
#include "settings/options.h"

using namespace enc;

namespace {

class Encrypt : public ::testing::Test {
protected:
    void SetUp() override {
        reset_job();
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
    }

    // Writes `data` as dir + name and encrypts it on its own; returns the output's bytes.
    std::string encrypt(const std::string &name, const std::string &data, const char *ext = ".zel") {
        EXPECT_TRUE(write_file(dir + name, data));
        pf_strcpy(filepath, sizeof filepath, (dir + name).c_str());
        zelkosyori();
        return file_bytes(dir + name + ext);
    }

    TempDir tmp;
    std::string dir;
    ScriptedWindow window;
};

size_t ceil32(size_t n) { return (n + 31) / 32; }

// Sizes around the block and chunk edges, stored and compressed; the body must come back intact
// and take exactly the blocks the layout gives it.
TEST_F(Encrypt, BodyLayoutAcrossSizes) {
    const size_t sizes[] = {0, 1, 31, 32, 33, 4095, 4096, 4097, 4096 * 3, 3 * 1024 * 1024 + 5};
    for (int compressed = 0; compressed <= 1; compressed++) {
        for (size_t size : sizes) {
            SCOPED_TRACE("size " + std::to_string(size) + (compressed ? " compressed" : " stored"));
            reset_job();
            assyukuflag = compressed;
            std::string input = random_bytes(size, (uint32_t)size);
            std::string out = encrypt("data.bin", input);
            EXPECT_EQ(syori, 1u);
            EXPECT_EQ(stopflag, 0u);
            Entry e;
            ASSERT_TRUE(read_entry(out, 0, &e));
            EXPECT_EQ(e.header[0], (uint32_t)size);
            EXPECT_EQ(e.header[1], 0u);
            EXPECT_EQ(e.header[2], 9u);   // "data.bin" and its NUL
            EXPECT_EQ(e.header[3], 0u);
            EXPECT_EQ(e.header[4], 0u);
            EXPECT_EQ(e.header[5], (uint32_t)compressed);
            EXPECT_EQ(e.name, "data.bin");
            EXPECT_TRUE(e.body == input);
            EXPECT_EQ(e.end, out.size()) << "bytes after the entry";
            if (compressed) {
                EXPECT_EQ(e.body_blocks, ceil32(e.stream_bytes));
                if (size == 0) {
                    EXPECT_EQ(out.size(), 96u + 32 + 32);   // one block: the 8-byte empty stream
                }
            } else {
                EXPECT_EQ(out.size(), 96 + 32 + 32 * ceil32(size));
            }
            remove_tree(dir);
            pf_make_path(dir.c_str());
        }
    }
}

// The worked example: a.txt of 100 bytes stored is 256 bytes with header 100, 0, 6, 0, 0, 0; the
// attribute block carries the input's times and attribute bits.
// Compressible text with repeats further back than one piece, so that the pieces deflated apart
// refer into the ones before them.
std::string report_text(size_t n) {
    std::string s;
    for (uint32_t k = 0; s.size() < n; k++)
        s += "entry " + std::to_string(k * 7919 % 1543) + " of the yearly report\r\n";
    return s.substr(0, n);
}

// A compressed body deflated on several threads, in pieces of 128 KiB, is one zlib stream: the
// reader here inflates it, zlib's uncompress() takes the deciphered stream whole, and the progress
// steps are those of the one-thread path. Sizes around a piece and over several batches of pieces.
TEST_F(Encrypt, CompressedOnSeveralThreadsIsOneZlibStream) {
    const size_t piece = 2 * CHUNK;
    const size_t sizes[] = {0, 1, piece - 1, piece, piece + 1, 30 * piece + 77};
    for (size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::string input = report_text(size);
        uint64_t steps[2];
        std::string out[2];
        for (int run = 0; run < 2; run++) {
            reset_job();
            assyukuflag = 1;
            threadflag = run == 0 ? 1 : 3;
            nprogress = 1u << 30;   // the bar never moves: `kaisuu` counts every step
            out[run] = encrypt("report.txt", input);
            steps[run] = kaisuu;
            EXPECT_EQ(syori, 1u);
            remove_tree(dir);
            pf_make_path(dir.c_str());
        }
        EXPECT_EQ(steps[1], steps[0]);
        Entry e;
        ASSERT_TRUE(read_entry(out[1], 0, &e));
        EXPECT_TRUE(e.body == input);
        EXPECT_EQ(e.end, out[1].size()) << "bytes after the entry";
        EXPECT_EQ(e.body_blocks, ceil32(e.stream_bytes));
        std::string whole(size + 1, '\0');
        uLongf got = whole.size();
        ASSERT_EQ(uncompress((Bytef *)&whole[0], &got, (const Bytef *)e.stream.data(),
                             e.stream_bytes),
                  Z_OK);
        EXPECT_TRUE(whole.substr(0, got) == input);
        if (size > 4 * piece) {
            EXPECT_LT(e.stream_bytes, size / 4) << "the pieces do not use what came before";
        }
    }
}

// A stored body enciphered by a worker while the job's thread reads and writes around it is the
// same bytes, for the same seed and tick count, as the one-thread loop gives, with the same
// progress steps: sizes around the block and chunk edges, and bodies of many batches.
TEST_F(Encrypt, StoredOnSeveralThreadsIsByteIdentical) {
    const size_t sizes[] = {0, 1, 31, 32, 33, CHUNK - 1, CHUNK, CHUNK + 1, (3u << 20) + 5,
                            (21u << 20) + 7};
    pf_fixed_tick_count = 12345;
    for (size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::string input = random_bytes(size, 7);
        ASSERT_TRUE(write_file(dir + "data.bin", input));
        const uint32_t threads[] = {1, 2, 5};
        std::string first;
        uint64_t first_steps = 0;
        for (uint32_t t : threads) {
            SCOPED_TRACE(std::to_string(t) + " threads");
            reset_job();
            threadflag = t;
            seed = 0x0123456789abcdefull;
            nprogress = 1u << 30;   // the bar never moves: `kaisuu` counts every step
            // The times go into the entry, and reading may move the access time.
            const PfTimes times = {0x01D0000012345678ull, 0x01D1000087654321ull,
                                   0x01D20000ABCDEF01ull};
            PfFile f;
            ASSERT_TRUE(pf_open(&f, (dir + "data.bin").c_str(), PF_OPEN_WRITE_EXISTING));
            ASSERT_TRUE(pf_set_times(&f, &times));
            pf_close(&f);
            pf_strcpy(filepath, sizeof filepath, (dir + "data.bin").c_str());
            zelkosyori();
            std::string out = file_bytes(dir + "data.bin.zel");
            EXPECT_EQ(syori, 1u);
            if (t == 1) {
                first = out;
                first_steps = kaisuu;
                Entry e;
                ASSERT_TRUE(read_entry(out, 0, &e));
                EXPECT_TRUE(e.body == input);
            } else {
                EXPECT_TRUE(out == first) << "differs from the one-thread output";
                EXPECT_EQ(kaisuu, first_steps);
            }
            pf_delete((dir + "data.bin.zel").c_str());
        }
    }
    pf_fixed_tick_count = 0;
}

TEST_F(Encrypt, WorkedExampleAndAttributeBlock) {
    std::string input = random_bytes(100, 1);
    ASSERT_TRUE(write_file(dir + "a.txt", input));
    PfTimes old = {0x01D0000012345678ull, 0x01D1000087654321ull, 0x01D20000ABCDEF01ull};
    PfFile f;
    ASSERT_TRUE(pf_open(&f, (dir + "a.txt").c_str(), PF_OPEN_WRITE_EXISTING));
    ASSERT_TRUE(pf_set_times(&f, &old));
    PfTimes expect;
    ASSERT_TRUE(pf_get_times(&f, &expect));   // what the platform keeps of them
    pf_close(&f);
    uint32_t attributes = pf_get_attributes((dir + "a.txt").c_str());

    pf_strcpy(filepath, sizeof filepath, (dir + "a.txt").c_str());
    zelkosyori();
    std::string out = file_bytes(dir + "a.txt.zel");
    ASSERT_EQ(out.size(), 256u);
    Entry e;
    ASSERT_TRUE(read_entry(out, 0, &e));
    const uint32_t head[6] = {100, 0, 6, 0, 0, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(e.header[i], head[i]) << "word " << i;
    EXPECT_EQ(e.attr[0], (uint32_t)(expect.creation >> 32));
    EXPECT_EQ(e.attr[1], (uint32_t)expect.creation);
    EXPECT_EQ(e.attr[2], (uint32_t)(expect.access >> 32));
    EXPECT_EQ(e.attr[3], (uint32_t)expect.access);
    EXPECT_EQ(e.attr[4], 0x01D20000u);
    EXPECT_EQ(e.attr[5], 0xABCDEF01u);
    EXPECT_EQ(e.attr[6], attributes);
    EXPECT_EQ(window.titles.back(), "暗号化 a.txt");
}

// With `seed` = 0 the random block is the generator's first eight outputs for the seeding words
// (0, 0); the seed then steps once (to 1), and the header's random words are two steps of the seed
// after the tick count was added.
TEST_F(Encrypt, RandomBlockAndRandomWords) {
    seed = 0;
    std::string out = encrypt("r.bin", random_bytes(10, 1));
    ASSERT_GE(out.size(), 32u);
    const uint32_t expect[8] = {0x4EB8FA0B, 0xB227078A, 0x5290AFA3, 0xF43AC43E,
                                0xDF1C6B9B, 0x65170834, 0x6572A2D3, 0x735F1D85};
    for (int i = 0; i < 8; i++) EXPECT_EQ(word_at(out, 4 * i), expect[i]) << "word " << i;

    Entry e;
    ASSERT_TRUE(read_entry(out, 0, &e));
    // Undo the two steps: seed = ((1 + tick) * M + 1) * M + 1, with M odd hence invertible.
    const uint64_t M = 6364136223846793005ull;
    uint64_t inv = 1;
    for (int i = 0; i < 6; i++) inv *= 2 - M * inv;   // Newton's iteration for M^-1 mod 2^64
    ASSERT_EQ(M * inv, 1ull);
    uint64_t after_first = (seed - 1) * inv;
    uint64_t tick = (after_first - 1) * inv - 1;
    EXPECT_EQ(e.header[7], (uint32_t)(seed >> 32));
    EXPECT_EQ(e.header[6], (uint32_t)(after_first >> 32));
    EXPECT_LT(tick, 1ull << 32) << "the seed moved by more than one tick count";
    EXPECT_LE(tick, (uint64_t)pf_tick_count());

    // The advanced seed makes the next encryption of the same file differ throughout its head.
    reset_job();
    window.answers = {WS_YES};
    std::string second = encrypt("r.bin", random_bytes(10, 1));
    ASSERT_EQ(second.size(), out.size());
    for (size_t block = 0; block < out.size() / 32; block++)
        EXPECT_NE(memcmp(&out[32 * block], &second[32 * block], 32), 0) << "block " << block;
}

// Names of 31, 32 and 33 bytes take one, two and two name blocks; Shift-JIS names are stored as
// their bytes (表 and ソ end in 0x5C).
TEST_F(Encrypt, NameBlocks) {
    struct Case {
        std::string name;
        size_t name_blocks;
    } cases[] = {
        {std::string(27, 'n') + ".txt", 1},   // 31 bytes, name_length 32
        {std::string(28, 'n') + ".txt", 2},   // 32 bytes
        {std::string(29, 'n') + ".txt", 2},   // 33 bytes
        {"表ソ能力.txt", 1},
        {std::string("資料") + std::string(40, 'x') + "表.dat", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_job();
        std::string out = encrypt(c.name, random_bytes(40, 1));
        ASSERT_EQ(syori, 1u);
        EXPECT_EQ(out.size(), 96 + 32 * c.name_blocks + 64);
        Entry e;
        ASSERT_TRUE(read_entry(out, 0, &e));
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.header[2], c.name.size() + 1);
    }
}

// .bmp is the same container under another name; .exe starts with the stub image copied from
// the program file (found through its trailer), the container following it at the image length.
TEST_F(Encrypt, BmpAndExeOutputs) {
    std::string input = random_bytes(100, 1);
    extflag = 2;
    std::string bmp = encrypt("a.txt", input, ".bmp");
    ASSERT_EQ(bmp.size(), 256u);
    Entry e;
    ASSERT_TRUE(read_entry(bmp, 0, &e));
    EXPECT_TRUE(e.body == input);

    // A fake program file: some bytes of its own, the image, then length + "ZELKSTUB".
    std::string image = random_bytes(5000, 77);
    std::string program = random_bytes(1234, 5);
    program.insert(program.end(), image.begin(), image.end());
    const unsigned char trailer[12] = {0x88, 0x13, 0, 0, 'Z', 'E', 'L', 'K', 'S', 'T', 'U', 'B'};
    program.insert(program.end(), trailer, trailer + 12);
    ASSERT_TRUE(write_file(dir + "prog.bin", program));
    pf_strcpy(zelkoexe, sizeof zelkoexe, (dir + "prog.bin").c_str());

    reset_job();
    extflag = 3;
    std::string exe = encrypt("a.txt", input, ".exe");
    ASSERT_EQ(exe.size(), 5000u + 256);
    EXPECT_TRUE(std::string(exe.begin(), exe.begin() + 5000) == image);
    ASSERT_TRUE(read_entry(exe, 5000, &e));
    EXPECT_TRUE(e.body == input);
    EXPECT_EQ(e.end, exe.size());
    EXPECT_TRUE(window.boxes.empty());

    // A program file without a stub image (or no program file at all): a warning naming the
    // program, the file counted as failed, and no output, not even over the earlier one.
    ASSERT_TRUE(write_file(dir + "prog.bin", random_bytes(300, 1)));
    size_t files = list_dir(dir).size();
    for (const std::string &program : {dir + "prog.bin", dir + "gone.exe"}) {
        SCOPED_TRACE(program);
        pf_strcpy(zelkoexe, sizeof zelkoexe, program.c_str());
        reset_job();
        extflag = 3;
        window.boxes.clear();
        window.answers.push_back(WS_YES);   // overwrite a.txt.exe
        EXPECT_EQ(encrypt("a.txt", input, ".exe"), exe);
        ASSERT_EQ(window.boxes.size(), 2u);   // the name conflict, then the missing stub
        EXPECT_EQ(window.boxes[1].text, "ファイルオープンに失敗");
        EXPECT_EQ(window.boxes[1].caption, program);
        EXPECT_EQ(syori, 0u);
        EXPECT_EQ(stopflag, 1u);
        EXPECT_EQ(list_dir(dir).size(), files) << "a temporary file was left";
    }
}

TEST(StubImage, TrailerChecks) {
    reset_job();
    TempDir tmp;
    std::string dir = tmp.path();
    uint64_t offset = 0;
    uint32_t length = 0;
    std::string p = random_bytes(100, 1);
    const unsigned char good[12] = {40, 0, 0, 0, 'Z', 'E', 'L', 'K', 'S', 'T', 'U', 'B'};
    const unsigned char too_long[12] = {101, 0, 0, 0, 'Z', 'E', 'L', 'K', 'S', 'T', 'U', 'B'};
    const unsigned char bad_magic[12] = {40, 0, 0, 0, 'Z', 'E', 'L', 'K', 'S', 'T', 'U', 'X'};
    std::string f = p;
    f.insert(f.end(), good, good + 12);
    write_file(dir + "g", f);
    ASSERT_TRUE(stubimage_locate((dir + "g").c_str(), &offset, &length));
    EXPECT_EQ(offset, 60u);
    EXPECT_EQ(length, 40u);
    f = p;
    f.insert(f.end(), too_long, too_long + 12);
    write_file(dir + "l", f);
    EXPECT_FALSE(stubimage_locate((dir + "l").c_str(), &offset, &length));
    f = p;
    f.insert(f.end(), bad_magic, bad_magic + 12);
    write_file(dir + "m", f);
    EXPECT_FALSE(stubimage_locate((dir + "m").c_str(), &offset, &length));
    EXPECT_FALSE(stubimage_locate((dir + "missing").c_str(), &offset, &length));
}

// With the time-stamp option the output takes the input's times; without it, its own.
TEST_F(Encrypt, TimeStamps) {
    const PfTimes old = {0x01C0000000000000ull, 0x01C1000000000000ull, 0x01C2000000000000ull};
    for (int stamp = 0; stamp <= 1; stamp++) {
        SCOPED_TRACE(stamp);
        reset_job();
        timestampflag = stamp;
        assyukuflag = stamp;   // both body paths
        std::string name = "t" + std::to_string(stamp) + ".bin";
        ASSERT_TRUE(write_file(dir + name, random_bytes(5000, 1)));
        PfFile f;
        ASSERT_TRUE(pf_open(&f, (dir + name).c_str(), PF_OPEN_WRITE_EXISTING));
        ASSERT_TRUE(pf_set_times(&f, &old));
        PfTimes in;
        ASSERT_TRUE(pf_get_times(&f, &in));
        pf_close(&f);
        pf_strcpy(filepath, sizeof filepath, (dir + name).c_str());
        zelkosyori();
        ASSERT_EQ(syori, 1u);
        PfTimes out;
        ASSERT_TRUE(pf_open(&f, (dir + name + ".zel").c_str(), PF_OPEN_READ));
        ASSERT_TRUE(pf_get_times(&f, &out));
        pf_close(&f);
        if (stamp) {
            EXPECT_EQ(out.write, in.write);
            EXPECT_EQ(out.access, in.access);
        } else {
            EXPECT_GT(out.write, in.write);
        }
    }
}

// The source is wiped only once the output is in place; on its own that is with the delete
// option, and in a bundle job only for a re-encrypted decrypted file.
TEST_F(Encrypt, SourceWipedAfterEncryption) {
    struct Case {
        int archive, openzel;
        bool wiped;
    } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.archive) + "/" + std::to_string(c.openzel));
        reset_job();
        asakujyoflag = 1;
        archiveflag = c.archive;
        openzelflag = c.openzel;
        std::string input = random_bytes(9000, 1);
        pf_delete((dir + "w.bin.zel").c_str());
        std::string out = encrypt("w.bin", input);
        EXPECT_EQ(syori, 1u);
        EXPECT_EQ(stopflag, 0u);
        EXPECT_EQ(pf_exists((dir + "w.bin").c_str()), !c.wiped);
        Entry e;
        ASSERT_TRUE(read_entry(out, 0, &e));
        EXPECT_TRUE(e.body == input);
    }
}

// With the program's-folder option the output goes below the program's folder, at the input's
// place relative to the job's base folder; missing folders are made on the way.
TEST_F(Encrypt, ProgramFolderOutput) {
    folderflag = 1;
    pf_strcpy(folder, sizeof folder, (dir + "work\\").c_str());
    pf_strcpy(applidir, sizeof applidir, (dir + "app\\").c_str());
    ASSERT_TRUE(pf_make_path((dir + "work\\photos\\2010\\").c_str()));
    std::string input = random_bytes(3000, 8);
    ASSERT_TRUE(write_file(dir + "work\\photos\\2010\\a.jpg", input));
    pf_strcpy(filepath, sizeof filepath, (dir + "work\\photos\\2010\\a.jpg").c_str());
    zelkosyori();
    EXPECT_EQ(syori, 1u);
    Entry e;
    ASSERT_TRUE(read_entry(file_bytes(dir + "app\\photos\\2010\\a.jpg.zel"), 0, &e));
    EXPECT_EQ(e.name, "a.jpg");
    EXPECT_TRUE(e.body == input);
    EXPECT_EQ(list_dir(dir + "work\\photos\\2010\\"), std::vector<std::string>{"a.jpg"});
}

// Inputs refused before anything is written, each with its message.
TEST_F(Encrypt, RefusedInputs) {
    // Missing.
    pf_strcpy(filepath, sizeof filepath, (dir + "nothing.txt").c_str());
    zelkosyori();
    EXPECT_EQ(stopflag, 1u);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "ファイルオープンに失敗");
    EXPECT_EQ(window.boxes[0].caption, dir + "nothing.txt");

    // A folder exists but cannot be read as a file: the same message, nothing left behind.
    reset_job();
    window.boxes.clear();
    pf_make_path((dir + "sub\\").c_str());
    pf_strcpy(filepath, sizeof filepath, (dir + "sub").c_str());
    zelkosyori();
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(syori, 0u);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "ファイルオープンに失敗");
    EXPECT_EQ(window.boxes[0].caption, dir + "sub");
    EXPECT_EQ(list_dir(dir), std::vector<std::string>{"sub"});

    // 128 GiB and more (a sparse file, where the file system allows one).
    reset_job();
    window.boxes.clear();
    std::string big = dir + "big.bin";
    PfFile f;
    ASSERT_TRUE(pf_open(&f, big.c_str(), PF_OPEN_TRUNCATE));
    bool made = pf_seek(&f, 1ull << 37) && pf_set_end(&f);
    pf_close(&f);
    if (!made) GTEST_SKIP() << "no sparse 128 GiB file here";
    pf_strcpy(filepath, sizeof filepath, big.c_str());
    zelkosyori();
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(syori, 0u);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "ファイルの大きさが128GByte以上のため\n処理できません。");
    EXPECT_EQ(window.boxes[0].caption, big);
    EXPECT_FALSE(pf_exists((big + ".zel").c_str()));
    EXPECT_EQ(list_dir(dir).size(), 2u);   // sub and big.bin only
}

}  // namespace
