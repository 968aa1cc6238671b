// Fresh random material across process starts: the command-line tool started many times in a
// tight loop (well within one second per few starts) must never reuse a random block or a random
// name. On Linux and under Wine.
#include <gtest/gtest.h>

#include <set>

#include "tests/test_cli_process.h"

#ifndef _WIN32
#include <errno.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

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

#ifndef _WIN32
// Makes every later getrandom of this process (and of what it executes) fail with ENOSYS, as on a
// kernel without it.
bool deny_getrandom() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog prog = {(unsigned short)(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

TEST_F(CliKeys, WithoutTheRandomSourceNothingIsDone) {
    std::string err_path = root + "/err.txt";
    std::string pw = root + "/pw.txt", src = at("a.txt");
    const char *argv[] = {ZELKO_CLI, "encrypt", "--password-file", pw.c_str(), src.c_str(), nullptr};
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        if (!deny_getrandom()) _exit(126);
        execv(ZELKO_CLI, const_cast<char *const *>(argv));
        _exit(127);
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    if (WEXITSTATUS(st) == 126) GTEST_SKIP() << "seccomp filters are not allowed here";
    EXPECT_EQ(WEXITSTATUS(st), 1);
    EXPECT_NE(read_file(err_path).find(u8"乱数を取得できない"), std::string::npos)
        << read_file(err_path);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"a.txt"});
}
#endif

}  // namespace
