// The command-line tool ended from outside in the middle of a large job: on Linux by SIGTERM,
// SIGHUP and SIGQUIT; on Windows (under Wine) by the console's close, logoff and shutdown events,
// delivered as the system delivers them: a thread started in the process at kernel32's
// CtrlRoutine with the event as its argument. Each time the job must stop, remove its temporary
// file (during decryption: partial plaintext) and exit with 1, leaving its input as it was.
#include <gtest/gtest.h>

#include "tests/test_cli_process.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

const size_t BIG = 64u << 20;   // large enough that the job is still running when it is ended

bool has_temporary(const std::string &dir) {
    for (const std::string &n : names_in(dir))
        if (n.find("~zelko-partial-") != std::string::npos) return true;
    return false;
}

bool make_big_file(const std::string &path) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    std::string chunk(1u << 20, '\x5a');
    bool ok = true;
    for (size_t done = 0; ok && done < BIG; done += chunk.size())
        ok = fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
    return fclose(f) == 0 && ok;
}

#ifdef _WIN32
struct Ending {
    DWORD event;
    const char *name;
};
const Ending ENDINGS[] = {{CTRL_CLOSE_EVENT, "close"},
                          {CTRL_LOGOFF_EVENT, "logoff"},
                          {CTRL_SHUTDOWN_EVENT, "shutdown"}};

// Runs the tool, ends it with `e` as soon as a temporary file shows in `watch`, and returns its
// exit status (-1 when it could not be started, -2 when no temporary showed before it ended).
int run_and_end(const std::vector<std::string> &args, const std::string &watch, const Ending &e,
                const std::string &scratch) {
    std::string out_path = scratch + "\\out.txt";
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             0, nullptr);
    std::string line = quote_arg(ZELKO_CLI);
    for (const std::string &a : args) line += " " + quote_arg(a);
    std::vector<char> cmd(line.begin(), line.end());
    cmd.push_back('\0');
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi;
    BOOL started = CreateProcessA(ZELKO_CLI, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &si, &pi);
    CloseHandle(out);
    if (!started) return -1;
    bool seen = false;
    while (!seen && WaitForSingleObject(pi.hProcess, 1) == WAIT_TIMEOUT) seen = has_temporary(watch);
    int status = -2;
    if (seen) {
        // kernel32 sits at the same address in every process, so its CtrlRoutine here is the
        // one in the child as well.
        FARPROC routine = GetProcAddress(GetModuleHandleA("kernel32.dll"), "CtrlRoutine");
        HANDLE t = routine ? CreateRemoteThread(pi.hProcess, nullptr, 0,
                                                (LPTHREAD_START_ROUTINE)routine,
                                                (LPVOID)(DWORD_PTR)e.event, 0, nullptr)
                           : nullptr;
        if (t) CloseHandle(t);
        WaitForSingleObject(pi.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        status = t ? (int)code : -1;
    }
    TerminateProcess(pi.hProcess, 99);   // only when it is still running after all
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    remove(out_path.c_str());
    return status;
}
#else
struct Ending {
    int event;
    const char *name;
};
const Ending ENDINGS[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

// Runs the tool, sends it `e` as soon as a temporary file shows in `watch`, and returns its exit
// status (-1 when it did not exit by itself, -2 when no temporary showed before it ended).
int run_and_end(const std::vector<std::string> &args, const std::string &watch, const Ending &e,
                const std::string &scratch) {
    std::string out_path = scratch + "/out.txt";
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(ZELKO_CLI));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execv(ZELKO_CLI, argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    bool seen = false;
    int st = 0;
    while (!seen && waitpid(pid, &st, WNOHANG) == 0) {
        seen = has_temporary(watch);
        if (!seen) usleep(500);
    }
    if (!seen) return -2;
    kill(pid, e.event);
    if (waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
#endif

class CliSignals : public ::testing::Test {
protected:
    std::string root, dir, pw;

    void SetUp() override {
        root = make_temp_dir();
        ASSERT_FALSE(root.empty());
        dir = root + SEP + "w";
        pw = root + SEP + "pw.txt";
        ASSERT_TRUE(make_dir(dir));
        ASSERT_TRUE(write_file(pw, "correct horse\n"));
        ASSERT_TRUE(make_big_file(dir + SEP + "big.bin"));
    }
    void TearDown() override { remove_tree(root); }
};

TEST_F(CliSignals, EndedJobsLeaveNoTemporaryAndExitWithOne) {
    std::string big = dir + SEP + "big.bin", container = big + ".zel";
    // The container for the decryption runs, made by a run that is left alone.
    CliRun made = run_program(ZELKO_CLI, {"encrypt", "--password-file", pw, big}, "", root);
    ASSERT_EQ(made.status, 0) << made.err;
    std::string container_bytes = read_file(container);
    const std::vector<std::string> before = names_in(dir);
    for (const Ending &e : ENDINGS) {
        SCOPED_TRACE(e.name);
        // Encryption into a folder of its own, so the finished output would show there.
        std::string enc_out = root + SEP + "enc";
        int status = run_and_end({"encrypt", "--password-file", pw, "-o", enc_out, big}, enc_out, e,
                                 root);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(names_in(enc_out).empty()) << "left: " << names_in(enc_out).size();
        remove_tree(enc_out);

        std::string dec_out = root + SEP + "dec";
        status = run_and_end({"decrypt", "--password-file", pw, "-o", dec_out, container}, dec_out,
                             e, root);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(names_in(dec_out).empty()) << "left: " << names_in(dec_out).size();
        remove_tree(dec_out);

        EXPECT_EQ(names_in(dir), before);
        EXPECT_TRUE(read_file(container) == container_bytes);
    }
}

}  // namespace
