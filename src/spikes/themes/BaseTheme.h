#pragma once
#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"

// One background of a level. A theme that reacts to the score says so with isChanging(); the themes the
// game ships are still pictures.
class BaseTheme : public pf::Sprite {
  public:
    explicit BaseTheme(unsigned id) : id_(id) {}
    ~BaseTheme() override = default;
    BaseTheme(const BaseTheme&) = delete;
    BaseTheme& operator=(const BaseTheme&) = delete;

    virtual bool isChanging() const { return false; }
    virtual void change(unsigned score) { (void)score; }
    unsigned getId() const { return id_; }
    // The still picture the theme shows at the stage's origin, if it is one.
    virtual const pf::Texture* getPicture() const { return nullptr; }

  private:
    unsigned id_;
};
