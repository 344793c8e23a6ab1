#pragma once
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "utils/FrameFunction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class BallTemplate;
class Figure;

// The ball flying inside the figure. Its position is its centre in the round frame (the picture is centred on
// it by the pivot). It moves a fixed step per game-loop call, bounces off walls by mirroring its velocity
// about the contact normal, and bursts into falling fragments when it dies.
class Ball : public pf::Sprite {
  public:
    static constexpr double SIZE = 86;
    static constexpr double SIZE_STEP = 0.15;
    static constexpr double MIN_SIZE = 0.55;
    static constexpr double MAX_SIZE = 1.8;
    static constexpr double BALL_SPEED_60 = 6.5;
    static constexpr double BALL_SPEED_30 = 13;
    static constexpr double DEFAULT_SPEED_MOD_DELTA = 0.035;
    static constexpr double MIN_BALL_SPEED_MOD = 0.9;
    static constexpr double MAX_BALL_SPEED_MOD = 1.5;
    static constexpr double SMASH_GRAVITY = 0.8;
    static constexpr unsigned SMASH_BALLS = 20;
    static constexpr double SMASH_SIZE = 29;
    static constexpr unsigned REV_LENGTH = 5;
    static constexpr double DIR_LENGTH = 500;
    static constexpr double RAMP_TIME = 0.5;
    static constexpr double SIZE_TIME = 0.5;

    // The caller (the pool, for the round) knows which skin the player chose for the level.
    explicit Ball(unsigned skinId);
    ~Ball() override;

    void changeSkin(unsigned id);
    unsigned getId() const { return skinId_; }

    // Readies a flight; a ball split off another (`parent`) takes its size and speed and flies at once.
    void prepareBall(const BallTemplate* tmpl = nullptr, const Ball* parent = nullptr);

    void changePos();
    void revertPos();
    bool canRevert() const { return history_.size() >= 2; }
    void hitWall(Figure& figure);
    // A wall that has come up against the ball from outside: the centre is put at one radius from the
    // contact, inside along the outward normal `outward`, and the flight goes on unchanged.
    void keepOff(const pf::Point& contact, const pf::Point& outward);
    // The bounce's mirror alone, about the unit normal `outward`, for a ball that keepOff has just put back.
    void mirror(const pf::Point& outward);

    // What recoverInside did: nothing (the centre was inside), stepped back, or put back at the centre.
    static constexpr int RECOVER_NONE = 0;
    static constexpr int RECOVER_STEPPED = 1;
    static constexpr int RECOVER_RESET = 2;
    // A centre outside the turned outline steps back along the remembered positions, reversing at each
    // step, until it is inside or nothing is left; still outside, it goes to the figure's centre.
    int recoverInside(const Figure& figure);

    // The sides the ball is in contact with: it met them and has not yet drawn clear of them. Sides numbered
    // from MAX_CONTACT_SIDES on are never kept.
    static constexpr unsigned MAX_CONTACT_SIDES = 64;
    bool isInContact(unsigned side) const {
        return side < MAX_CONTACT_SIDES && (contacts_ >> side & 1u) != 0;
    }
    void setInContact(unsigned side, bool inContact);
    void clearContacts() { contacts_ = 0; }
    std::uint64_t getContacts() const { return contacts_; }

    // One game frame of the start's speed ramp (called by the round after each of its frames, whoever
    // moved): the ramp follows the game's frames, never the wall clock, so a round plays the same however
    // unevenly its frames come.
    void rampStep();
    bool isRamping() const { return ramping_; }

    void increaseSpeed(double pow = 1);
    void decreaseSpeed(double pow = 1);
    void changeSize(bool decreased);
    void setSizeMod(double mod, bool force = false);

    unsigned getSize() const { return size_; }
    double getRadius() const { return size_ / 2.0; }
    double getSizeMod() const { return sizeMod_; }
    const pf::Point& getSpeed() const { return velocity_; }
    double getSpeedMod() const { return speedMod_; }
    double getSpeedModDelta() const { return speedModDelta_; }
    bool isFirstHit() const { return firstHit_; }
    const std::vector<pf::Point*>& getDirPolygon() const { return dirPolygon_; }
    const std::vector<pf::Point*>& getHistory() const { return history_; }
    const BallTemplate* getTemplate() const { return template_; }
    // For tests and tools that launch a ball by hand.
    void setSpeed(double vx, double vy);

    void smash(std::function<void()> callback = {});
    bool isSmashed() const { return fragments_[0].visible(); }
    void removeBall();

    pf::Image& getPicture() { return picture_; }
    const pf::Image& getFragment(unsigned i) const { return fragments_[i]; }
    const pf::Point& getFragmentSpeed(unsigned i) const { return fragmentSpeeds_[i]; }

  private:
    static pf::Texture lookupTexture(unsigned skinId);
    void refreshDirPolygon();
    void clearHistory();
    void smashStep();
    void finishSmash();
    double fullSpeed() const;

    unsigned skinId_ = 0;
    const BallTemplate* template_ = nullptr;
    double sizeMod_ = 1;
    unsigned size_ = static_cast<unsigned>(SIZE);
    double speedMod_ = 1;
    double speedModDelta_ = DEFAULT_SPEED_MOD_DELTA;
    pf::Point velocity_;
    // The speed the ramp leads to, and the game time it has run.
    pf::Point rampTarget_;
    double rampElapsed_ = 0;
    bool ramping_ = false;
    bool firstHit_ = false;
    std::uint64_t contacts_ = 0;
    std::vector<pf::Point*> history_;
    std::vector<pf::Point*> dirPolygon_;
    pf::Image picture_;
    std::array<pf::Image, SMASH_BALLS> fragments_;
    std::array<pf::Point, SMASH_BALLS> fragmentSpeeds_;
    unsigned smashCounter_ = 0;
    std::function<void()> smashCallback_;
    FrameFunction smashStep_;
    bool smashRegistered_ = false;
};
