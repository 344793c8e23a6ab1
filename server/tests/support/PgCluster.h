#pragma once
#include <string>
#include <vector>

// A throw-away PostgreSQL 15 cluster for the tests: initdb in a temporary folder, started with pg_ctl on a
// free port of 127.0.0.1 (as the postgres user when the tests run as root, as PostgreSQL refuses root),
// stopped and removed when the tests end. Each test takes a database of its own.
class PgCluster {
  public:
    static PgCluster& shared();
    ~PgCluster();

    // Starts it the first time; false with the reason.
    bool ensureStarted(std::string& error);
    // A fresh, empty database's connection string.
    std::string freshDatabase(std::string& error);
    // Stops it at once (no checkpoint), or starts it again on the same port and folder.
    bool stopFast();
    bool start();
    unsigned short port() const { return port_; }

  private:
    PgCluster() = default;
    int asPostgres(const std::vector<std::string>& argv, std::string& out);

    std::string folder_;
    unsigned short port_ = 0;
    bool started_ = false;
    int databases_ = 0;
};
