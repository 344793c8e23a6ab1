#pragma once
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the tests start with an argument vector (never through a shell), its output in files.
class Program {
  public:
    // Starts `argv` with the tests' own environment plus `extraEnv`; stdout and stderr go to the files.
    Program(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnv,
            const std::string& stdoutPath, const std::string& stderrPath);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int sig);
    // Waits up to `timeoutMs` for the end; the exit status, or -1 on a signal, -2 when still running.
    int wait(int timeoutMs);
    bool running();

    // Runs to its end (at most `timeoutMs`) and gives its exit status and stdout.
    static int run(const std::vector<std::string>& argv, std::string& out, int timeoutMs = 60000,
                   const std::map<std::string, std::string>& extraEnv = {});
    static std::string readFile(const std::string& path);

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};
