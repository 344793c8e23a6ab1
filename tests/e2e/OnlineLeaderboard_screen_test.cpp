// The server's leaderboard inside the game, against a real brimvex-server (a process of this test,
// SQLite, a free port), reached by taps where the side menu draws its rows: after the launch's first
// round the board shows the player's row on its gold band with the server's score; that row tapped plays
// the round in the replay viewer to its recorded end; with the server stopped the board opened again shows
// the rows it had, saying "offline" in the player's language.
#include "e2e/OnlineScreenGame.h"

#include "app/LaunchOptions.h"
#include "platform/display/TextField.h"
#include "platform/services/OnlineGameServices.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayback.h"
#include "spikes/GameDrawers.h"
#include "spikes/LeaderboardPopUp.h"
#include "spikes/Messages.h"
#include "spikes/OnlineLeaderboard.h"
#include "spikes/ReplayViewer.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/parser/LevelTemplate.h"
#include "support/ServerProcess.h"
#include "utils/GameServicesHandler.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <thread>

namespace {

class OnlineLeaderboardScreen : public OnlineScreenGame {
  protected:
    // Every text drawn inside `o`, in the order of the tree.
    static void textsOf(const pf::DisplayObject& o, std::vector<std::string>& out) {
        if (const auto* text = dynamic_cast<const pf::TextField*>(&o)) out.push_back(text->text());
        if (const auto* sprite = dynamic_cast<const pf::Sprite*>(&o))
            for (const pf::DisplayObject* child : sprite->children())
                textsOf(*child, out);
    }
    // The button inside `root` that carries `text`, or nullptr.
    static pf::Button* buttonWithText(const pf::DisplayObject& root, const std::string& text) {
        const auto* sprite = dynamic_cast<const pf::Sprite*>(&root);
        if (!sprite) return nullptr;
        for (pf::DisplayObject* child : sprite->children()) {
            auto* button = dynamic_cast<pf::Button*>(child);
            std::vector<std::string> texts;
            if (button) textsOf(*button, texts);
            if (button && std::find(texts.begin(), texts.end(), text) != texts.end()) return button;
            if (pf::Button* inner = buttonWithText(*child, text)) return inner;
        }
        return nullptr;
    }
    // Side menu, its game-services row, then the leaderboards row: each tapped where it is drawn.
    static ::testing::AssertionResult openTheBoardByTouch() {
        if (!tapOn(game().getMenu().menuButton())) return ::testing::AssertionFailure() << "no menu button";
        seconds(1);
        MenuDrawer& side = game().getMenuDrawer();
        // The drawer opens on the page it was left on.
        if (side.currentGroup() != &side.group(MenuDrawer::Group::GameServices)) {
            if (!tapOn(side.row(MenuDrawer::Group::Main, MenuDrawer::GC_INDEX)))
                return ::testing::AssertionFailure() << "the services row is not on the screen";
            seconds(1);
        }
        pf::Button* row = buttonWithText(side.group(MenuDrawer::Group::GameServices),
                                         Resources::getText(Messages::GC_LEADERBOARDS));
        if (!row) return ::testing::AssertionFailure() << "the services page has no leaderboards row";
        if (!tapOn(*row)) return ::testing::AssertionFailure() << "the leaderboards row is not on the screen";
        if (!game().getOnlineBoard() || !game().getOnlineBoard()->popUp().isShown())
            return ::testing::AssertionFailure() << "the tap opened no online board";
        seconds(1); // the band has slid in
        return ::testing::AssertionSuccess();
    }
    static LeaderboardPopUp& board() { return game().getOnlineBoard()->popUp(); }
};

TEST_F(OnlineLeaderboardScreen, thePlayersRowIsOnTheBoardPlaysItsRoundAndStaysOffline) {
    ASSERT_TRUE(serverStarted) << server->log();
    pf::OnlineGameServices* services = online();
    ASSERT_NE(services, nullptr) << "--server did not choose the online services";
    ASSERT_TRUE(playUntil([] { return GameServicesHandler::getInstance().isAuthenticated(); }))
        << server->log();
    const unsigned level = game().getCurrentLevel()->getId();
    ASSERT_TRUE(playUntil([&] { return services->ticketsFor(level) > 0; })) << server->log();

    // The launch's first round, started by a tap, sent once the menu is back.
    tapTheFingerStrip();
    frames(2);
    ASSERT_FALSE(game().isMenuState()) << "the tap on the finger strip started no round";
    ASSERT_TRUE(playUntilTheMenu());
    const unsigned score = round().getScore();
    const std::uint64_t seed = round().getRoundSeed();
    ASSERT_TRUE(playUntil([&] { return services->pendingRequests() == 0; }, 60)) << server->log();
    seconds(2);

    ASSERT_TRUE(openTheBoardByTouch());
    ASSERT_TRUE(playUntil([] { return board().playerRow() != nullptr; }))
        << board().status() << server->log();
    pf::Button& mine = *board().playerRow();
    EXPECT_TRUE(inside(onScreen(mine), screen())) << "the player's row is not whole on the screen";
    std::vector<std::string> texts;
    textsOf(mine, texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(score)), texts.end())
        << "the row does not show the round's score " << score;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1."), texts.end()) << "the only round is not first";
    EXPECT_TRUE(board().status().empty()) << board().status();
    // The heading names the level in play, in the player's language.
    const std::string levelName = Resources::getText(Messages::levelTitle(level));
    EXPECT_NE(board().heading().find(levelName), std::string::npos) << board().heading();
    EXPECT_NE(levelName, Messages::levelTitle(level)) << "the level's name is not in the tables";
    // The pop-ups' wide button reaches the screen's edges; its label's box may stand out by a pixel or two.
    const pf::Rectangle edges{-2, -2, screen().width + 4, screen().height + 4};
    EXPECT_TRUE(inside(onScreen(board().okButton()), edges));
    for (LeaderboardPopUp::Period p : {LeaderboardPopUp::Period::AllTime, LeaderboardPopUp::Period::ThisWeek,
                                       LeaderboardPopUp::Period::Today})
        EXPECT_TRUE(inside(onScreen(board().tab(p)), screen()));
    savePicture("online-board");

    // Today's board has the round too.
    ASSERT_TRUE(tapOn(board().tab(LeaderboardPopUp::Period::Today)));
    EXPECT_EQ(board().period(), LeaderboardPopUp::Period::Today);
    ASSERT_TRUE(playUntil([] { return board().playerRow() != nullptr && board().status().empty(); }))
        << board().status();

    // The row tapped downloads its round and plays it in the viewer, to its recorded end.
    ASSERT_TRUE(tapOn(*board().playerRow()));
    ASSERT_TRUE(playUntil([] { return game().getViewer() != nullptr; })) << board().status();
    ReplayViewer& viewer = *game().getViewer();
    EXPECT_EQ(viewer.playback().record().seed, seed);
    for (int i = 0; i < 300 * 60 && !viewer.playback().finished(); ++i)
        frames(1);
    ASSERT_TRUE(viewer.playback().finished());
    EXPECT_EQ(round().getScore(), score) << "the watched round did not end as it was recorded";
    savePicture("online-board-round-end");
    ASSERT_TRUE(game().backKey());
    ASSERT_TRUE(playUntil([] { return game().isMenuState() && !game().isWatching(); }));
    seconds(1);

    // The server goes: the board opened again shows its last rows and says it is offline.
    server->stop();
    ASSERT_TRUE(openTheBoardByTouch());
    ASSERT_NE(board().playerRow(), nullptr) << "the last rows are gone";
    ASSERT_TRUE(playUntil([] { return board().status() == Resources::getText(Messages::BOARD_OFFLINE); }, 20))
        << board().status();
    ASSERT_NE(board().playerRow(), nullptr);
    EXPECT_TRUE(inside(onScreen(*board().playerRow()), screen()));
    savePicture("online-board-offline");
    // The game goes on: the board closes by its button, the menu is free again.
    ASSERT_TRUE(tapOn(board().okButton()));
    seconds(1);
    EXPECT_FALSE(board().isShown());
    // The side menu the board was opened from closes by Back; then a round still starts by a tap and
    // plays to its end with the server gone (its record waits in the outbox).
    for (int i = 0; i < 3 && game().getDrawers().isAnyOpen(); ++i) {
        game().backKey();
        seconds(1);
    }
    ASSERT_FALSE(game().getDrawers().isAnyOpen());
    tapTheFingerStrip();
    frames(2);
    EXPECT_FALSE(game().isMenuState()) << "the tap on the finger strip started no round";
    ASSERT_TRUE(playUntilTheMenu());
}

// A full board (the top three and three rows either side of the player's, a name as long as the
// server allows) stands whole on
// the screen at a readable size; a downloaded round that does not read as a record is not watched, and
// the board says so.
TEST_F(OnlineLeaderboardScreen, aFullBoardFitsTheScreenReadablyAndABrokenRoundIsRefused) {
    pf::OnlineBoards::View view;
    view.answered = true;
    view.playerRank = 120;
    for (long long rank : {1, 2, 3, 117, 118, 119, 120, 121, 122, 123}) {
        pf::OnlineBoards::Row row;
        row.rank = rank;
        row.name = rank == 2 ? "WolfgangAmadeusM#1234" : "Player " + std::to_string(rank * 7919);
        row.score = static_cast<std::uint32_t>(100000 - rank);
        row.round = "ab";
        row.date = "2027-01-03";
        row.mine = rank == 120;
        view.rows.push_back(row);
    }
    int watched = 0;
    OnlineLeaderboard::Host host;
    host.watch = [&](const ReplayRecord&, std::string*) { return ++watched > 0; };
    OnlineLeaderboard board(host);
    LeaderboardPopUp& popUp = board.popUp();
    popUp.show("Leaderboards \xC2\xB7 Savanna", LeaderboardPopUp::Period::ThisWeek, view);
    seconds(1);
    ASSERT_EQ(popUp.rowCount(), 10u);
    const double leastLine = 0.03 * std::min(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (std::size_t i = 0; i < popUp.rowCount(); ++i) {
        EXPECT_TRUE(inside(onScreen(popUp.row(i)), screen())) << "row " << i << " is not whole on the screen";
        for (pf::DisplayObject* part : popUp.row(i).children()) {
            auto* text = dynamic_cast<pf::TextField*>(part);
            if (!text) continue;
            // The laid-out line after any shrinking, not the box it was given.
            const double lineHeight = pixelsOf({0, 0, 1, text->textBounds().height}).height;
            EXPECT_GE(lineHeight, leastLine) << "row " << i << ": " << text->text();
        }
    }
    ASSERT_NE(popUp.playerRow(), nullptr);
    const pf::Rectangle edges{-2, -2, screen().width + 4, screen().height + 4};
    EXPECT_TRUE(inside(onScreen(popUp.okButton()), edges));
    savePicture("online-board-full");

    const std::string junk = "BVRP this is no record";
    board.recordArrived(std::vector<std::uint8_t>(junk.begin(), junk.end()), {});
    EXPECT_EQ(watched, 0);
    EXPECT_EQ(popUp.status(), Resources::getText(Messages::BOARD_ROUND_FAILED));
    EXPECT_TRUE(popUp.isShown());
    board.recordArrived(std::nullopt, "status 404");
    EXPECT_EQ(watched, 0);
    tapOn(popUp.okButton());
    seconds(1);
    EXPECT_FALSE(popUp.isShown());

    // Back takes the board away too, and a round that arrives after that is not played.
    popUp.show("Leaderboards", LeaderboardPopUp::Period::AllTime, view);
    seconds(1);
    ASSERT_TRUE(popUp.isOpen());
    ASSERT_TRUE(game().backKey());
    frames(2);
    EXPECT_FALSE(popUp.isOpen());
    ReplayRecord late;
    late.gameVersion = "1.0.7";
    late.fps = 60;
    late.seed = 5;
    board.recordArrived(ReplayFile::encode(late), {});
    EXPECT_EQ(watched, 0);
}

} // namespace
