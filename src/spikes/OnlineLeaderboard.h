#pragma once
#include "platform/services/OnlineBoards.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LeaderboardPopUp;
struct ReplayRecord;

// The server's leaderboard of a level inside the game: opens the pop-up on the last rows the services
// had (at once, whatever the network does) and asks for fresh ones; a tab asks for its period. A row
// tapped downloads that round; a record that reads as one is played in the game's replay viewer, and one
// that does not says so on the board.
class OnlineLeaderboard {
  public:
    using Period = pf::OnlineBoards::Period;
    struct Host {
        // Plays the round in the viewer; false, with the reason, when it cannot be played here.
        std::function<bool(const ReplayRecord& record, std::string* why)> watch;
        // Makes room for the round: the drawers go.
        std::function<void()> clearMenu;
    };

    explicit OnlineLeaderboard(Host host);
    ~OnlineLeaderboard();
    OnlineLeaderboard(const OnlineLeaderboard&) = delete;
    OnlineLeaderboard& operator=(const OnlineLeaderboard&) = delete;

    // Opens the board of `level` (all time first); `boards` must outlive this object or the next show.
    void show(pf::OnlineBoards& boards, unsigned level, const std::string& heading);
    LeaderboardPopUp& popUp() { return *popUp_; }
    // A downloaded round, played or refused with the board's notice; public for the tests of bad records.
    void recordArrived(const std::optional<std::vector<std::uint8_t>>& bytes, const std::string& why);

  private:
    void periodChosen(Period period);
    void rowChosen(const pf::OnlineBoards::Row& row);
    void viewChanged();
    void keepForExport(const ReplayRecord& record);

    Host host_;
    std::unique_ptr<LeaderboardPopUp> popUp_;
    pf::OnlineBoards* boards_ = nullptr;
    unsigned level_ = 0;
    // Answers for an object that is gone, or for a row asked before the last one, are dropped.
    std::shared_ptr<std::uint64_t> latestAsk_;
};
