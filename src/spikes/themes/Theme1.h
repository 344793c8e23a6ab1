#pragma once
#include "platform/display/Image.h"
#include "spikes/themes/BaseTheme.h"

// A still background: the loaded texture of its id, at the top left, in logical points.
class Theme1 : public BaseTheme {
  public:
    explicit Theme1(unsigned id);

    const pf::Image& getImage() const { return image_; }
    const pf::Texture* getPicture() const override { return &image_.texture(); }

  private:
    pf::Image image_;
};
