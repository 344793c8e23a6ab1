#pragma once
#include "spikes/Button.h"
#include "spikes/drawers/Look.h"

#include <memory>
#include <string>

// A level's row in the levels group: its name when it is the player's, its price when it is the next
// one to buy, and a lock, half faded and not pressable, further on.
class LevelButton : public Button {
  public:
    static constexpr int STATE_UNLOCKED = 0;
    static constexpr int STATE_AVAILABLE = 1;
    static constexpr int STATE_LOCKED = 2;
    static constexpr double BACK_WIDTH = 350;
    static constexpr double BACK_HEIGHT = 100;
    static constexpr double UNLOCKED_TEXT_SIZE = 48;
    static constexpr double LOCKED_TEXT_SIZE = 44;
    static constexpr double COST_SIZE = 44;
    static constexpr double DOWN_SCALE = 0.875;
    static constexpr double SIDE = 25;
    static constexpr double NAME_WIDTH = 180;
    static constexpr double DOWN_NAME_HEIGHT = 90;
    static constexpr double DOWN_DROP = 3;
    static constexpr double DOWN_COST_RIGHT = 38;
    static constexpr double COIN_SIZE = 34;
    static constexpr double COIN_GAP = 6;
    static constexpr double LOCK_SIZE = 36;
    static constexpr double LOCKED_ALPHA = 0.5;

    LevelButton(unsigned id, unsigned cost, int state);
    ~LevelButton() override;

    unsigned getId() const { return id_; }
    unsigned getCost() const { return cost_; }
    int getState() const { return state_; }
    // Rebuilds the looks, touchability and opacity for a new state; nothing when it is the same.
    void setState(int state);

  private:
    std::unique_ptr<Look> buildUnlocked(double scale);
    std::unique_ptr<Look> buildAvailable(bool down);
    std::unique_ptr<Look> buildLocked();

    unsigned id_;
    unsigned cost_;
    int state_ = -1;
    std::string label_;
    std::unique_ptr<Look> up_, down_;
};
