#pragma once
#include <string>

// What this build is: the game's version and the commit it was built from.
class BuildInfo {
  public:
    // The commit's short hash ("-modified" when the tree had changes not committed), or "unknown" for a
    // build outside a repository.
    static const char* commit();
    // What `brimvex --version` prints: "Brimvex 1.0.7" and, on a second line, the commit.
    static std::string versionText();
};
