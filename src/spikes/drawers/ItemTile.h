#pragma once
#include "spikes/Button.h"
#include "spikes/drawers/Look.h"

#include <memory>

// A tile of a level's item group (a background or a ball skin): locked with its price, or the player's.
// Each state change builds the tile's two looks, up and pressed, anew; the subclass says how they look.
class ItemTile : public Button {
  public:
    static constexpr int STATE_LOCKED = 0;
    static constexpr int STATE_UNLOCKED = 1;

    ~ItemTile() override;

    unsigned getId() const { return id_; }
    unsigned getCost() const { return cost_; }
    unsigned getLevel() const { return level_; }
    int getState() const { return state_; }
    void setState(int state);

  protected:
    ItemTile(unsigned level, unsigned id, unsigned cost);
    // One look of the tile in its current state; `down` for the pressed one.
    virtual std::unique_ptr<Look> build(bool down) = 0;

  private:
    unsigned level_;
    unsigned id_;
    unsigned cost_;
    int state_ = -1;
    std::unique_ptr<Look> up_, down_;
};
