#pragma once
// A real brimvex-server for one test: its own temporary folder (SQLite database, secret, work folder), a
// free port of 127.0.0.1, started and stopped at the test's word (the same database and port again after
// a stop), killed at the end. It re-plays rounds with the game of this build.
#include "platform/net/CurlHttpClient.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

class ServerProcess {
  public:
    // `options` go to the server after the test's own.
    explicit ServerProcess(std::vector<std::string> options = {}) : options_(std::move(options)) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("brimvex-online-" + std::to_string(::getpid()) + "-" + std::to_string(++count()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "work");
        std::ofstream(folder_ / "secret")
            << "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n";
        std::filesystem::permissions(folder_ / "secret", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write);
        port_ = freePort();
    }
    ~ServerProcess() {
        stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits until it answers its health check (false after 20 s).
    bool start() {
        if (pid_ > 0) return true;
        const std::string listen = "127.0.0.1:" + std::to_string(port_);
        const std::string db = "sqlite:" + (folder_ / "server.db").string();
        const std::string secret = (folder_ / "secret").string(), work = (folder_ / "work").string();
        const std::string log = (folder_ / "server.log").string();
        // The tests' rounds are played on the game's virtual clock, far faster than they last: the
        // check of a round's length against its ticket's age is left out (a share of 1 of it).
        std::vector<std::string> argv = {
            BRIMVEX_SERVER_BINARY, "--listen",   listen,   "--db",         db,
            "--secret-file",       secret,       "--game", BRIMVEX_BINARY, "--game-data",
            BRIMVEX_RES_DIR,       "--work-dir", work,     "--workers",    "2",
            "--duration-slack",    "1"};
        argv.insert(argv.end(), options_.begin(), options_.end());
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            FILE* out = std::freopen(log.c_str(), "a", stderr);
            (void)out;
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            if (get("/v1/health").status == 200) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string database() const { return (folder_ / "server.db").string(); }
    std::string log() const {
        std::ifstream in(folder_ / "server.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    pf::HttpResponse get(const std::string& path) const {
        pf::HttpRequest r;
        r.url = url() + path;
        r.timeoutMs = 5000;
        return pf::CurlHttpClient::perform(r);
    }

    // A port nothing listens on just now.
    static unsigned short freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        unsigned short port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(fd);
        return port;
    }

  private:
    static int& count() {
        static int n = 0;
        return n;
    }
    std::vector<std::string> options_;
    std::filesystem::path folder_;
    unsigned short port_ = 0;
    pid_t pid_ = -1;
};
