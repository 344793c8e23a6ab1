#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextFormat {
    std::string font = "notoel";
    double size = 24;
    Rgb color = 0xFFFFFF;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
};

// Text in a box. Lines break at '\n' and, with word wrap, at spaces (or between any two characters of
// scripts written without spaces). With autoScale the font shrinks until the text fits the box.
// Lines are rasterised once per change of text, format, box or screen density, when first drawn, never per
// frame.
class TextField : public DisplayObject {
  public:
    TextField(double width, double height, std::string text = {}, TextFormat format = {});
    ~TextField() override;

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setFormat(const TextFormat& format);
    const TextFormat& format() const { return format_; }
    void setColor(Rgb color);
    void setFontSize(double size);
    void setBoxSize(double width, double height);
    void setAutoScale(bool v);
    void setWordWrap(bool v);
    double boxWidth() const { return width_; }
    double boxHeight() const { return height_; }

    // The laid-out text's rectangle inside the box, in local points.
    Rectangle textBounds();
    // The font size the text is drawn at after shrinking.
    double drawnFontSize();
    // The text of each laid-out line, top to bottom.
    std::vector<std::string> lineTexts();

    Rectangle localBounds() const override { return {0, 0, width_, height_}; }
    void render(RenderContext& ctx, const RenderState& state) override;

  private:
    struct Line {
        std::string text;
        double width = 0;
        std::unique_ptr<TextureSource> raster;
    };
    void invalidate();
    void layout();
    void rasterizeLines();
    void breakLines(double size, std::vector<std::string>& out) const;

    double width_;
    double height_;
    std::string text_;
    TextFormat format_;
    bool autoScale_ = false;
    bool wordWrap_ = false;

    bool dirty_ = true;
    unsigned densityVersion_ = 0;
    double drawnSize_ = 0;
    double lineHeight_ = 0;
    std::vector<Line> lines_;
};

} // namespace pf
