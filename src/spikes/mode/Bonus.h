#pragma once
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tweens.h"
#include "utils/FrameAnimation.h"

#include <vector>

class Ball;
class BonusTemplate;
class Figure;
class RandomBonusTemplate;

// One collectible item on the ring inside the figure. It appears with its showing sequence, stands idle
// (only then can a ball collect it), and leaves with its hiding sequence, after which it goes back to the
// pool. Its position is its centre in the round frame. A bonus lives in the pool for the whole run and is
// set up afresh each time it is taken out; its pictures are switched only when its type changes.
class Bonus : public pf::Sprite {
  public:
    static constexpr unsigned TYPE_COIN = 0;
    static constexpr unsigned TYPE_TRIPLE = 1;
    static constexpr unsigned TYPE_BALL_SIZE_UP = 2;
    static constexpr unsigned TYPE_BALL_SIZE_DOWN = 3;
    static constexpr unsigned TYPE_BALL_SPEED_UP = 4;
    static constexpr unsigned TYPE_BALL_SPEED_DOWN = 5;
    static constexpr unsigned TYPE_SPIKE_SIZE_UP = 6;
    static constexpr unsigned TYPE_SPIKE_SIZE_DOWN = 7;
    static constexpr unsigned TYPE_SPIKE_COUNT_UP = 8;
    static constexpr unsigned TYPE_SPIKE_COUNT_DOWN = 9;
    static constexpr unsigned TYPE_STAR = 10;
    static constexpr unsigned TYPE_SKULL = 11;
    static constexpr unsigned TYPE_COUNT = 12;

    static constexpr int STATE_SHOWING = 0;
    static constexpr int STATE_IDLE = 1;
    static constexpr int STATE_HIDING = 2;
    static constexpr int STATE_HIT_HIDING = 3;

    static constexpr double BONUS_SIZE = 61;
    // Every overlap test, against balls and other bonuses, uses this radius.
    static constexpr double BONUS_RADIUS = 30.5;
    // The ring's reference radius; the figure scales it by its own bounds.
    static constexpr double BONUS_MAX_R = 220.5;
    // Counted tries: draws that fell into a ball's path.
    static constexpr unsigned GEN_ATTEMPS = 5;
    // Draws that overlapped another bonus are not counted, but only this many times: a ring crowded by a
    // generous maximum could otherwise keep the search going for ever. Past the bound they count too.
    static constexpr unsigned MAX_FREE_REDRAWS = 64;
    static constexpr unsigned ANIMATION_FPS = 30;
    static constexpr unsigned MAX_ANGLE_DEGREES = 360;
    // The glide after the collecting ball: a short tween, restarted towards the ball's new position.
    static constexpr double GLIDE_TIME = 0.2;
    static constexpr double GLIDE_INTERVAL = 0.05;
    static constexpr int GLIDE_REPEATS = 10;

    Bonus();
    ~Bonus() override;
    Bonus(const Bonus&) = delete;
    Bonus& operator=(const Bonus&) = delete;

    // The atlas was loaded again: every bonus looks its pictures up afresh at its next setup, since the
    // frames it keeps point into the old one.
    static void reloadPictures() { ++s_pictureGeneration; }

    // Takes the kind's type, delay and life, clears the age and picks a place on the ring away from the
    // other bonuses and, if it can, out of every ball's path.
    void generateFromRandomTemplate(const RandomBonusTemplate& tmpl, const std::vector<Ball*>& balls,
                                    const std::vector<Bonus*>& bonuses, const Figure& figure);
    // Takes everything, position included, from a scripted entry.
    void generateFromTemplate(const BonusTemplate& tmpl);

    void show();
    // Nothing happens if the bonus is already leaving.
    void hide(int newState = STATE_HIDING);
    void collect(const Ball& ball);
    // Leaves at once, without its hiding sequence or a sound, and goes back to the pool: for a layer that
    // is going away with bonuses still on it.
    void recycle();
    bool isHitBonus(const Ball& ball) const;
    // Ages an idle bonus by one wall hit; a bonus still appearing does not age.
    void increaseLifeCounter();
    bool isExpired() const { return gemLifeCounter_ >= maxGemLife_; }
    bool isIdle() const { return state_ == STATE_IDLE; }
    unsigned getType() const { return type_; }
    unsigned getDelay() const { return delay_; }
    int getState() const { return state_; }
    unsigned getMaxGemLife() const { return maxGemLife_; }
    unsigned getGemLifeCounter() const { return gemLifeCounter_; }

    // The atlas picture a type is drawn with: the spike bonuses borrow the coin's.
    static unsigned getPictureNumber(unsigned type);
    static const char* getCollectSound(unsigned type);

    // What is on show now (the idle image or one of the two sequences), for tests and tools.
    const pf::Image* getShownPicture() const { return shown_; }
    const FrameAnimation& getShowAnimation() const { return showAnimation_; }
    const FrameAnimation& getHideAnimation() const { return hideAnimation_; }
    const pf::Image& getIdleImage() const { return idle_; }
    // Draws (uncounted and counted) the last placement took.
    unsigned getLastPlacementDraws() const { return lastDraws_; }

  private:
    void setType(unsigned type);
    void loadPictures(unsigned pictureNumber);
    void showPicture(pf::Image* picture);
    void placeRandomly(const std::vector<Ball*>& balls, const std::vector<Bonus*>& bonuses,
                       const Figure& figure);
    void onShown();
    void onHidden();
    void glideTo(const Ball& ball);
    void stopGlide();

    unsigned type_ = TYPE_COIN;
    // No picture is loaded before the first setup; a type change reloads them.
    int pictureNumber_ = -1;
    unsigned pictureGeneration_ = 0;
    unsigned delay_ = 0;
    unsigned maxGemLife_ = 0;
    unsigned gemLifeCounter_ = 0;
    int state_ = STATE_HIDING;
    unsigned lastDraws_ = 0;
    pf::Image idle_;
    FrameAnimation showAnimation_;
    FrameAnimation hideAnimation_;
    pf::Image* shown_ = nullptr;
    pf::Tweens::Id glideCall_ = 0;
    pf::Tweens::Id glideTween_ = 0;
    static inline unsigned s_pictureGeneration = 1;
};
