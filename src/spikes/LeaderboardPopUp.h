#pragma once
#include "platform/services/OnlineBoards.h"
#include "spikes/PopUpLook.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Button;

// The online leaderboard of one level, in the pop-ups' look: its name, three tabs (all time, this week,
// today), a line saying "offline" or "loading" when the rows are not fresh, and the rows (rank, name, the
// day, score), the player's own on a gold band. A row is a button: tapped, it asks for its round. The OK
// button under the band closes it.
class LeaderboardPopUp : public PopUpLook {
  public:
    using Period = pf::OnlineBoards::Period;
    static constexpr double TOP_MARGIN = 24;
    static constexpr double SIDE_MARGIN = 16;
    static constexpr double HEADING_Y = 12;
    static constexpr double HEADING_HEIGHT = 64;
    static constexpr double HEADING_SIZE = 40;
    static constexpr double TABS_Y = 84;
    static constexpr double TAB_HEIGHT = 64;
    static constexpr double TAB_GAP = 8;
    static constexpr double TAB_SIZE = 30;
    static constexpr double STATUS_Y = 152;
    static constexpr double STATUS_HEIGHT = 44;
    static constexpr double STATUS_SIZE = 28;
    static constexpr double ROWS_Y = 200;
    static constexpr double ROW_HEIGHT = 64;
    static constexpr double NAME_SHARE = 0.55; // of the row's height
    static constexpr double DATE_SHARE = 0.45;
    static constexpr double NAME_SIZE = 28;
    static constexpr double DATE_SIZE = 20;
    static constexpr double RANK_SIZE = 30;
    static constexpr double RANK_WIDTH_SHARE = 0.16; // of the rows' width
    static constexpr double SCORE_WIDTH_SHARE = 0.24;
    static constexpr double BAND_EXTRA = 8;
    static constexpr double BUTTON_GAP = 30;
    static constexpr pf::Rgb MINE = 0xF2C14E;
    static constexpr pf::Rgb CHOSEN_TAB = 0x2A2A2A;
    static constexpr pf::Rgb OTHER_TAB = 0xCFCEC2;
    static constexpr pf::Rgb DIM_TEXT = 0x55554F;

    struct Handlers {
        std::function<void(Period)> periodChosen;
        std::function<void(const pf::OnlineBoards::Row&)> rowChosen;
    };

    explicit LeaderboardPopUp(Handlers handlers);
    ~LeaderboardPopUp() override;

    // Comes in with `heading` over the rows of `view`, the tab of `period` chosen.
    void show(const std::string& heading, Period period, const pf::OnlineBoards::View& view);
    // The rows and status line again, for a view that has changed.
    void showView(Period period, const pf::OnlineBoards::View& view);
    // A line of its own instead of the view's status (a round that could not be loaded); empty: none.
    void setNotice(const std::string& text);
    void close();
    // On the screen and not on its way out; false too once Back has taken it off the pop-up layer.
    bool isOpen();

    Period period() const { return period_; }
    const std::string& status() const { return status_.text(); }
    const std::string& heading() const { return heading_.text(); }
    std::size_t rowCount() const { return rows_.size(); }
    Button& row(std::size_t i) { return *rows_[i].button; }
    Button& tab(Period period) { return *tabs_[static_cast<std::size_t>(period)]; }
    Button& okButton() { return *ok_; }
    // The row of the player's own, or nullptr.
    Button* playerRow();

  private:
    struct RowParts {
        std::unique_ptr<Button> button;
        std::unique_ptr<pf::Quad> skin;
        std::vector<std::unique_ptr<pf::TextField>> texts;
        bool mine = false;
    };

    void buildTabs();
    void markTab();
    RowParts makeRow(const pf::OnlineBoards::Row& row, double y);
    void addText(RowParts& parts, double x, double y, double w, double h, const std::string& text,
                 double size, pf::HAlign align, pf::Rgb colour);
    void placeBand(std::size_t rows);

    Handlers handlers_;
    Period period_ = Period::AllTime;
    pf::Quad light_;
    pf::TextField heading_;
    pf::TextField status_;
    std::array<std::unique_ptr<Button>, 3> tabs_;
    std::array<std::unique_ptr<pf::Quad>, 6> tabSkins_;
    std::vector<RowParts> rows_;
    std::unique_ptr<Button> ok_;
    std::string notice_;
    std::string viewStatus_;
};
