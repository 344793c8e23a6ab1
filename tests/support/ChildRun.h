#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Runs a program (no shell) with extra environment variables, under a time limit: what it printed on
// stderr, how it ended and how much memory it took at most. A program still running at the limit is killed
// and reported as timedOut, so a hang fails the test instead of holding up the suite.
struct ChildResult {
    int status = -1; // the exit status, or -1 when it did not exit on its own
    int signal = 0;  // the signal that ended it, if one did
    bool timedOut = false;
    long maxRssKb = 0;
    std::string err;
};

// `watch`, when given, sees the child's id and its stderr so far after every piece it prints (a test may
// send it a signal there).
inline ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                            int seconds = 20,
                            const std::function<void(pid_t, const std::string&)>& watch = nullptr) {
    ChildResult result;
    // Everything the child needs is made before the fork: between fork and exec only plain system calls.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    // The given variables first: the first of a name is the one a program sees.
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.err.append(buffer, static_cast<std::size_t>(n));
        if (watch) watch(pid, result.err);
    }
    ::close(pipeFds[0]);
    int raw = 0;
    rusage usage{};
    // The pipe closes at the exit; a child that closed its stderr early is still waited for, up to the limit.
    while (::wait4(pid, &raw, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            ::wait4(pid, &raw, 0, &usage);
            break;
        }
        ::usleep(10000);
    }
    if (WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) result.signal = WTERMSIG(raw);
    result.maxRssKb = usage.ru_maxrss;
    return result;
}

// The number of lines a program printed.
inline int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}
