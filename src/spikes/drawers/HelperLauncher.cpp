#include "spikes/drawers/HelperLauncher.h"

#include "platform/display/Tweens.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern char** environ;

namespace {

HelperLauncher::Runner& runner() {
    static HelperLauncher::Runner custom;
    return custom;
}

// Helpers that outlived their watch; collected later so none stays a zombie.
std::vector<pid_t>& lingering() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapLingering() {
    std::vector<pid_t>& pids = lingering();
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || r < 0;
    });
}

// What is known of one helper while it is watched.
struct Watch {
    pid_t pid = 0;
    double waited = 0;
    pf::Tweens::Id poll = 0;
    HelperLauncher::Done done;
};

void poll(const std::shared_ptr<Watch>& w) {
    int status = 0;
    const pid_t result = waitpid(w->pid, &status, WNOHANG);
    w->waited += HelperLauncher::POLL_SECONDS;
    HelperLauncher::Result outcome;
    if (result == w->pid) {
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome = code == 0                              ? HelperLauncher::Result::Done
                  : code == HelperLauncher::EXIT_NO_TOOL ? HelperLauncher::Result::Unavailable
                                                         : HelperLauncher::Result::Failed;
        if (code != 0) std::fprintf(stderr, "brimvex: the desktop helper ended with status %d\n", code);
    } else if (result < 0) {
        outcome = HelperLauncher::Result::Failed;
    } else if (w->waited >= HelperLauncher::WATCH_SECONDS) {
        outcome = HelperLauncher::Result::Done;
        lingering().push_back(w->pid);
    } else {
        return;
    }
    pf::Tweens::main().remove(w->poll);
    auto done = std::move(w->done);
    w->done = nullptr;
    if (done) done(outcome);
}

} // namespace

void HelperLauncher::setRunner(Runner r) {
    runner() = std::move(r);
}

void HelperLauncher::run(const std::vector<std::string>& argv, Done done) {
    if (argv.empty() || argv.front().empty() || argv.front().front() == '-') {
        if (done) done(Result::NotStarted);
        return;
    }
    if (runner()) {
        runner()(argv, std::move(done));
        return;
    }
    spawn(argv, std::move(done));
}

void HelperLauncher::spawn(const std::vector<std::string>& argv, Done done) {
    reapLingering();
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The helper gets no input from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, args.front(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        std::fprintf(stderr, "brimvex: %s could not be started: %s\n", argv.front().c_str(),
                     std::strerror(result));
        if (done) done(Result::NotStarted);
        return;
    }
    auto watch = std::make_shared<Watch>();
    watch->pid = pid;
    watch->done = std::move(done);
    watch->poll = pf::Tweens::main().delayedCall([watch] { poll(watch); }, POLL_SECONDS, 0);
}
