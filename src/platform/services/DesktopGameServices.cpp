#include "platform/services/DesktopGameServices.h"

#include "platform/storage/StoreSync.h"

#include "platform/display/Quad.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tweens.h"
#include "platform/services/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenCover.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace pf {

namespace {

constexpr Rgb BACKDROP = 0x10182A;
// Opaque: nothing of the game may show behind the screens' texts.
constexpr double BACKDROP_ALPHA = 1;
constexpr Rgb LIGHT = 0xE7E6DA;
constexpr Rgb DIM = 0x8A8F9C;
constexpr Rgb GOLD = 0xF2C14E;
constexpr double MARGIN = 24;
constexpr double HEADING_Y = 40;
constexpr double HEADING_HEIGHT = 80;
constexpr double HEADING_SIZE = 48;
constexpr double LIST_TOP = 140;
constexpr double LIST_BOTTOM_MARGIN = 40;
constexpr int ACHIEVEMENT_COLUMNS = 2;
constexpr double ROW_GAP = 4;
// An achievement's row: its title, and its description over up to two lines, at sizes a player can read.
constexpr double MIN_ROW_HEIGHT = 100;
constexpr double SCORE_ROW_HEIGHT = 72;
constexpr double SCORE_SIZE = 40;
constexpr double DATE_SIZE = 28;
constexpr int ALIGN_LEFT = 0;
constexpr int ALIGN_CENTER = 1;
constexpr int ALIGN_RIGHT = 2;
constexpr double MARK_RADIUS_SHARE = 0.16; // of the row height
constexpr double CLOSE_SIZE = 56;
constexpr double CLOSE_BAR = 4;
constexpr double CLOSE_GAP = 12; // between the heading and the close mark
constexpr const char* CLOSE_NAME = "services.close";
constexpr double PAGER_HEIGHT = 72;
constexpr double ARROW_SIZE = 64;
constexpr double PAGE_NUMBER_SIZE = 34; // not PAGE_SIZE: the browser's C library defines that name as a macro
constexpr double RANK_SHARE = 0.14;     // of the leaderboard's width
constexpr double SCORE_SHARE = 0.34;
constexpr double EMPTY_SIZE = 40;
constexpr double RING_SHARE = 0.7; // inner radius of a locked mark's ring

// Run on each open, so every statement has to accept a database that already holds the tables. The
// primary key on id is what lets a repeated unlock be ignored. Scores have no key, so equal scores
// are separate rows, and the index serves the lookup by leaderboard in falling score order.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS game_achievements (id TEXT PRIMARY KEY, unlocked_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS game_scores (leaderboard TEXT NOT NULL, score INTEGER NOT NULL,"
    " submitted_ms INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS game_scores_board ON game_scores (leaderboard, score DESC);";

// A prepared statement that finalises itself.
class Statement {
  public:
    // With no database, or when preparing fails, stmt_ stays null. Callers check ok() before they
    // bind; finalising a null statement does nothing.
    Statement(sqlite3* db, const char* sql) {
        if (db != nullptr) sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return stmt_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
    // Parameters count from 1, while the columns read below count from 0.
    void bind(int i, const std::string& s) { sqlite3_bind_text(stmt_, i, s.c_str(), -1, SQLITE_TRANSIENT); }
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    int step() { return sqlite3_step(stmt_); }
    std::int64_t column(int i) const { return sqlite3_column_int64(stmt_, i); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A page arrow takes its own taps; every other tap closes the screen.
bool isOnButton(const DisplayObject* o) {
    // The touched object may be a child lying inside the button, so the search climbs through the
    // parents until it meets a button or runs out.
    for (; o != nullptr; o = o->parent())
        if (dynamic_cast<const Button*>(o) != nullptr && o->name() != CLOSE_NAME) return true;
    return false;
}

// Gives local time to the minute. The text is 16 characters, as in 2024-05-01 09:30, and fits the
// buffer with its terminator.
std::string formatDate(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

} // namespace

DesktopGameServices::DesktopGameServices(const std::string& databasePath) {
    openDatabase(databasePath);
    screen_.setHitArea(ScreenCover::widen({0, 0, width_, height_}, width_, height_));
    screen_.addEventListener(TouchEvent::TOUCH, [this](Event& e) {
        // Only a finished touch counts, and getTouch may find none. A tap on the close mark can
        // reach closeScreen both here and from the button's own event; the second call finds
        // showing_ false and returns.
        const Touch* touch = static_cast<TouchEvent&>(e).getTouch(&screen_, TouchPhase::Ended);
        if (touch && !isOnButton(touch->target)) closeScreen();
    });
}

DesktopGameServices::~DesktopGameServices() {
    // The retry and page calls hold this object's pointer, so they must be gone before it is.
    Tweens::main().remove(initCall_);
    Tweens::main().remove(retryCall_);
    Tweens::main().remove(pageCall_);
    retryCall_ = 0;
    screen_.removeFromParent();
    screen_.removeChildren();
    parts_.clear();
    // One last direct try while the database is still open. retryPending would not do here, as it
    // could schedule a call on an object that is going away.
    writePending();
    sqlite3_close(db_);
}

void DesktopGameServices::warn(const std::string& what) const {
    if (warned_) return;
    warned_ = true;
    std::fprintf(stderr, "game services: %s; unlocks and scores are kept for this run only\n", what.c_str());
}

void DesktopGameServices::openDatabase(const std::string& path) {
    // An empty path asks for a database in memory, which is not an error and prints no warning.
    const std::string file = path.empty() ? ":memory:" : path;
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db_, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it has to be read before the close below.
        // SQLite usually hands back a handle even when opening fails, and that handle must be
        // closed too.
        warn("cannot use " + file + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : std::string()));
        sqlite3_close(db_);
        db_ = nullptr;
        // The run goes on with a database in memory, so unlocks and the leaderboard still work.
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
            sqlite3_exec(db_, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            // With a null handle writes fail and stay in the queue, and the reads answer from the
            // queue alone.
            db_ = nullptr;
        }
    }
    StoreSync::watch(db_);
}

void DesktopGameServices::init(Service service, std::function<void()> onInitialised) {
    // Any other service is ignored: nothing starts and its callback is not called.
    if (service != Service::LocalPlayer) return;
    started_ = true;
    // Like the phones' services, the answer comes later, between frames.
    Tweens::main().remove(initCall_);
    // The earlier call was removed first, so a second init before the answer replaces the first
    // callback instead of adding to it.
    initCall_ = Tweens::main().delayedCall(
        [callback = std::move(onInitialised)] {
            if (callback) callback();
        },
        0);
}

void DesktopGameServices::signIn() {
    // The local player needs no password: once the services run, asking is being signed in.
    if (started_) signedIn_ = true;
}

// True once the row is dealt with, false when the caller must keep it. The second parameter is the
// time for an unlock but the score for a score, whose time is the third.
bool DesktopGameServices::write(const PendingWrite& w) {
    if (db_ == nullptr) return false;
    Statement st(db_, w.unlock
                          ? "INSERT OR IGNORE INTO game_achievements (id, unlocked_ms) VALUES (?1, ?2)"
                          : "INSERT INTO game_scores (leaderboard, score, submitted_ms) VALUES (?1, ?2, ?3)");
    if (!st.ok()) return false;
    st.bind(1, w.id);
    if (w.unlock) {
        st.bind(2, w.atMs);
    } else {
        st.bind(2, w.score);
        st.bind(3, w.atMs);
    }
    // An ignored duplicate also ends in SQLITE_DONE, so it counts as written, leaves the queue and
    // keeps the first unlock time.
    return st.step() == SQLITE_DONE;
}

// The profile's own connection may hold a batch open; a write that finds the file busy waits in memory
// and goes in with the next one instead of stalling the frame.
void DesktopGameServices::writePending() {
    // The test itself does the writing and stops at the first failure, so entries go in oldest
    // first. With three waiting and the second refused, the first is erased and the second and
    // third stay in order.
    auto firstFailed =
        std::find_if(pending_.begin(), pending_.end(), [this](const PendingWrite& w) { return !write(w); });
    pending_.erase(pending_.begin(), firstFailed);
}

void DesktopGameServices::retryPending() {
    writePending();
    // The batch that blocked us is committed by the end of the call that opened it, so the next frame
    // finds the file free.
    if (!pending_.empty() && retryCall_ == 0) {
        retryCall_ = Tweens::main().delayedCall(
            [this] {
                // Cleared before trying again, since a non-zero id means a retry is already
                // waiting and would keep the nested call from scheduling the next one.
                retryCall_ = 0;
                retryPending();
            },
            0);
    }
}

void DesktopGameServices::submitScore(const std::string& leaderboardId, std::int64_t score) {
    if (!signedIn_ || leaderboardId.empty()) return;
    // The time is taken now, not when the row gets written, so a delayed write does not change the
    // order among equal scores. A score sent before signing in is dropped, not queued.
    pending_.push_back({false, leaderboardId, score, Clock::get().wallMillis()});
    retryPending();
}

void DesktopGameServices::unlockAchievement(const std::string& achievementId) {
    // Asking isUnlocked first keeps an achievement from being queued twice, since it looks at the
    // queue as well as the table.
    if (!signedIn_ || achievementId.empty() || isUnlocked(achievementId)) return;
    pending_.push_back({true, achievementId, 0, Clock::get().wallMillis()});
    retryPending();
}

bool DesktopGameServices::isUnlocked(const std::string& achievementId) const {
    for (const PendingWrite& w : pending_) {
        if (w.unlock && w.id == achievementId) return true;
    }
    Statement st(db_, "SELECT 1 FROM game_achievements WHERE id = ?1");
    if (!st.ok()) return false;
    st.bind(1, achievementId);
    return st.step() == SQLITE_ROW;
}

// Merges queued and stored scores, best first. A row is queued only until it is written, so none
// is counted twice.
std::vector<DesktopGameServices::ScoreEntry>
DesktopGameServices::getTopScores(const std::string& leaderboardId, std::size_t count) const {
    std::vector<ScoreEntry> scores;
    for (const PendingWrite& w : pending_) {
        if (!w.unlock && w.id == leaderboardId) scores.push_back({w.score, w.atMs});
    }
    Statement st(db_, "SELECT score, submitted_ms FROM game_scores WHERE leaderboard = ?1"
                      " ORDER BY score DESC, submitted_ms ASC LIMIT ?2");
    if (st.ok()) {
        st.bind(1, leaderboardId);
        // The best count stored rows are enough, as anything else in the result comes from the
        // queue. For a count of 5 with 2 queued, at most 7 are sorted and the last 2 cut off.
        st.bind(2, static_cast<std::int64_t>(count));
        while (st.step() == SQLITE_ROW)
            scores.push_back({st.column(0), st.column(1)});
    }
    std::stable_sort(scores.begin(), scores.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
        // Between equal scores the earlier one ranks higher, the same rule as in the query.
        return a.score != b.score ? a.score > b.score : a.submittedMs < b.submittedMs;
    });
    if (scores.size() > count) scores.resize(count);
    return scores;
}

std::size_t DesktopGameServices::countScores(const std::string& leaderboardId) const {
    std::size_t n =
        static_cast<std::size_t>(std::count_if(pending_.begin(), pending_.end(), [&](const PendingWrite& w) {
            return !w.unlock && w.id == leaderboardId;
        }));
    Statement st(db_, "SELECT COUNT(*) FROM game_scores WHERE leaderboard = ?1");
    if (st.ok()) {
        st.bind(1, leaderboardId);
        if (st.step() == SQLITE_ROW) n += static_cast<std::size_t>(st.column(0));
    }
    return n;
}

// --- the two screens -------------------------------------------------------------------------------------

void DesktopGameServices::setScreenLayer(Sprite* layer, double width, double height) {
    // A screen must not stay on a layer that is being replaced. With the same layer an open screen
    // stays up, and only its hit area follows the new size.
    if (layer != layer_) closeScreen();
    layer_ = layer;
    width_ = width;
    height_ = height;
    screen_.setHitArea(ScreenCover::widen({0, 0, width_, height_}, width_, height_));
}

void DesktopGameServices::closeScreen() {
    if (!showing_) return;
    showing_ = false;
    // Only detaches the screen. Its parts live on until the next beginScreen, because this can run
    // inside the event of the close button, which is one of them.
    screen_.removeFromParent();
}

Sprite* DesktopGameServices::beginScreen(const std::string& heading) {
    if (layer_ == nullptr) {
        std::fprintf(stderr, "game services: no screen layer to show the screen on\n");
        return nullptr;
    }
    closeScreen();
    screen_.removeChildren();
    parts_.clear();
    auto backdrop = std::make_unique<Quad>(width_, height_, BACKDROP);
    ScreenCover::cover(*backdrop, {0, 0, width_, height_}, width_, height_);
    backdrop->setAlpha(BACKDROP_ALPHA);
    screen_.addChild(backdrop.get());
    parts_.push_back(std::move(backdrop));
    // The heading keeps clear of the close mark on both sides, so it stays centred.
    const double inset = MARGIN + CLOSE_SIZE + CLOSE_GAP;
    addText(screen_, visible_.x + inset, visible_.y + HEADING_Y, visible_.width - 2 * inset, HEADING_HEIGHT,
            heading, HEADING_SIZE, LIGHT, ALIGN_CENTER);
    addCloseMark(screen_);
    layer_->addChild(&screen_);
    showing_ = true;
    return &screen_;
}

// A light cross in the top right corner of the visible part. A tap anywhere closes the screen; the cross
// shows that it can be closed.
void DesktopGameServices::addCloseMark(Sprite& parent) {
    auto cross = std::make_unique<Shape>();
    const double c = CLOSE_SIZE / 2, arm = CLOSE_SIZE * 0.22, t = CLOSE_BAR / 2;
    for (double sign : {1.0, -1.0}) {
        // A bar from one corner to the other, as a thin quadrilateral.
        cross->fillPolygon({{c - arm - t, c - sign * arm + t * sign},
                            {c - arm + t, c - sign * arm - t * sign},
                            {c + arm + t, c + sign * arm - t * sign},
                            {c + arm - t, c + sign * arm + t * sign}},
                           LIGHT);
    }
    auto ring = std::make_unique<Shape>();
    ring->fillCircle(c, c, c, DIM, 0.35);
    auto button = std::make_unique<Button>();
    button->setUpSkin(ring.get());
    button->addChild(cross.get());
    cross->setTouchable(false);
    button->setName(CLOSE_NAME);
    button->setPosition(visible_.right() - MARGIN - CLOSE_SIZE,
                        visible_.y + HEADING_Y + (HEADING_HEIGHT - CLOSE_SIZE) / 2);
    button->addEventListener(Event::TRIGGERED, [this](Event&) { closeScreen(); });
    parent.addChild(button.get());
    parts_.push_back(std::move(ring));
    parts_.push_back(std::move(cross));
    parts_.push_back(std::move(button));
}

void DesktopGameServices::addText(Sprite& parent, double x, double y, double w, double h,
                                  const std::string& text, double size, unsigned color, int align, bool wrap,
                                  bool inRow) {
    TextFormat format;
    format.font = inRow ? texts_.rowFont : texts_.font;
    format.size = size;
    format.color = color;
    format.hAlign = align == ALIGN_LEFT    ? HAlign::Left
                    : align == ALIGN_RIGHT ? HAlign::Right
                                           : HAlign::Center;
    auto field = std::make_unique<TextField>(w, h, text, format);
    field->setAutoScale(true);
    field->setWordWrap(wrap);
    field->setTouchable(false);
    field->setPosition(x, y);
    parent.addChild(field.get());
    parts_.push_back(std::move(field));
}

void DesktopGameServices::addAchievementRow(Sprite& parent, const AchievementEntry& entry, double x, double y,
                                            double w, double h) {
    const bool unlocked = isUnlocked(entry.id);
    const double markWidth = h * 0.6;
    const double progressWidth = w * 0.22;
    const double textWidth = w - markWidth - progressWidth;
    // A gold disc for an unlocked achievement, a dim ring for a locked one; drawn, since the text fonts
    // carry no such symbols.
    auto mark = std::make_unique<Shape>();
    const double radius = h * MARK_RADIUS_SHARE;
    mark->fillCircle(x + markWidth / 2, y + h / 2, radius, unlocked ? GOLD : DIM);
    if (!unlocked) mark->fillCircle(x + markWidth / 2, y + h / 2, radius * RING_SHARE, BACKDROP);
    mark->setTouchable(false);
    parent.addChild(mark.get());
    parts_.push_back(std::move(mark));
    // Title and description in the rows' heavier face, whose strokes stay whole at their sizes; a long
    // description breaks onto a second line rather than shrinking to a line too small to read.
    addText(parent, x + markWidth, y, textWidth, h * 0.42, entry.title, h * 0.34, unlocked ? LIGHT : DIM,
            ALIGN_LEFT, false, true);
    addText(parent, x + markWidth, y + h * 0.42, textWidth, h * 0.58, entry.description, h * 0.22, DIM,
            ALIGN_LEFT, true, true);
    const unsigned shown = std::min(entry.progress, entry.maxProgress);
    const std::string progress = std::to_string(shown) + "/" + std::to_string(entry.maxProgress);
    // An unlock the server has taken says so under its count.
    if (unlocked && reported_ && reported_(entry.id)) {
        addText(parent, x + w - progressWidth, y, progressWidth, h * 0.6, progress, h * 0.3, GOLD,
                ALIGN_RIGHT);
        addText(parent, x + w - progressWidth, y + h * 0.55, progressWidth, h * 0.4, texts_.reported,
                h * 0.22, LIGHT, ALIGN_RIGHT);
        return;
    }
    addText(parent, x + w - progressWidth, y, progressWidth, h, progress, h * 0.35, unlocked ? GOLD : DIM,
            ALIGN_RIGHT);
}

std::unique_ptr<Button> DesktopGameServices::makeArrowButton(bool forward, double size) {
    auto skin = std::make_unique<Shape>();
    skin->fillCircle(size / 2, size / 2, size / 2, DIM, 0.35);
    const double a = size * 0.22;
    const double tip = forward ? size / 2 + a : size / 2 - a,
                 back = forward ? size / 2 - a * 0.6 : size / 2 + a * 0.6;
    skin->fillPolygon({{back, size / 2 - a}, {tip, size / 2}, {back, size / 2 + a}}, LIGHT);
    auto button = std::make_unique<Button>();
    button->setUpSkin(skin.get());
    button->setName(forward ? "services.next" : "services.previous");
    parts_.push_back(std::move(skin));
    return button;
}

// "‹  2 / 3  ›" under the list: the arrows turn the pages, and stay out where there is nowhere to go.
void DesktopGameServices::addPageArrows(Sprite& parent, double y) {
    const double middle = visible_.x + visible_.width / 2;
    addText(parent, middle - 100, y, 200, PAGER_HEIGHT,
            std::to_string(page_ + 1) + " / " + std::to_string(pages_), PAGE_NUMBER_SIZE, LIGHT,
            ALIGN_CENTER);
    const double arrowY = y + (PAGER_HEIGHT - ARROW_SIZE) / 2;
    if (page_ > 0) {
        auto back = makeArrowButton(false, ARROW_SIZE);
        back->setPosition(visible_.x + MARGIN, arrowY);
        back->addEventListener(Event::TRIGGERED, [this](Event&) { turnPage(page_ - 1); });
        parent.addChild(back.get());
        parts_.push_back(std::move(back));
    }
    if (page_ + 1 < pages_) {
        auto next = makeArrowButton(true, ARROW_SIZE);
        next->setPosition(visible_.right() - MARGIN - ARROW_SIZE, arrowY);
        next->addEventListener(Event::TRIGGERED, [this](Event&) { turnPage(page_ + 1); });
        parent.addChild(next.get());
        parts_.push_back(std::move(next));
    }
}

void DesktopGameServices::showAchievements() {
    showAchievementPage(0);
}

// The arrow that asked is part of the page being replaced: the new page is built once its event is over.
void DesktopGameServices::turnPage(std::size_t page) {
    // Only the last request before the next frame counts.
    Tweens::main().remove(pageCall_);
    pageCall_ = Tweens::main().delayedCall(
        [this, page] {
            pageCall_ = 0;
            // The screen may have been closed in the meantime, and a late page turn must not open
            // it again.
            if (showing_) showAchievementPage(page);
        },
        0);
}

// Two columns where the visible part is wide enough, one on narrow phones, with as many rows to a column
// as two columns need for the whole list; a list longer than a page gets page arrows.
void DesktopGameServices::showAchievementPage(std::size_t page) {
    if (!signedIn_) return;
    const std::vector<AchievementEntry> entries = catalogue_ ? catalogue_() : std::vector<AchievementEntry>{};
    const std::size_t columns = visible_.width >= TWO_COLUMNS_MIN_WIDTH ? 2 : 1;
    // No row lower than a readable one: a longer list goes on over pages, on a wide screen too.
    const double roomForRows = visible_.height - LIST_TOP - LIST_BOTTOM_MARGIN - PAGER_HEIGHT;
    const auto readableRows =
        static_cast<std::size_t>(std::max(1.0, std::floor(roomForRows / MIN_ROW_HEIGHT)));
    const std::size_t rows = std::clamp<std::size_t>(
        (entries.size() + ACHIEVEMENT_COLUMNS - 1) / ACHIEVEMENT_COLUMNS, 1, readableRows);
    const std::size_t perPage = rows * columns;
    pages_ = std::max<std::size_t>(1, (entries.size() + perPage - 1) / perPage);
    page_ = std::min(page, pages_ - 1);
    Sprite* screen = beginScreen(texts_.achievements);
    if (screen == nullptr || entries.empty()) return;
    const double listTop = visible_.y + LIST_TOP;
    const double listBottom = visible_.bottom() - LIST_BOTTOM_MARGIN - (pages_ > 1 ? PAGER_HEIGHT : 0);
    const double columnWidth = (visible_.width - 2 * MARGIN) / static_cast<double>(columns);
    const double rowHeight = (listBottom - listTop) / static_cast<double>(rows);
    for (std::size_t k = 0; k < perPage && page_ * perPage + k < entries.size(); ++k) {
        const double x = visible_.x + MARGIN + columnWidth * static_cast<double>(k / rows);
        const double y = listTop + rowHeight * static_cast<double>(k % rows);
        const double gap = columns > 1 ? MARGIN / 2 : 0;
        addAchievementRow(*screen, entries[page_ * perPage + k], x, y, columnWidth - gap,
                          rowHeight - ROW_GAP);
    }
    if (pages_ > 1) addPageArrows(*screen, listBottom + LIST_BOTTOM_MARGIN / 2);
}

void DesktopGameServices::showLeaderboard(const std::string& leaderboardId) {
    if (!signedIn_) return;
    const std::string name = texts_.leaderboardName ? texts_.leaderboardName(leaderboardId) : leaderboardId;
    Sprite* screen =
        beginScreen(name.empty() ? texts_.leaderboards : texts_.leaderboards + " \xC2\xB7 " + name);
    if (screen == nullptr) return;
    const std::vector<ScoreEntry> best = getTopScores(leaderboardId, LEADERBOARD_SIZE);
    const double left = visible_.x + MARGIN, width = visible_.width - 2 * MARGIN;
    const double listTop = visible_.y + LIST_TOP;
    if (best.empty()) {
        addText(*screen, left, listTop, width, SCORE_ROW_HEIGHT, texts_.noScores, EMPTY_SIZE, DIM,
                ALIGN_CENTER);
        return;
    }
    const double rankWidth = width * RANK_SHARE;
    const double scoreWidth = width * SCORE_SHARE;
    for (std::size_t i = 0; i < best.size(); ++i) {
        const double y = listTop + SCORE_ROW_HEIGHT * static_cast<double>(i);
        addText(*screen, left, y, rankWidth, SCORE_ROW_HEIGHT, std::to_string(i + 1) + ".", SCORE_SIZE, DIM,
                ALIGN_RIGHT);
        addText(*screen, left + rankWidth, y, scoreWidth, SCORE_ROW_HEIGHT, std::to_string(best[i].score),
                SCORE_SIZE, i == 0 ? GOLD : LIGHT, ALIGN_RIGHT);
        addText(*screen, left + rankWidth + scoreWidth, y, width - rankWidth - scoreWidth, SCORE_ROW_HEIGHT,
                formatDate(best[i].submittedMs), DATE_SIZE, DIM, ALIGN_RIGHT);
    }
}

} // namespace pf
