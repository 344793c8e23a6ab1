/*
 * Starts a child process with its output sent to files, and follows it by polling until it ends.
 * The pid, the saved status and the ended flag are shared by all the methods: once a wait has
 * reaped the child, the flag stops further signals and waits on that pid. The static run wraps
 * this in a temporary folder for commands that should simply finish.
 */
#include "Program.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

Program::Program(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnv,
                 const std::string& stdoutPath, const std::string& stderrPath) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Inherited variables that extraEnv also names are left out, so the child sees one value
        // for them.
        if (!extraEnv.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [k, v] : extraEnv)
        env.push_back(k + "=" + v);
    // These arrays only point into argv and env, so env must be complete before its pointers are
    // taken.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        wait(10000);
    }
}

void Program::signal(int sig) {
    if (pid_ > 0 && !ended_) ::kill(pid_, sig);
}

bool Program::running() {
    // A zero timeout still polls once, so this call may itself reap the child and save its status.
    return wait(0) == -2;
}

int Program::wait(int timeoutMs) {
    // Without this check waitpid(-1) would reap any child of the tests.
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // After the end is known the saved status is used again, as a second waitpid would find no
    // child.
    while (!ended_) {
        const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) {
            ended_ = true;
            break;
        }
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exit code 3 gives 3; a child killed by SIGKILL gives -1.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string Program::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Program::run(const std::vector<std::string>& argv, std::string& out, int timeoutMs,
                 const std::map<std::string, std::string>& extraEnv) {
    char folder[] = "/tmp/brimvex-server-test-run-XXXXXX";
    if (!::mkdtemp(folder)) return -1;
    const std::string o = std::string(folder) + "/out", e = std::string(folder) + "/err";
    int status = -1;
    {
        // The inner block ends the Program first: a child that ran out of time is killed before
        // its output is read and the folder removed.
        Program p(argv, extraEnv, o, e);
        status = p.wait(timeoutMs);
    }
    out = readFile(o);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}
