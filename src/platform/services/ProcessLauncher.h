#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pf {

// Starts another program (the desktop notifier, the browser opener, the mail composer) from an argument
// vector, found on PATH, never through a shell: no argument is ever parsed as a command. The call does
// not wait; finished children are reaped on later calls.
class ProcessLauncher {
  public:
    using Spawner = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

    // False, with the reason in `error`, when the program could not be started (not installed, say).
    // An empty vector, an empty program name or one that begins with '-' is refused.
    static bool launch(const std::vector<std::string>& argv, std::string& error);
    static bool launch(const std::vector<std::string>& argv) {
        std::string ignored;
        return launch(argv, ignored);
    }
    // Starts the program and hands its process id to the caller, who then waits for it (to learn how it
    // ended); nothing is reaped for it here. The same refusals as launch(); no test spawner applies.
    static bool start(const std::vector<std::string>& argv, long& pid, std::string& error);
    // False where this platform cannot start other programs at all (a web page): what needs one is not
    // offered there.
    static bool canStartPrograms();
    // Collects children that have ended, so none lingers as a zombie.
    static void reap();
    // Tests put a recorder in place of the real start; an empty function restores it.
    static void setSpawner(Spawner spawner);

  private:
    static bool spawn(const std::vector<std::string>& argv, std::string& error);
};

} // namespace pf
