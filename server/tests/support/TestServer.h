#pragma once
#include "HttpClient.h"
#include "Program.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A real brimvex-server process for one test, in a temporary folder of its own, on a free port of
// 127.0.0.1, with the engine BRIMVEX_SERVER_DB names (sqlite, the default, or postgresql: a fresh database
// on the tests' cluster). Killed and removed at the end of the test.
class TestServer {
  public:
    struct Options {
        std::vector<std::string> args;
        // Empty: a fresh database of the engine under test. Given: this --db.
        std::string db;
        // Empty: the game of the build.
        std::string game;
        bool giveSecret = true;
        // Given: the server runs under this file-size limit in bytes (prlimit), as on a disk that is full.
        std::string fileSizeLimit;
    };

    explicit TestServer(Options options);
    TestServer() : TestServer(Options{}) {}
    ~TestServer();

    // The server answers on its port; otherwise why not in `error`.
    bool ready() const { return port_ != 0; }
    const std::string& error() const { return error_; }
    unsigned short port() const { return port_; }
    const HttpClient& http() const { return *client_; }
    const std::string& folder() const { return folder_; }
    const std::string& db() const { return db_; }
    std::string log() const;
    Program& process() { return *process_; }
    // Starts the same server again (same database, secret, port) after it ended.
    bool restart();

    static std::string engine();

  private:
    bool launch(bool samePort);

    Options options_;
    std::string folder_;
    std::string db_;
    std::string error_;
    unsigned short port_ = 0;
    int launches_ = 0;
    std::unique_ptr<Program> process_;
    std::unique_ptr<HttpClient> client_;
};
