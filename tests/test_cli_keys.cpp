// Fresh random material across process starts: the command-line tool started many times in a
// tight loop (well within one second per few starts) must never reuse a random block or a random
// name. On Linux and under Wine.
#include <gtest/gtest.h>

#include <set>

#include "tests/test_cli_process.h"

namespace {

class CliKeys : public ::testing::Test {
protected:
    std::string root, dir;

    void SetUp() override {
        root = make_temp_dir();
        ASSERT_FALSE(root.empty());
        dir = root + SEP + "w";
        ASSERT_TRUE(make_dir(dir));
        ASSERT_TRUE(write_file(root + SEP + "pw.txt", "correct horse\n"));
        ASSERT_TRUE(write_file(at("a.txt"), "the same file every time\n"));
    }
    void TearDown() override { remove_tree(root); }

    std::string at(const std::string &name) const { return dir + SEP + name; }

    // Encrypts a.txt into the folder `out` (made by the tool) with the extra options.
    CliRun encrypt_into(const std::string &out, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"encrypt", "--password-file", root + SEP + "pw.txt", "-o",
                                         out};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(at("a.txt"));
        return run_program(ZELKO_CLI, args, "", root);
    }
};

// Enough starts that a seed taken from the clock alone repeats: under Wine the processor time
// of a fresh process is nearly constant, on Linux it spreads over a few thousand microseconds.
#ifdef _WIN32
const int RUNS = 24;
#else
const int RUNS = 150;
#endif

TEST_F(CliKeys, EveryStartDrawsNewRandomBlocks) {
    std::set<std::string> blocks;
    for (int i = 0; i < RUNS; i++) {
        std::string out = at("o" + std::to_string(i));
        CliRun r = encrypt_into(out);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string container = read_file(out + SEP + "a.txt.zel");
        ASSERT_GE(container.size(), 32u);
        blocks.insert(container.substr(0, 32));
    }
    EXPECT_EQ(blocks.size(), (size_t)RUNS);
}

TEST_F(CliKeys, RandomNamesDifferBetweenStartsInOneSecond) {
    std::set<std::string> names;
    const int runs = 4;
    for (int i = 0; i < runs; i++) {
        std::string out = at("n" + std::to_string(i));
        CliRun r = encrypt_into(out, {"--random-name"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> made = names_in(out);
        ASSERT_EQ(made.size(), 1u);
        names.insert(made[0]);
    }
    EXPECT_EQ(names.size(), (size_t)runs);
}

}  // namespace
