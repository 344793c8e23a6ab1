#pragma once
#include "platform/display/Texture.h"

#include <memory>
#include <string>

namespace pf {

// Measures and rasterises text; the SDL backend provides it through SDL2_ttf. Sizes are in points; the
// raster is made at `density` pixels per point so text stays sharp on any screen.
class FontEngine {
  public:
    virtual ~FontEngine() = default;
    virtual bool hasFont(const std::string& font) const = 0;
    virtual double lineHeight(const std::string& font, double size) = 0;
    virtual double measure(const std::string& font, double size, const std::string& utf8) = 0;
    // How large a face's letters are drawn at `size`, in points: the height of its capitals and the width
    // of an upright stroke (the stem of its small l). Whether a text can be read depends on these, not on
    // the line it stands in: a line keeps room above and below its letters, and a light face's strokes
    // thin out long before its letters get small.
    struct Letters {
        double capHeight = 0;
        double stroke = 0;
    };
    virtual Letters letters(const std::string& font, double size) = 0;
    // White glyphs in the alpha channel; the text field tints them with its colour.
    virtual std::unique_ptr<TextureSource> rasterize(const std::string& font, double size,
                                                     const std::string& utf8, double density) = 0;

    static void setCurrent(FontEngine* engine);
    static FontEngine* current();
    // Pixels per point at which text is rasterised; text fields re-raster when it changes.
    static void setDensity(double density);
    static double density();
    static unsigned densityVersion();
};

} // namespace pf
