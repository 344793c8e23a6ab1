/*
 * Starts programs with posix_spawnp and keeps the ids of those that no caller waits for. launch()
 * reaps ended children, checks the program name, then uses the test spawner if one is set, else
 * spawn(), which calls start() and records the id. Whoever calls start() directly owns the child
 * and has to wait for it, since its id never enters the list.
 */
#include "platform/services/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace pf {

namespace {

std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

ProcessLauncher::Spawner& spawner() {
    static ProcessLauncher::Spawner custom;
    return custom;
}

} // namespace

void ProcessLauncher::setSpawner(Spawner s) {
    spawner() = std::move(s);
}

bool ProcessLauncher::canStartPrograms() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

bool ProcessLauncher::launch(const std::vector<std::string>& argv, std::string& error) {
    reap();
    if (argv.empty() || argv.front().empty() || argv.front().front() == '-') {
        error = "no program to start";
        return false;
    }
    if (spawner()) return spawner()(argv, error);
    return spawn(argv, error);
}

bool ProcessLauncher::spawn(const std::vector<std::string>& argv, std::string& error) {
    long pid = 0;
    if (!start(argv, pid, error)) return false;
    children().push_back(static_cast<pid_t>(pid));
    return true;
}

bool ProcessLauncher::start(const std::vector<std::string>& argv, long& pidOut, std::string& error) {
    if (argv.empty() || argv.front().empty() || argv.front().front() == '-') {
        error = "no program to start";
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A page cannot start programs: the caller hears so, as on a desktop without the program installed.
    error = argv.front() + ": a web page cannot start programs";
    pidOut = 0;
    return false;
#else
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers lead into argv's own strings, so argv must stay unchanged until the spawn call
    // returns. The cast only satisfies the C signature.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array has to end with a null pointer.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets no input from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The error number is the return value and not errno, which is why strerror() is given result
    // below.
    const int result = posix_spawnp(&pid, args.front(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        error = argv.front() + ": " + std::strerror(result);
        return false;
    }
    pidOut = pid;
    return true;
#endif
}

void ProcessLauncher::reap() {
    std::vector<pid_t>& pids = children();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  // WNOHANG makes waitpid answer 0 for a child still running,
                                  // which stays listed. A negative answer, as when the child was
                                  // already collected elsewhere, drops the id too, or it would
                                  // stay for good. Waiting for single ids rather than for any
                                  // child leaves those of start() to their callers.
                                  const pid_t done = waitpid(pid, &status, WNOHANG);
                                  return done == pid || done < 0;
                              }),
               pids.end());
}

} // namespace pf
