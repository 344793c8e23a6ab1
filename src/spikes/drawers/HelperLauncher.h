#pragma once
#include <functional>
#include <string>
#include <vector>

// Hands a job to one of the desktop's helpers (xdg-email, xdg-open): started from an argument vector,
// never through a shell, and watched without blocking, so the game learns whether the helper could not
// be started or gave up, and never waits for it.
class HelperLauncher {
  public:
    // Unavailable: the helper ran but found nothing to hand the job to (xdg-utils' exit status 3).
    enum class Result { NotStarted, Unavailable, Failed, Done };
    static constexpr int EXIT_NO_TOOL = 3;
    using Done = std::function<void(Result)>;
    using Runner = std::function<void(const std::vector<std::string>& argv, Done done)>;

    static constexpr double POLL_SECONDS = 0.25;
    // A helper still running after this long has handed the job to a program that stays open (a mail
    // client, a browser): it counts as done and is no longer watched.
    static constexpr double WATCH_SECONDS = 30;

    // `done` is called once: at once when the helper cannot be started, otherwise on a later frame.
    static void run(const std::vector<std::string>& argv, Done done);
    // Tests put a stand-in here; an empty one brings the real helpers back.
    static void setRunner(Runner runner);

  private:
    static void spawn(const std::vector<std::string>& argv, Done done);
};
