#pragma once
#include "platform/display/FontEngine.h"

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace pf {

// Text through SDL2_ttf, with the fonts of the font registry. Each face (file and face index) is opened once
// and kept, and set to the pixel size each text asks for; a name that was never registered falls back to the
// light face (or any registered one), so a text is never lost for want of a face.
class SdlFontEngine : public FontEngine {
  public:
    SdlFontEngine();
    ~SdlFontEngine() override;

    bool hasFont(const std::string& font) const override;
    double lineHeight(const std::string& font, double size) override;
    double measure(const std::string& font, double size, const std::string& utf8) override;
    Letters letters(const std::string& font, double size) override;
    std::unique_ptr<TextureSource> rasterize(const std::string& font, double size, const std::string& utf8,
                                             double density) override;
    // Faces opened so far: one per font file and face index, whatever the sizes asked for.
    size_t openFaceCount() const { return open_.size(); }

  private:
    TTF_Font* open(const std::string& font, int pixelSize);
    static int pixelSize(double size, double density);

    bool ready_ = false;
    struct OpenFace {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
    };
    std::map<std::pair<std::string, int>, OpenFace> open_;
    bool warned_ = false;
};

} // namespace pf
