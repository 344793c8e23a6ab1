/*
 * Keeps one PostgreSQL cluster for the whole test process and hands out databases on it. A request
 * for a database starts the cluster when it is not running, making its folder and data on the
 * first call. The server programs all go through one helper that picks the user to run as. The
 * folder and port outlive a stop, so a later start finds the same data.
 */
#include "PgCluster.h"

#include "FreePort.h"
#include "Program.h"

#include <pqxx/pqxx>

#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {
const std::string BIN = "/usr/lib/postgresql/15/bin/";
}

PgCluster& PgCluster::shared() {
    static PgCluster cluster;
    return cluster;
}

PgCluster::~PgCluster() {
    // The server has to be down before its data folder is removed.
    if (started_) stopFast();
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

int PgCluster::asPostgres(const std::vector<std::string>& argv, std::string& out) {
    std::vector<std::string> full = argv;
    // The prefix goes in front, so runuser starts the original command unchanged after the "--".
    if (::geteuid() == 0) full.insert(full.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    return Program::run(full, out, 60000);
}

bool PgCluster::ensureStarted(std::string& error) {
    if (started_) return true;
    if (folder_.empty()) {
        char folder[] = "/tmp/brimvex-server-pg-XXXXXX";
        if (!::mkdtemp(folder)) {
            error = "cannot make a folder for the cluster";
            return false;
        }
        folder_ = folder;
        // mkdtemp gives a folder only its owner can enter; initdb, run as postgres, could not
        // write to root's.
        if (::geteuid() == 0) {
            const passwd* pg = ::getpwnam("postgres");
            if (!pg || ::chown(folder_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
                error = "there is no postgres user to run the cluster as";
                return false;
            }
        }
        std::string out;
        if (asPostgres(
                {BIN + "initdb", "-D", folder_ + "/data", "-A", "trust", "-U", "postgres", "--no-sync"},
                out) != 0) {
            error = "initdb failed: " + out;
            return false;
        }
        port_ = FreePort::find();
    }
    if (!start()) {
        error = "pg_ctl start failed: " + Program::readFile(folder_ + "/log");
        return false;
    }
    return true;
}

bool PgCluster::start() {
    std::string out;
    // -k puts the Unix socket in the cluster's own folder instead of the system's default one.
    const std::string options = "-p " + std::to_string(port_) + " -k " + folder_ +
                                " -c listen_addresses=127.0.0.1 -c fsync=on -c max_connections=300";
    started_ = asPostgres({BIN + "pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/log", "-o", options,
                           "-w", "start"},
                          out) == 0;
    return started_;
}

bool PgCluster::stopFast() {
    std::string out;
    // An immediate stop skips the checkpoint, so the next start recovers from the write-ahead log.
    const bool ok =
        asPostgres({BIN + "pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-w", "stop"}, out) == 0;
    if (ok) started_ = false;
    return ok;
}

std::string PgCluster::freshDatabase(std::string& error) {
    if (!ensureStarted(error)) return "";
    const std::string base = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/";
    // Process 4321 gets test_4321_1, then test_4321_2.
    const std::string name = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    try {
        pqxx::connection c(base + "postgres");
        // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction.
        pqxx::nontransaction w(c);
        w.exec("CREATE DATABASE " + name);
    } catch (const std::exception& e) {
        error = e.what();
        return "";
    }
    return base + name;
}
