#pragma once
#include <string>
#include <vector>

// The database's shape, as numbered steps: a database at version N has had steps 1..N applied. The SQL is
// the common part of SQLite's and PostgreSQL's dialects, so both engines hold the same tables.
class Schema {
  public:
    struct Step {
        int version;
        std::vector<std::string> statements;
    };
    static const std::vector<Step>& steps();
    static int latest();
};
