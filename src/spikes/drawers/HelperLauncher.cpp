/*
 * Starts a helper program and polls it from a timer, so the caller never blocks on it. run() turns
 * away an unusable argument vector, hands the job to a runner when one is set, and otherwise goes
 * to spawn(). That creates a Watch, which poll() checks until it can report one Result. Helpers
 * still running when their watch ends go to a process-wide list that the next spawn() goes
 * through.
 */
#include "spikes/drawers/HelperLauncher.h"

#include "platform/display/Tweens.h"
#include "platform/services/ProcessLauncher.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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
    // waitpid gives 0 for a helper that still runs, so it stays listed; a negative result means
    // there is nothing to collect, and the entry goes too.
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
    // Time is counted in polls, not by the clock: at 0.25 a poll, the limit of 30 is reached on
    // the 120th.
    w->waited += HelperLauncher::POLL_SECONDS;
    HelperLauncher::Result outcome;
    if (result == w->pid) {
        // A helper ended by a signal has no exit code; -1 makes it come out as Failed.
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
    long started = 0;
    std::string error;
    if (!pf::ProcessLauncher::start(argv, started, error)) {
        std::fprintf(stderr, "brimvex: a helper could not be started: %s\n", error.c_str());
        if (done) done(Result::NotStarted);
        return;
    }
    const pid_t pid = static_cast<pid_t>(started);
    auto watch = std::make_shared<Watch>();
    watch->pid = pid;
    watch->done = std::move(done);
    // The closure shares ownership of the Watch, which keeps it alive after spawn() returns.
    watch->poll = pf::Tweens::main().delayedCall([watch] { poll(watch); }, POLL_SECONDS, 0);
}
