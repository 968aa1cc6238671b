// The command-line tool on a terminal: the password is asked without echo (twice to encrypt),
// and a name conflict is asked as a question. Linux only: a pseudo-terminal stands in for the
// user's terminal.
#include <gtest/gtest.h>

#include "tests/test_cli_process.h"

#ifndef _WIN32
#include <poll.h>
#include <pty.h>
#include <signal.h>
#endif

namespace {

#ifdef _WIN32

TEST(CliTerminal, RunsOnLinux) {
    GTEST_SKIP() << "a pseudo-terminal is needed; the Linux build runs these tests";
}

#else

// The tool running on a pseudo-terminal, and everything it showed there.
struct Session {
    pid_t pid = -1;
    int master = -1;
    std::string screen;

    bool start(const std::vector<std::string> &args) {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(ZELKO_CLI));
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        fflush(nullptr);
        pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execv(ZELKO_CLI, argv.data());
            _exit(127);
        }
        return pid > 0;
    }
    // Reads until `text` has appeared on the screen (or ten seconds pass).
    bool wait_for(const std::string &text) {
        for (int waited = 0; screen.find(text) == std::string::npos; waited++) {
            if (waited > 100) return false;
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[512];
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return false;
            screen.append(buf, (size_t)n);
        }
        return true;
    }
    void type(const std::string &line) {
        std::string s = line + "\n";
        ASSERT_EQ(write(master, s.data(), s.size()), (ssize_t)s.size());
    }
    // Waits for the end, reading what is left; returns the exit status. A tool still waiting
    // for input after ten seconds is ended, and the test fails rather than hangs.
    int finish() {
        wait_for("\x01never\x01");   // drains the screen until the terminal closes
        int st = 0;
        pid_t done = 0;
        for (int waited = 0; (done = waitpid(pid, &st, WNOHANG)) == 0 && waited < 100; waited++)
            usleep(100000);
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
        }
        close(master);
        return done > 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
};

class CliTerminal : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override {
        root = make_temp_dir();
        ASSERT_FALSE(root.empty());
        ASSERT_TRUE(write_file(root + "/report.doc", "typed on a terminal"));
    }
    void TearDown() override { remove_tree(root); }
};

TEST_F(CliTerminal, PasswordIsAskedTwiceWithoutEchoAndConflictsAreQuestions) {
    const std::string password = "correct horse";
    Session s;
    ASSERT_TRUE(s.start({"encrypt", root + "/report.doc"}));
    ASSERT_TRUE(s.wait_for(u8"パスワード: ")) << s.screen;
    s.type(password);
    ASSERT_TRUE(s.wait_for(u8"パスワード(確認): ")) << s.screen;
    s.type(password);
    EXPECT_EQ(s.finish(), 0) << s.screen;
    EXPECT_EQ(s.screen.find(password), std::string::npos) << s.screen;   // never echoed
    EXPECT_TRUE(exists(root + "/report.doc.zel"));

    // The same name again: the question comes, "r" saves under another name.
    Session again;
    ASSERT_TRUE(again.start({"encrypt", root + "/report.doc"}));
    ASSERT_TRUE(again.wait_for(u8"パスワード: "));
    again.type(password);
    ASSERT_TRUE(again.wait_for(u8"パスワード(確認): "));
    again.type(password);
    ASSERT_TRUE(again.wait_for(u8"r = 別名保存")) << again.screen;
    again.type("r");
    EXPECT_EQ(again.finish(), 0) << again.screen;
    EXPECT_TRUE(exists(root + "/report.doc(1).zel"));

    // Decryption asks once.
    Session back;
    ASSERT_TRUE(back.start({"decrypt", "-o", root + "/back", root + "/report.doc(1).zel"}));
    ASSERT_TRUE(back.wait_for(u8"パスワード: "));
    back.type(password);
    EXPECT_EQ(back.finish(), 0) << back.screen;
    EXPECT_EQ(read_file(root + "/back/report.doc"), "typed on a terminal");
}

TEST_F(CliTerminal, TwoDifferentPasswordsAreRefused) {
    Session s;
    ASSERT_TRUE(s.start({"encrypt", root + "/report.doc"}));
    ASSERT_TRUE(s.wait_for(u8"パスワード: "));
    s.type("correct horse");
    ASSERT_TRUE(s.wait_for(u8"パスワード(確認): "));
    s.type("correct horsf");
    EXPECT_EQ(s.finish(), 2);
    EXPECT_NE(s.screen.find(u8"２つのパスワードが異なっています"), std::string::npos) << s.screen;
    EXPECT_FALSE(exists(root + "/report.doc.zel"));
}

#endif

}  // namespace
