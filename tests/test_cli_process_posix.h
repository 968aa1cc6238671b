// The Linux side of tests/test_cli_process.h: folders, times and running the tool by fork/exec.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

// The mode 0777 is narrowed by the umask; this fails if the folder already exists or its parent is
// missing.
inline bool make_dir(const std::string &path) { return mkdir(path.c_str(), 0777) == 0; }

inline bool set_mtime(const std::string &path, long long t) {
    // Both the access time and the modification time are set to `t` seconds since the epoch.
    struct utimbuf u = {(time_t)t, (time_t)t};
    return utime(path.c_str(), &u) == 0;
}

// Names in a folder, "." and ".." left out, sorted.
inline std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list.
    DIR *d = opendir(dir.c_str());
    if (!d) return names;
    while (struct dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
    // Sorting by bytes makes the result independent of the order `readdir` returns.
    std::sort(names.begin(), names.end());
    return names;
}

// A link is removed itself, never followed.
inline void remove_tree(const std::string &path) {
    struct stat st;
    // A missing path returns quietly.
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        // Children go first because `rmdir` only removes an empty folder; failures are ignored.
        for (const std::string &n : names_in(path)) remove_tree(path + SEP + n);
        rmdir(path.c_str());
    } else {
        remove(path.c_str());
    }
}

// A fresh private folder for one test.
inline std::string make_temp_dir() {
    char tmpl[] = "/tmp/zelko-cli-XXXXXX";
    // `mkdtemp` fills in the X's in place and makes the folder with mode 0700; failure gives "",
    // which callers check.
    return mkdtemp(tmpl) ? tmpl : "";
}

// Runs `program` with `args`; standard input is the text `input` (never a terminal).
inline CliRun run_program(const std::string &program, const std::vector<std::string> &args,
                          const std::string &input, const std::string &scratch) {
    CliRun r;
    std::string in_path = scratch + "/stdin.txt", out_path = scratch + "/stdout.txt",
                err_path = scratch + "/stderr.txt";
    // Standard input is a regular file, so the tool never sees a terminal.
    write_file(in_path, input);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Flushing before `fork` keeps buffered test output from being written twice, once by each
    // process.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(in_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(program.c_str(), argv.data());
        // This is reached only if `execv` fails; `_exit` skips the copied stdio buffers and exit
        // handlers.
        _exit(127);
    }
    int st = 0;
    // `status` stays -1 if `fork` or `waitpid` fails or the child is killed by a signal.
    if (pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    // The three files are removed so the next run in the same scratch folder starts fresh.
    remove(in_path.c_str());
    remove(out_path.c_str());
    remove(err_path.c_str());
    return r;
}

// Host text is UTF-8 already.
inline CliRun run_program_utf8(const std::string &program, const std::vector<std::string> &args,
                               const std::string &input, const std::string &scratch) {
    return run_program(program, args, input, scratch);
}
inline std::string utf8_of_host(const std::string &s) { return s; }
inline FILE *open_utf8(const std::string &path, const char *mode) { return fopen(path.c_str(), mode); }
inline bool remove_utf8(const std::string &path) { return remove(path.c_str()) == 0; }
