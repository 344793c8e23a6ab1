/*
 * Shows one level's online scores on a light band, under a heading, period tabs and a status line,
 * with an OK button below. The caller owns the data: show and showView take a finished view, while
 * taps on tabs and rows go back out through the two optional handlers. period_ ties the two
 * directions together, since a view is drawn when its period matches the chosen tab. The pop-up
 * owns its display parts through members and unique_ptrs, and the band holds plain pointers to
 * them, so a part leaves the band before it is destroyed.
 */
#include "spikes/LeaderboardPopUp.h"

#include "app/Constants.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Button.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"
#include "utils/LayoutHelper.h"

#include <cmath>

namespace {

// The three arrays share one index. tab() looks a button up by the enum's value, so their order
// has to match that of Period too.
constexpr const char* TAB_KEYS[] = {Messages::BOARD_ALL_TIME, Messages::BOARD_THIS_WEEK,
                                    Messages::BOARD_TODAY};
constexpr const char* TAB_NAMES[] = {"board.tab.all", "board.tab.week", "board.tab.today"};
constexpr LeaderboardPopUp::Period PERIODS[] = {
    LeaderboardPopUp::Period::AllTime, LeaderboardPopUp::Period::ThisWeek, LeaderboardPopUp::Period::Today};

// Names are the players' own and may be in any script: the face that suits the player's language is the
// best guess.
pf::TextFormat textFormat(double size, pf::Rgb colour, pf::HAlign align) {
    pf::TextFormat f = TextUtils::createTextFormat(
        TextUtils::adaptFont(TextUtils::FONT_LIGHT, TextTables::getLanguage()), size, colour);
    f.hAlign = align;
    f.vAlign = pf::VAlign::Center;
    return f;
}

double contentLeft() {
    return LayoutHelper::visibleArea().x + LeaderboardPopUp::SIDE_MARGIN;
}

// Measured anew at each call: the heading, the status line and the tabs take it once in the
// constructor, the rows whenever they are rebuilt.
double contentWidth() {
    return LayoutHelper::visibleArea().width - 2 * LeaderboardPopUp::SIDE_MARGIN;
}

} // namespace

LeaderboardPopUp::LeaderboardPopUp(Handlers handlers)
    : handlers_(std::move(handlers)), light_(Constants::WIDTH, 0, LIGHT),
      heading_(contentWidth(), HEADING_HEIGHT, "", blackText(HEADING_SIZE)),
      status_(contentWidth(), STATUS_HEIGHT, "", textFormat(STATUS_SIZE, DIM_TEXT, pf::HAlign::Center)) {
    for (pf::TextField* text : {&heading_, &status_}) {
        text->setAutoScale(true);
        text->setWordWrap(false);
        text->setTouchable(false);
        text->setX(contentLeft());
    }
    heading_.setY(HEADING_Y);
    status_.setY(STATUS_Y);
    // Goes in first, so that the texts, tabs and rows lie over it.
    band().addChild(&light_);
    band().addChild(&heading_);
    band().addChild(&status_);
    buildTabs();
    ok_ = makeButton(Resources::getText(Messages::POPUP_OK));
    ok_->setName("board.ok");
    ok_->setClickFunction([this] { close(); });
    band().addChild(ok_.get());
    band().setY(LayoutHelper::visibleArea().y + TOP_MARGIN);
    // Moves ok_ as well as sizing the band, so it has to come after the button is made.
    placeBand(0);
}

LeaderboardPopUp::~LeaderboardPopUp() {
    // This class's members are destroyed before its base, so the band must let go of them while
    // they still exist.
    band().removeChildren();
}

void LeaderboardPopUp::buildTabs() {
    // Three tabs share the width with two gaps between them: a content width of 736 gives (736 -
    // 16) / 3 = 240, and tabs at offsets 0, 248 and 496.
    const double width = (contentWidth() - 2 * TAB_GAP) / 3;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        // Tab i has its up skin at 2i and its down skin at 2i + 1. The buttons get raw pointers,
        // so the skins are kept in tabSkins_.
        tabSkins_[2 * i] = std::make_unique<pf::Quad>(width, TAB_HEIGHT, OTHER_TAB);
        tabSkins_[2 * i + 1] = std::make_unique<pf::Quad>(width, TAB_HEIGHT, PRESSED);
        auto tab = std::make_unique<Button>();
        tab->setUpSkin(tabSkins_[2 * i].get());
        tab->setDownSkin(tabSkins_[2 * i + 1].get());
        tab->setName(TAB_NAMES[i]);
        tab->setPosition(contentLeft() + static_cast<double>(i) * (width + TAB_GAP), TABS_Y);
        const Period period = PERIODS[i];
        tab->setClickFunction([this, period] {
            if (period == period_) return;
            // Set before the handler runs, so that a showView called from inside it already passes
            // the period check. The old rows stay until such a call comes.
            period_ = period;
            markTab();
            if (handlers_.periodChosen) handlers_.periodChosen(period);
        });
        band().addChild(tab.get());
        tabs_[i] = std::move(tab);
    }
    // The tabs have no label until this call, and it reads all of them, so it waits for the loop
    // to end.
    markTab();
}

// The chosen tab is dark with light letters, the others as the band's buttons.
void LeaderboardPopUp::markTab() {
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        const bool chosen = PERIODS[i] == period_;
        // The up skin alone is recoloured; the down skin stays PRESSED whether the tab is chosen
        // or not.
        tabSkins_[2 * i]->setColor(chosen ? CHOSEN_TAB : OTHER_TAB);
        tabs_[i]->setLabel(Resources::getText(TAB_KEYS[i]),
                           textFormat(TAB_SIZE, chosen ? LIGHT : 0x000000, pf::HAlign::Center));
    }
}

void LeaderboardPopUp::show(const std::string& heading, Period period, const pf::OnlineBoards::View& view) {
    finishLeaving();
    heading_.setText(heading);
    // The notice and the period must be settled before showView: a leftover notice would hide the
    // new status, and another period would make it return without drawing.
    notice_.clear();
    period_ = period;
    markTab();
    showView(period, view);
    setTouchable(true);
    comeIn();
}

void LeaderboardPopUp::close() {
    leave();
}

bool LeaderboardPopUp::isOpen() {
    return isShown() && !isLeaving() && pf::PopUpManager::main().isPopUp(this);
}

void LeaderboardPopUp::setNotice(const std::string& text) {
    notice_ = text;
    // With an empty notice the view's own status comes back, which is why viewStatus_ is kept even
    // while a notice covers it.
    status_.setText(notice_.empty() ? viewStatus_ : notice_);
}

void LeaderboardPopUp::showView(Period period, const pf::OnlineBoards::View& view) {
    // An answer that arrives after the player has moved to another tab is dropped here.
    if (period != period_) return;
    // Offline wins over loading: the rows shown are old either way, and the player should know.
    viewStatus_ = view.offline                         ? Resources::getText(Messages::BOARD_OFFLINE)
                  : view.loading && !view.answered     ? Resources::getText(Messages::BOARD_LOADING)
                  : view.answered && view.rows.empty() ? Resources::getText(Messages::GC_NO_SCORES)
                                                       : std::string();
    status_.setText(notice_.empty() ? viewStatus_ : notice_);
    // The buttons leave the band before clear() destroys them.
    for (RowParts& parts : rows_)
        parts.button->removeFromParent();
    rows_.clear();
    for (std::size_t i = 0; i < view.rows.size(); ++i)
        rows_.push_back(makeRow(view.rows[i], ROWS_Y + ROW_HEIGHT * static_cast<double>(i)));
    placeBand(rows_.size());
}

LeaderboardPopUp::RowParts LeaderboardPopUp::makeRow(const pf::OnlineBoards::Row& row, double y) {
    RowParts parts;
    parts.mine = row.mine;
    const double width = contentWidth();
    parts.skin = std::make_unique<pf::Quad>(width, ROW_HEIGHT, row.mine ? MINE : LIGHT);
    parts.button = std::make_unique<Button>();
    parts.button->setUpSkin(parts.skin.get());
    parts.button->setName(row.mine ? "board.row.mine" : "board.row");
    parts.button->setPosition(contentLeft(), y);
    // For a width of 736 the rank gets 117.76, the score 176.64 and the middle column the
    // remaining 441.6.
    const double rankWidth = width * RANK_WIDTH_SHARE, scoreWidth = width * SCORE_WIDTH_SHARE;
    const double middle = width - rankWidth - scoreWidth;
    addText(parts, 0, 0, rankWidth, ROW_HEIGHT, std::to_string(row.rank) + ".", RANK_SIZE, pf::HAlign::Right,
            DIM_TEXT);
    // Name and date stack in the middle column: shares of 0.55 and 0.45 split the 64 of height
    // into 35.2 and 28.8.
    addText(parts, rankWidth + SIDE_MARGIN, 0, middle - SIDE_MARGIN, ROW_HEIGHT * NAME_SHARE, row.name,
            NAME_SIZE, pf::HAlign::Left, 0x000000);
    addText(parts, rankWidth + SIDE_MARGIN, ROW_HEIGHT * NAME_SHARE, middle - SIDE_MARGIN,
            ROW_HEIGHT * DATE_SHARE, row.date, DATE_SIZE, pf::HAlign::Left, DIM_TEXT);
    addText(parts, width - scoreWidth - SIDE_MARGIN, 0, scoreWidth, ROW_HEIGHT, std::to_string(row.score),
            RANK_SIZE, pf::HAlign::Right, 0x000000);
    // The handler keeps its own copy, as the caller's view may have changed or gone by the time of
    // the tap.
    const pf::OnlineBoards::Row chosen = row;
    parts.button->setClickFunction([this, chosen] {
        if (handlers_.rowChosen) handlers_.rowChosen(chosen);
    });
    // The band's pointer stays good when parts is moved into rows_, because the button itself
    // lives on the heap.
    band().addChild(parts.button.get());
    return parts;
}

void LeaderboardPopUp::addText(RowParts& parts, double x, double y, double w, double h,
                               const std::string& text, double size, pf::HAlign align, pf::Rgb colour) {
    auto field = std::make_unique<pf::TextField>(w, h, text, textFormat(size, colour, align));
    field->setAutoScale(true);
    field->setWordWrap(false);
    field->setTouchable(false);
    field->setPosition(x, y);
    parts.button->addChild(field.get());
    parts.texts.push_back(std::move(field));
}

// The light band reaches under the last row; the OK button stands below it, as under a message.
void LeaderboardPopUp::placeBand(std::size_t rows) {
    // Without rows this is 200 + 0 + 8 = 208, with the button at 238; ten rows give 848 and 878.
    const double bottom = ROWS_Y + ROW_HEIGHT * static_cast<double>(rows) + BAND_EXTRA;
    light_.setSize(Constants::WIDTH, bottom);
    ok_->setY(std::round(bottom + BUTTON_GAP));
}

// The pointer holds until the rows are next rebuilt.
Button* LeaderboardPopUp::playerRow() {
    for (RowParts& parts : rows_)
        if (parts.mine) return parts.button.get();
    return nullptr;
}
