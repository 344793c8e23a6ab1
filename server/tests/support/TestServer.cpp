/*
 * Runs the server binary as a child process for a test and learns from its stderr which port it
 * took. The constructor makes the folder, secret and database name, then launches; a restart goes
 * through the same launch with the port already known. A failure on the way leaves the port at 0
 * and a text in the error, so ready() must be checked before the client is used.
 */
#include "TestServer.h"

#include "PgCluster.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

std::string TestServer::engine() {
    const char* e = std::getenv("BRIMVEX_SERVER_DB");
    return e && std::string(e) == "postgresql" ? "postgresql" : "sqlite";
}

TestServer::TestServer(Options options) : options_(std::move(options)) {
    char folder[] = "/tmp/brimvex-server-test-XXXXXX";
    if (!::mkdtemp(folder)) {
        error_ = "no temporary folder";
        return;
    }
    folder_ = folder;
    if (options_.giveSecret)
        std::ofstream(folder_ + "/secret") << "0123456789abcdef0123456789abcdef-test-secret\n";
    db_ = options_.db;
    if (db_.empty())
        db_ = engine() == "postgresql" ? PgCluster::shared().freshDatabase(error_)
                                       : "sqlite:" + folder_ + "/db";
    if (db_.empty()) return;
    launch(false);
}

// The process goes before the folder, which holds its work files and logs. The error code keeps
// remove_all from throwing out of a destructor.
TestServer::~TestServer() {
    if (process_) {
        process_->signal(SIGTERM);
        process_->wait(10000);
    }
    process_.reset();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

std::string TestServer::log() const {
    std::string all;
    for (int i = 1; i <= launches_; ++i)
        all += Program::readFile(folder_ + "/stderr-" + std::to_string(i));
    return all;
}

bool TestServer::restart() {
    return launch(true);
}

bool TestServer::launch(bool samePort) {
    // A number per launch gives each its own stderr file, so the loop below cannot take an earlier
    // launch's "listening" line for this one's.
    ++launches_;
    std::vector<std::string> argv = {BRIMVEX_SERVER_BINARY, "--listen",
                                     "127.0.0.1:" + std::to_string(samePort ? port_ : 0), "--db", db_};
    if (options_.giveSecret) argv.insert(argv.end(), {"--secret-file", folder_ + "/secret"});
    std::filesystem::create_directories(folder_ + "/work");
    argv.insert(argv.end(), {"--work-dir", folder_ + "/work"});
    if (!options_.game.empty())
        argv.insert(argv.end(), {"--game", options_.game, "--game-data",
                                 std::filesystem::path(BRIMVEX_BINARY).parent_path().string() + "/res"});
    argv.insert(argv.end(), options_.args.begin(), options_.args.end());
    // Goes in front of the finished command, which prlimit then runs: prlimit --fsize=N -- server
    // --listen ...
    if (!options_.fileSizeLimit.empty())
        argv.insert(argv.begin(), {"/usr/bin/prlimit", "--fsize=" + options_.fileSizeLimit, "--"});
    const std::string err = folder_ + "/stderr-" + std::to_string(launches_);
    process_ = std::make_unique<Program>(
        argv, std::map<std::string, std::string>{{"XDG_STATE_HOME", folder_ + "/state"}}, folder_ + "/stdout",
        err);
    // Cleared only now: a restart has just read the old port for --listen.
    port_ = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::istringstream lines(Program::readFile(err));
        for (std::string line; std::getline(lines, line);) {
            // A line that is not JSON, or is only half written, gives a discarded value instead of
            // an exception; the next pass reads the file afresh.
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("event", "") == "listening") port_ = j.value("port", 0);
        }
        if (port_) break;
        // A server that has ended will not report a port, so the rest of the 20 seconds is spared.
        if (!process_->running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!port_) {
        error_ = "the server did not start: " + log();
        return false;
    }
    client_ = std::make_unique<HttpClient>(port_);
    return true;
}
