/*
 * Has the game binary play a record again in a process of its own and reads the result from its
 * output. replay() writes the record to a file with a random name, runCheck starts the game on it
 * and collects what it prints until it ends or the time is up, and outcomeOf parses the last line.
 * Any step that fails leaves a sentence in `error` and gives nullopt.
 */
#include "ReplayCheckVerifier.h"

#include "Secrets.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What `replay --check` prints is one short line; more is not its answer.
constexpr std::size_t MAX_OUTPUT = 64 * 1024;

std::optional<ReplayOutcome> outcomeOf(const std::string& output, std::string& error) {
    // The answer is the last line; anything the game printed before it is not.
    const std::size_t last = output.rfind("\n{");
    // For "loading\n{...}" the match is at the line break, and + 1 starts the text at the brace.
    // Parsing is told not to throw: bad JSON gives a value that is not an object and is refused
    // below.
    const nlohmann::json line =
        nlohmann::json::parse(last == std::string::npos ? output : output.substr(last + 1), nullptr, false);
    if (!line.is_object() || !line.contains("replayed")) {
        error = "the game refused the record";
        return std::nullopt;
    }
    const nlohmann::json& r = line["replayed"];
    ReplayOutcome out;
    out.score = r.value("score", 0u);
    out.frames = r.value("frames", 0u);
    out.reward = r.value("reward", 0u);
    if (r.contains("secondChance") && r["secondChance"].is_object()) {
        out.secondChanceAccepted = r["secondChance"].value("accepted", false);
        out.secondChanceFrame = r["secondChance"].value("frame", 0u);
    }
    return out;
}

// Owns both ends of a pipe. A closed end is set to -1, so closing it early and again in the
// destructor does no harm to a descriptor number reused meanwhile.
class Pipe {
  public:
    Pipe() {
        if (pipe2(fd_, O_CLOEXEC) != 0) fd_[0] = fd_[1] = -1;
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    bool ok() const { return fd_[0] >= 0; }
    int read() const { return fd_[0]; }
    int write() const { return fd_[1]; }
    void closeWrite() {
        if (fd_[1] >= 0) ::close(fd_[1]);
        fd_[1] = -1;
    }
    void closeRead() {
        if (fd_[0] >= 0) ::close(fd_[0]);
        fd_[0] = -1;
    }

  private:
    int fd_[2];
};

} // namespace

ReplayCheckVerifier::ReplayCheckVerifier(std::string gameBinary, std::string workDir, int timeoutMs)
    : gameBinary_(std::move(gameBinary)), workDir_(std::move(workDir)), timeoutMs_(timeoutMs) {}

bool ReplayCheckVerifier::writeRecord(const std::vector<std::uint8_t>& bvr, std::string& path,
                                      std::string& error) const {
    path = workDir_ + "/" + Secrets::randomHex(16) + ".bvr";
    // O_EXCL makes the open fail if the name already exists, and 0600 keeps the record readable by
    // the server's user only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot write the record for the check: " + std::string(std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    // write() may take only part of the data, so it goes on from `done`. On failure the file is
    // removed here, since replay() returns without doing so.
    while (done < bvr.size()) {
        const ssize_t n = ::write(fd, bvr.data() + done, bvr.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            error = "cannot write the record for the check";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

std::optional<std::string> ReplayCheckVerifier::runCheck(const std::string& path, std::string& error) const {
    Pipe out;
    if (!out.ok()) {
        error = "cannot make a pipe";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on stdout does not inherit close-on-exec, so it survives the start of the game
    // while the pipe's own descriptors close.
    posix_spawn_file_actions_adddup2(&actions, out.write(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Nothing else of the server's goes with the game: not its listening socket (which would keep the port
    // after the server ended), its connections or its database.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const std::string home = "HOME=" + workDir_, data = "XDG_DATA_HOME=" + workDir_,
                      state = "XDG_STATE_HOME=" + workDir_, config = "XDG_CONFIG_HOME=" + workDir_;
    // This is the game's whole environment; it inherits none of the server's variables, and its
    // home and data folders lie in workDir_.
    const char* env[] = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", home.c_str(), data.c_str(),
                         state.c_str(),           config.c_str(),          nullptr};
    const char* argv[] = {gameBinary_.c_str(), "replay", "--check", path.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawn does not search PATH, so gameBinary_ must be a path. It returns the error number
    // instead of setting errno.
    const int rc = posix_spawn(&pid, gameBinary_.c_str(), &actions, nullptr, const_cast<char* const*>(argv),
                               const_cast<char* const*>(env));
    posix_spawn_file_actions_destroy(&actions);
    // While the server held a write end, read() could not report the end of the output and each
    // check would last until its deadline.
    out.closeWrite();
    if (rc != 0) {
        error = "cannot start the game for the check: " + std::string(std::strerror(rc));
        return std::nullopt;
    }
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline covers the whole run: the time left is worked out anew in each turn, so
        // output arriving in small pieces does not extend it.
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out.read(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(out.read(), buffer, sizeof buffer);
        if (n <= 0) break;
        // Past the limit the output is still read but dropped, so the game does not block on a
        // full pipe.
        if (output.size() < MAX_OUTPUT) output.append(buffer, static_cast<std::size_t>(n));
    }
    // Killed before the wait, which would otherwise last as long as the game does. waitpid then
    // collects the process, so no zombie stays behind.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        error = "the check did not end in time";
        return std::nullopt;
    }
    if (WIFSIGNALED(status)) {
        error = "the check ended by signal " + std::to_string(WTERMSIG(status));
        return std::nullopt;
    }
    return output;
}

std::optional<ReplayOutcome> ReplayCheckVerifier::replay(const std::vector<std::uint8_t>& bvr,
                                                         std::string& error) {
    std::string path;
    if (!writeRecord(bvr, path, error)) return std::nullopt;
    // The file is removed before the output is looked at, so it goes whether or not the check
    // succeeded.
    const std::optional<std::string> output = runCheck(path, error);
    ::unlink(path.c_str());
    if (!output) return std::nullopt;
    return outcomeOf(*output, error);
}
