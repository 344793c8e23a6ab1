// libFuzzer target for the texture atlas descriptions (built with -DBRIMVEX_FUZZ=ON, run by `make fuzz`).
// It aborts when a refused file adds regions or says nothing, or when an accepted region lies
// outside the picture.
#include "platform/assets/TextureAtlas.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
// Large enough for the shipped atlases' regions, so accepted files are reached too.
constexpr int PICTURE_WIDTH = 4096;
constexpr int PICTURE_HEIGHT = 4096;
// The picture's pixels cost 64 MiB: one atlas serves many inputs, and is made anew now and then so the
// regions of earlier inputs do not pile up.
constexpr int RUNS_PER_ATLAS = 10000;

std::unique_ptr<pf::TextureAtlas> atlas;
int runs = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!atlas || ++runs % RUNS_PER_ATLAS == 0) {
        atlas = std::make_unique<pf::TextureAtlas>(std::make_unique<pf::TextureSource>(
            PICTURE_WIDTH, PICTURE_HEIGHT, 1, std::vector<std::uint8_t>()));
    }
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const std::size_t before = atlas->size();
    std::string error;
    const bool ok = atlas->parse(xml, error);
    pf::TextureAtlas::imagePathOf(xml);
    if (!ok) {
        if (atlas->size() != before || error.empty()) std::abort();
        return 0;
    }
    for (const std::string& name : atlas->getNames()) {
        const pf::Rectangle r = atlas->getTexture(name).pixelRegion();
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.right() > PICTURE_WIDTH ||
            r.bottom() > PICTURE_HEIGHT)
            std::abort();
    }
    return 0;
}
