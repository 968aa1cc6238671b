// Encrypting a file and decrypting the container gives back the same bytes, name, times and
// attributes, at every size where block and chunk boundaries fall, stored and compressed (on one
// thread and on several).
#include "jobs/encrypt.h"
#include "tests/test_decrypt_support.h"

using namespace dec;

namespace {

// Times in 2030, the access time after the write time: reading the file then leaves the access
// time alone on hosts that update it lazily.
const PfTimes kTimes = {135370000000000000u, 135380000010000000u, 135380000000000000u};

struct RoundTrip {
    size_t size;
    const char *name;
    bool readonly;
};

}  // namespace

TEST(RoundTrip, EncryptThenDecryptGivesBackTheFile) {
    const RoundTrip cases[] = {
        {0, "empty.bin", false},
        {1, "資料ソ表.dat", false},
        {31, "a.txt", true},
        {32, "ソフト.bin", false},
        {33, "b.txt", false},
        {4095, "表.dat", false},
        {4096, "c.bin", true},
        {4097, "能力.dat", false},
        {(3u << 20) + 7, "big.bin", false},
    };
    uint32_t seed = 100;
    // Stored, compressed on one thread, compressed on three (deflated in pieces).
    for (int mode = 0; mode <= 2; mode++) {
        int compressed = mode > 0;
        for (const RoundTrip &c : cases) {
            SCOPED_TRACE(std::to_string(c.size) + " bytes" + (compressed ? ", compressed" : "") +
                         (mode == 2 ? " on 3 threads" : ""));
            TempDir t;
            ASSERT_TRUE(t.ok());
            ScriptedWindow w;
            reset_job();
            assyukuflag = compressed;
            threadflag = mode == 2 ? 3 : 1;
            set_password("往復 round trip");
            std::string src = t.at(c.name);
            ASSERT_TRUE(write_random_file(src, c.size, seed));
            std::string content = random_bytes(c.size, seed++);
            ASSERT_TRUE(set_file_times(src, kTimes));
            if (c.readonly) {
                ASSERT_TRUE(pf_set_attributes(src.c_str(), PF_ATTR_READONLY));
            }

            pf_strcpy(filepath, PF_MAX_PATH, src.c_str());
            foldersakusei();
            zelkosyori();
            ASSERT_EQ(syori, 1u);
            ASSERT_EQ(stopflag, 0u);
            pf_set_attributes(src.c_str(), PF_ATTR_NORMAL);
            ASSERT_TRUE(pf_delete(src.c_str()));

            reset_job();
            decrypt(src + ".zel");
            EXPECT_EQ(syori, 1u);
            EXPECT_EQ(stopflag, 0u);
            EXPECT_TRUE(w.boxes.empty());
            EXPECT_EQ(std::string(filepath), src);
            EXPECT_EQ(list_tree(t.path()),
                      (std::vector<std::string>{std::string(c.name), std::string(c.name) + ".zel"}));
            PfTimes got;
            ASSERT_TRUE(get_file_times(src, &got));
            EXPECT_EQ(got.access, kTimes.access);
            EXPECT_EQ(got.write, kTimes.write);
            uint32_t attributes = pf_get_attributes(src.c_str());
            EXPECT_EQ((attributes & PF_ATTR_READONLY) != 0, c.readonly);
            EXPECT_TRUE(file_bytes(src) == content);   // not printed: it may be megabytes
        }
    }
}
