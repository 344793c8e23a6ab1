// libFuzzer target for the texture atlas descriptions (built with -DBRIMVEX_FUZZ=ON, run by `make fuzz`).
// It aborts when a refused file leaves regions behind or says nothing, or when an accepted region lies
// outside the picture.
#include "platform/assets/TextureAtlas.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
constexpr int PICTURE_WIDTH = 4096;
constexpr int PICTURE_HEIGHT = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    pf::TextureAtlas atlas(std::make_unique<pf::TextureSource>(PICTURE_WIDTH, PICTURE_HEIGHT, 1,
                                                               std::vector<std::uint8_t>()));
    std::string error;
    const bool ok = atlas.parse(xml, error);
    pf::TextureAtlas::imagePathOf(xml);
    if (!ok) {
        if (atlas.size() != 0 || error.empty()) std::abort();
        return 0;
    }
    for (const std::string& name : atlas.getNames()) {
        const pf::Rectangle r = atlas.getTexture(name).pixelRegion();
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.right() > PICTURE_WIDTH ||
            r.bottom() > PICTURE_HEIGHT)
            std::abort();
    }
    return 0;
}
