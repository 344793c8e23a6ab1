#pragma once
#include <string>

// A copy of the player's profile in a folder of its own, for a launch that must leave the profile exactly
// as it is (watching a recorded round): the game reads the player's settings, choices and kept rounds from
// the copy, and whatever the launch itself writes (its launch count, its log lines) goes into the copy,
// which is removed with the snapshot.
class ProfileSnapshot {
  public:
    // Copies the profile database at `profile` (a missing one gives an empty profile) and the user's
    // settings file beside it.
    explicit ProfileSnapshot(const std::string& profile);
    ~ProfileSnapshot();
    ProfileSnapshot(const ProfileSnapshot&) = delete;
    ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;

    // False, with the reason, when no copy could be made.
    bool isReady() const { return !path_.empty(); }
    const std::string& error() const { return error_; }
    // The copy's database file.
    const std::string& path() const { return path_; }

  private:
    std::string folder_;
    std::string path_;
    std::string error_;
};
