#include "spikes/OnlineLeaderboard.h"

#include "app/GlobalProfile.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "spikes/LeaderboardPopUp.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"

#include <cstdio>

OnlineLeaderboard::OnlineLeaderboard(Host host)
    : host_(std::move(host)), latestAsk_(std::make_shared<std::uint64_t>(0)) {
    LeaderboardPopUp::Handlers handlers;
    handlers.periodChosen = [this](Period period) { periodChosen(period); };
    handlers.rowChosen = [this](const pf::OnlineBoards::Row& row) { rowChosen(row); };
    popUp_ = std::make_unique<LeaderboardPopUp>(std::move(handlers));
}

OnlineLeaderboard::~OnlineLeaderboard() {
    if (boards_) boards_->setListener(nullptr);
}

void OnlineLeaderboard::show(pf::OnlineBoards& boards, unsigned level, const std::string& heading) {
    if (boards_ && boards_ != &boards) boards_->setListener(nullptr);
    boards_ = &boards;
    level_ = level;
    ++*latestAsk_;
    boards.setListener([this] { viewChanged(); });
    // Asked first: a board not read in this run takes up the rows an earlier run kept.
    boards.refresh(level, Period::AllTime);
    popUp_->show(heading, Period::AllTime, boards.view(level, Period::AllTime));
}

void OnlineLeaderboard::viewChanged() {
    if (boards_ && popUp_->isOpen())
        popUp_->showView(popUp_->period(), boards_->view(level_, popUp_->period()));
}

void OnlineLeaderboard::periodChosen(Period period) {
    if (!boards_) return;
    popUp_->setNotice({});
    boards_->refresh(level_, period);
    popUp_->showView(period, boards_->view(level_, period));
}

void OnlineLeaderboard::rowChosen(const pf::OnlineBoards::Row& row) {
    if (!boards_) return;
    popUp_->setNotice(Resources::getText(Messages::BOARD_LOADING));
    const std::uint64_t ask = ++*latestAsk_;
    std::weak_ptr<std::uint64_t> alive = latestAsk_;
    boards_->fetchRecord(row.round,
                         [this, ask, alive](std::optional<std::vector<std::uint8_t>> bytes, std::string why) {
                             const std::shared_ptr<std::uint64_t> latest = alive.lock();
                             if (!latest || *latest != ask) return;
                             recordArrived(bytes, why);
                         });
}

// Kept as the level's watched round, which `brimvex replay --level L --watched --out` makes a clip of.
void OnlineLeaderboard::keepForExport(const ReplayRecord& record) {
    GlobalProfile& profile = GlobalProfile::getInstance();
    if (!profile.store().isPersistent()) return; // nothing outside this run could read it
    if (!profile.writeInBatch([&record](sqlite3* db) { return ReplayStore::saveWatchedOn(db, record); }) ||
        !profile.flush())
        std::fprintf(stderr, "replays: cannot keep the watched round of level %u\n", record.level);
}

void OnlineLeaderboard::recordArrived(const std::optional<std::vector<std::uint8_t>>& bytes,
                                      const std::string& why) {
    ReplayRecord record;
    std::string error = why;
    // The same check as a record file the player gives: the format, its version, nothing after it.
    bool ok = bytes && ReplayFile::decode(*bytes, record, error);
    if (ok && !popUp_->isOpen()) return; // the player has closed the board meanwhile
    if (ok) {
        keepForExport(record);
        popUp_->close();
        if (host_.clearMenu) host_.clearMenu();
        ok = host_.watch && host_.watch(record, &error);
    }
    if (ok) return;
    std::fprintf(stderr, "online boards: the round cannot be watched (%s)\n", error.c_str());
    if (popUp_->isOpen()) popUp_->setNotice(Resources::getText(Messages::BOARD_ROUND_FAILED));
}
