// The online account and today's challenge through the screen, against a real brimvex-server (a process
// of this test, SQLite, a free port): the menu's daily band tapped plays the day's level on the day's seed
// and the side menu then shows its rank; the name typed into the name field is taken, and the server's
// refusal of one is shown in the field's pop-up; sign-out asks first and then forgets the player.
#include "e2e/OnlineScreenGame.h"

#include "app/LaunchOptions.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEntry.h"
#include "spikes/ConfirmPopUp.h"
#include "spikes/Messages.h"
#include "spikes/OnlineMessages.h"
#include "spikes/TextTables.h"
#include "spikes/Tutorial2.h"
#include "spikes/drawers/AccountRows.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/parser/LevelTemplate.h"
#include "support/ServerProcess.h"
#include "utils/GameServicesHandler.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using Group = MenuDrawer::Group;

// Gives each test a player already signed in to the server process and a menu with nothing
// standing over it. The tests then act by taps and typed text, and judge the result both by what
// the screen draws and by what the online services or the server report. Answers arrive over the
// network, so a test waits for a condition before it reads a text or an id that depends on one.
class OnlineAccountScreen : public OnlineScreenGame {
  protected:
    // A fatal failure in here keeps the test body from running, which is why the tests use
    // online() without checking it for null again.
    void SetUp() override {
        OnlineScreenGame::SetUp();
        ASSERT_TRUE(serverStarted) << server->log();
        ASSERT_NE(online(), nullptr) << "--server did not choose the online services";
        ASSERT_TRUE(playUntil([] { return GameServicesHandler::getInstance().isAuthenticated(); }))
            << server->log();
        // The first launch's hint stands over the menu until the first round: a player who has played
        // once sees the menu without it.
        if (game().getTutorial().isOnScreen()) {
            game().getTutorial().hide();
            seconds(0.6);
        }
    }
    static MenuDrawer& drawer() { return game().getMenuDrawer(); }
    static drawers::MenuButton& accountRow(unsigned index) {
        return drawer().textRow(Group::GameServices, index);
    }
    // The side menu opened by its button and its game-services group by its row, as a player does.
    static void openTheServicesGroup() {
        ASSERT_TRUE(tapOn(game().getMenu().menuButton()));
        seconds(1);
        ASSERT_TRUE(tapOn(drawer().row(Group::Main, MenuDrawer::GC_INDEX)));
        seconds(1);
        // Rows are later looked up by their index within this group, so a tap that landed on
        // another page must stop here and not show up as a wrong text further on.
        ASSERT_EQ(drawer().currentGroup(), &drawer().group(Group::GameServices));
    }
    // The text is drawn where the screen shows it, whole (its letters, not the box they sit in).
    static void expectOnScreen(pf::TextField& text, const std::string& what) {
        // Both corners of the letters are converted, not one corner and a size, so that the scale
        // of every parent counts: letters from x 10 to 60 under a parent scaled by 2 come out 100
        // wide, not 50.
        const pf::Rectangle letters = text.textBounds();
        const pf::Point from = text.localToGlobal({letters.x, letters.y});
        const pf::Point to = text.localToGlobal({letters.right(), letters.bottom()});
        const pf::Rectangle r = pixelsOf({from.x, from.y, to.x - from.x, to.y - from.y});
        // An empty text counts as not shown. The walk up the parents is needed because a text
        // keeps its own visible flag and alpha when a sprite above it is hidden or fully clear.
        bool shown = !text.text().empty();
        for (const pf::DisplayObject* o = &text; o; o = o->parent())
            shown = shown && o->visible() && o->alpha() > 0;
        EXPECT_TRUE(shown && !r.isEmpty() && inside(r, screen()))
            << what << " \"" << text.text() << "\" at " << r.x << "," << r.y << " " << r.width << "x"
            << r.height;
    }
    // Replaces whatever the field holds. The name pop-up must be open and the keyboard typing into
    // it, since the loop ends only when the erasing has emptied that very field.
    static void typeName(const std::string& name) {
        NamePopUp& names = drawer().accountRows()->namePopUp();
        while (!names.typed().empty())
            pf::TextEntry::get().erase();
        pf::TextEntry::get().type(name);
    }
};

TEST_F(OnlineAccountScreen, theDailyBandTappedPlaysTheDaysSeedAndTheSideMenuShowsItsRank) {
    pf::DailyChallenge& daily = *online()->dailyChallenge();
    // The cast to a reference throws if another kind of daily challenge is in use, so the test
    // cannot go on with one that has no tickets.
    auto& onlineDaily = dynamic_cast<pf::OnlineDailyChallenge&>(daily);
    ASSERT_TRUE(playUntil([&] { return onlineDaily.hasTicket(); })) << server->log();
    // A copy, so the level and seed checked after the tap are those offered before it.
    const pf::DailyChallenge::Day day = *daily.today();
    const unsigned chosenLevel = game().getCurrentLevel()->getId();
    DailyChallengeButton& band = game().getMenu().dailyButton();
    ASSERT_TRUE(band.shownDay());
    EXPECT_EQ(band.text(), TextTables::fillPlaceholders(Resources::getText(OnlineMessages::DAILY_PLAY),
                                                        Resources::getText(Messages::levelTitle(day.level))));
    ASSERT_NE(band.label(), nullptr);
    expectOnScreen(*band.label(), "the daily band");

    ASSERT_TRUE(tapOn(band));
    frames(2);
    ASSERT_FALSE(game().isMenuState()) << "the tap on the daily band started no round";
    // Leaving the menu comes before play itself; the level and the seed are compared only once the
    // round is in its game state.
    ASSERT_TRUE(playUntil([] { return game().getState() == Game::STATE_GAME; }));
    EXPECT_TRUE(game().isDailyRound());
    EXPECT_EQ(game().getCurrentLevel()->getId(), day.level);
    EXPECT_EQ(round().getRoundSeed(), day.seed);
    // The round's last score, before the menu's return puts the player's own level back.
    unsigned score = 0;
    // The score is read before each frame is run and only in the game state, so the frame that
    // ends the round cannot overwrite it. The limit of 300 * 60 is 18000 frames, five minutes at
    // 60 frames a second; a round still going then fails the assertion below.
    for (int i = 0; i < 300 * 60 && !game().isMenuState(); ++i) {
        if (game().getState() == Game::STATE_GAME) score = round().getScore();
        frames(1);
    }
    ASSERT_TRUE(game().isMenuState());
    ASSERT_TRUE(playUntil([&] { return daily.rank().has_value(); }, 60)) << server->log();
    EXPECT_EQ(daily.rank(), 1u);
    // Back on the player's own level.
    EXPECT_EQ(game().getCurrentLevel()->getId(), chosenLevel);
    // With exceptions switched off, a body that is not JSON parses to a discarded value;
    // contains() is then false and the assertion prints the server's log instead of the test
    // ending in a throw.
    const nlohmann::json board = nlohmann::json::parse(server->get("/v1/boards/daily").body, nullptr, false);
    ASSERT_TRUE(board.contains("entries") && board["entries"].size() == 1) << board.dump() << server->log();
    // A missing score reads as -1, which no round's score can equal.
    EXPECT_EQ(board["entries"][0].value("score", -1), static_cast<int>(score));

    openTheServicesGroup();
    seconds(0.5);
    EXPECT_EQ(accountRow(MenuDrawer::DAILY_RANK_INDEX).getText(),
              TextTables::fillPlaceholders(Resources::getText(OnlineMessages::DAILY_RANK), 1));
    expectOnScreen(accountRow(MenuDrawer::DAILY_RANK_INDEX).upField(), "the daily rank row");
    savePicture("daily-rank");
}

TEST_F(OnlineAccountScreen, aNameTypedIntoTheFieldIsTakenAndTheServersRefusalIsShown) {
    // The signed-in row is filled with the display name, so the comparison below needs the name to
    // have arrived.
    ASSERT_TRUE(playUntil([] { return !online()->playerAccount()->displayName().empty(); })) << server->log();
    openTheServicesGroup();
    seconds(0.5);
    EXPECT_EQ(accountRow(MenuDrawer::ACCOUNT_INDEX).getText(),
              TextTables::fillPlaceholders(Resources::getText(OnlineMessages::ONLINE_SIGNED_IN),
                                           online()->playerAccount()->displayName()));
    expectOnScreen(accountRow(MenuDrawer::ACCOUNT_INDEX).upField(), "the signed-in row");
    ASSERT_TRUE(tapOn(accountRow(MenuDrawer::RENAME_INDEX)));
    seconds(1);
    NamePopUp& names = drawer().accountRows()->namePopUp();
    ASSERT_TRUE(names.isShown());
    ASSERT_TRUE(pf::TextEntry::get().isActive()) << "the keyboard does not type into the field";

    struct Case {
        std::string typed;
        const char* message;
    };
    // One name of 17 characters, counting its space, and one ending in a control character: each
    // must bring its own message, so a general refusal would not pass.
    const Case refused[] = {{"Seventeen letters", OnlineMessages::NAME_TOO_LONG},
                            {"Ann\x07", OnlineMessages::NAME_CONTROL}};
    for (const Case& c : refused) {
        typeName(c.typed);
        // The field must hold the text unchanged, control character included, or the refusal would
        // be about some other name.
        EXPECT_EQ(names.typed(), c.typed);
        ASSERT_TRUE(tapOn(names.saveButton()));
        ASSERT_TRUE(playUntil([&] { return !names.isWaiting(); })) << server->log();
        EXPECT_EQ(names.answerText(), Resources::getText(c.message)) << c.typed;
        // A pop-up that has begun to leave counts as closed here, even if it is still shown.
        EXPECT_TRUE(names.isShown() && !names.isLeaving()) << "a refused name closed the field";
        expectOnScreen(names.answerField(), "the refusal");
    }
    savePicture("name-refused");

    typeName("Ann");
    ASSERT_TRUE(tapOn(names.saveButton()));
    ASSERT_TRUE(playUntil([&] { return !names.isWaiting(); })) << server->log();
    seconds(1);
    EXPECT_FALSE(names.isShown()) << names.answerText();
    EXPECT_FALSE(pf::TextEntry::get().isActive());
    const std::string display = online()->playerAccount()->displayName();
    // rfind from position 0 looks at the start only: "Ann#1234" gives 0, while "JoAnn#1234" gives
    // npos. What follows the # is left open.
    EXPECT_EQ(display.rfind("Ann#", 0), 0u) << display;
    seconds(0.5);
    EXPECT_EQ(accountRow(MenuDrawer::ACCOUNT_INDEX).getText(),
              TextTables::fillPlaceholders(Resources::getText(OnlineMessages::ONLINE_SIGNED_IN), display));
}

TEST_F(OnlineAccountScreen, signOutAsksFirstThenForgetsThePlayerAndSignInMakesANewOne) {
    const std::string first = online()->playerId();
    openTheServicesGroup();
    ASSERT_TRUE(tapOn(accountRow(MenuDrawer::SIGN_OUT_INDEX)));
    seconds(1);
    ConfirmPopUp* question = drawer().accountRows()->signOutQuestion();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->isShown());
    EXPECT_EQ(question->question(), Resources::getText(OnlineMessages::ONLINE_SIGN_OUT_QUESTION));
    ASSERT_TRUE(tapOn(question->cancelButton()));
    seconds(1);
    EXPECT_TRUE(online()->isSignedIn()) << "the cancelled question signed out";

    ASSERT_TRUE(tapOn(accountRow(MenuDrawer::SIGN_OUT_INDEX)));
    seconds(1);
    // The pointer taken at the first question is used again, so the test relies on the same pop-up
    // object serving both times.
    ASSERT_TRUE(tapOn(question->confirmButton()));
    seconds(1);
    EXPECT_FALSE(online()->isSignedIn());
    // Nothing may still be waiting to be sent for the player just forgotten.
    EXPECT_EQ(online()->pendingRequests(), 0u);
    EXPECT_EQ(accountRow(MenuDrawer::ACCOUNT_INDEX).getText(),
              Resources::getText(OnlineMessages::ONLINE_SIGNED_OUT));
    // The rename row turns into the sign-in row once signed out, which is why RENAME_INDEX is
    // tapped below to sign in.
    EXPECT_EQ(accountRow(MenuDrawer::RENAME_INDEX).getText(),
              Resources::getText(OnlineMessages::ONLINE_SIGN_IN));
    expectOnScreen(accountRow(MenuDrawer::RENAME_INDEX).upField(), "the sign-in row");
    EXPECT_FALSE(accountRow(MenuDrawer::SIGN_OUT_INDEX).visible());
    savePicture("signed-out");

    ASSERT_TRUE(tapOn(accountRow(MenuDrawer::RENAME_INDEX)));
    ASSERT_TRUE(playUntil([] { return online()->isSignedIn(); })) << server->log();
    EXPECT_NE(online()->playerId(), first);
}

// Every text drawn under `o`, in the display tree's order.
void textsUnder(const pf::DisplayObject& o, std::vector<pf::TextField*>& out) {
    // Hidden texts are collected too, as neither visibility nor alpha is looked at. The const_cast
    // is there because expectOnScreen takes a text that is not const.
    if (auto* text = dynamic_cast<const pf::TextField*>(&o)) out.push_back(const_cast<pf::TextField*>(text));
    if (auto* sprite = dynamic_cast<const pf::Sprite*>(&o))
        for (const pf::DisplayObject* child : sprite->children())
            textsUnder(*child, out);
}

TEST_F(OnlineAccountScreen, theAchievementScreenMarksAnUnlockTheServerHasTaken) {
    // A missing entry becomes an empty id and stops the test at the next line, before anything is
    // unlocked.
    const std::string first = pf::Settings::get()
                                  .getTextAt(pf::Settings::ACHIEVEMENTS, 0, pf::Settings::Form::ConsoleId)
                                  .value_or("");
    ASSERT_FALSE(first.empty());
    GameServicesHandler::getInstance().unlockAchiv(first);
    // The mark stands for an unlock the server has taken, so the screen is opened only after the
    // report has gone through.
    ASSERT_TRUE(playUntil([&] { return online()->isReported(first); })) << server->log();
    openTheServicesGroup();
    ASSERT_TRUE(tapOn(drawer().row(Group::GameServices, 2)));
    seconds(1);
    pf::Sprite* shown = online()->local().getScreen();
    ASSERT_NE(shown, nullptr) << "the achievements row opened no screen";
    std::vector<pf::TextField*> texts;
    textsUnder(*shown, texts);
    const std::string mark = Resources::getText(OnlineMessages::GC_REPORTED);
    const auto marks =
        std::count_if(texts.begin(), texts.end(), [&](pf::TextField* t) { return t->text() == mark; });
    // The first achievement stands on the first page; nothing else of this launch was unlocked before it.
    EXPECT_EQ(marks, 1);
    // The count above proves only that the mark is in the tree; this checks that it can be seen.
    for (pf::TextField* t : texts)
        if (t->text() == mark) expectOnScreen(*t, "the sent mark");
    savePicture("achievement-sent");
}

} // namespace
