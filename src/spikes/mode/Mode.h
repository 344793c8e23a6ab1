#pragma once
#include "platform/display/Sprite.h"

#include <functional>

class BonusGenerator;
class LevelTemplate;

// A kind of round. The base does nothing at all, so a controller can hold any mode and ask it the same
// questions; the classic round overrides everything.
class Mode : public pf::Sprite {
  public:
    using Callback = std::function<void()>;

    ~Mode() override = default;

    virtual unsigned getScore() const { return 0; }
    virtual double getPlayedTime() const { return 0; }
    virtual BonusGenerator* getBonusGenerator() { return nullptr; }
    virtual double getRotation() const { return 0; }
    virtual void rotate(double angle) { (void)angle; }
    virtual void start() {}
    virtual void init(const LevelTemplate& level) { (void)level; }
    virtual const LevelTemplate* getLevel() const { return nullptr; }
    virtual void show(Callback callback) { (void)callback; }
    virtual void hide(Callback callback) { (void)callback; }
};
