#pragma once
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>
#include <vector>

// One look of a drawer row (its normal or its pressed state): a container that owns what it shows, so a
// row changes look by dropping one Look and building another.
class Look : public pf::Sprite {
  public:
    static constexpr pf::Rgb WHITE = 0xFFFFFF;
    // Every row's size is fixed by this picture, stretched to the row and hidden.
    static constexpr const char* SIZER = "shop/button";

    ~Look() override;

    template <class T> T& own(std::unique_ptr<T> child) {
        T& ref = *child;
        addChild(child.get());
        owned_.push_back(std::move(child));
        return ref;
    }
    // The hidden sizing picture, w by h, at the origin.
    void addSizer(double w, double h);
    // An atlas picture drawn w by h at (x, y).
    pf::Image& addImage(const std::string& name, double x, double y, double w, double h);
    // A white "notoel" text in a w by h box at (x, y), shrinking to fit. `adapt` picks the CJK face for
    // Chinese and Korean; numbers stay in the base face.
    pf::TextField& addText(const std::string& text, double x, double y, double w, double h, double size,
                           pf::HAlign align = pf::HAlign::Left, bool adapt = true);

  private:
    std::vector<std::unique_ptr<pf::DisplayObject>> owned_;
};

// A picture whose middle stretches while its rounded ends keep their shape, for badges of any width.
class StretchImage : public pf::Sprite {
  public:
    StretchImage(const pf::Texture& texture, double width, double height);
    double capWidth() const { return cap_; }

  private:
    pf::Image left_, middle_, right_;
    double cap_ = 0;
};
