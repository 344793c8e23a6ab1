/*
 * Makes the wheel's sector pictures by cutting a coin count and a crown out of a plain sector's
 * alpha. getPicture paints one picture per count and keeps it; later calls return a texture on the
 * same pixels. When the asset manager reports its textures restored, redraw paints the kept
 * pictures again in place. The textures handed out point into this object's sources, so it has to
 * outlive their use.
 */
#include "spikes/gift/SectorPictures.h"

#include "platform/assets/AssetManager.h"
#include "platform/display/Event.h"
#include "platform/display/FontEngine.h"
#include "spikes/Resources.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

namespace {

// Alpha of `texture` at pixel (x, y) of its region; 0 outside it.
double alphaAt(const pf::Texture& texture, int x, int y) {
    const pf::Rectangle& r = texture.pixelRegion();
    if (x < 0 || y < 0 || x >= static_cast<int>(r.width) || y >= static_cast<int>(r.height)) return 0;
    const pf::TextureSource* s = texture.source();
    // Four bytes per pixel, alpha last, with rows as wide as the whole source rather than the
    // region. For a region at (10, 20) in a source 100 wide, pixel (1, 2) is at (22 * 100 + 11) *
    // 4 + 3 = 8847.
    const size_t i = (static_cast<size_t>(r.y + y) * s->pixelWidth() + static_cast<size_t>(r.x + x)) * 4 + 3;
    return s->pixels()[i] / 255.0;
}

// Bilinear alpha at a real pixel position, so a scaled crown keeps smooth edges.
double sampleAlpha(const pf::Texture& texture, double x, double y) {
    // Floor rather than a plain cast, which rounds towards zero: -0.5 must give pixel -1 with a
    // fraction of 0.5, so that the edge fades into the empty outside.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double top = alphaAt(texture, x0, y0) * (1 - fx) + alphaAt(texture, x0 + 1, y0) * fx;
    const double bottom = alphaAt(texture, x0, y0 + 1) * (1 - fx) + alphaAt(texture, x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Scales the alpha by what is left and leaves the colour alone, so overlapping cuts multiply: 200
// cut by 0.25 gives 150, and then by 0.5 gives 75. Positions outside the picture are skipped, so
// callers need not clip.
void erase(std::vector<std::uint8_t>& rgba, int width, int height, int x, int y, double amount) {
    if (x < 0 || y < 0 || x >= width || y >= height || amount <= 0) return;
    std::uint8_t& a = rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
    a = static_cast<std::uint8_t>(std::lround(a * (1 - std::min(1.0, amount))));
}

} // namespace

SectorPictures::SectorPictures() {
    restoredListener_ =
        Resources::assets().addEventListener(pf::Event::TEXTURES_RESTORED, [this](pf::Event&) { redraw(); });
}

SectorPictures::~SectorPictures() {
    // The listener holds this object's address and must not outlive it.
    Resources::assets().removeEventListener(restoredListener_);
}

pf::Texture SectorPictures::getPicture(unsigned coins) {
    auto found = pictures_.find(coins);
    if (found == pictures_.end()) {
        const pf::Texture sector = Resources::getTexture(Resources::ATLAS, SECTOR);
        // Nothing is kept in this case, so a later call tries again once the sector can be found.
        if (!sector.source()) return {};
        const pf::Rectangle& r = sector.pixelRegion();
        auto picture =
            std::make_unique<pf::TextureSource>(static_cast<int>(r.width), static_cast<int>(r.height),
                                                sector.source()->density(), std::vector<std::uint8_t>{});
        paintPicture(coins, *picture);
        // The map holds pointers, so a source keeps its address as more counts are added.
        found = pictures_.emplace(coins, std::move(picture)).first;
    }
    return pf::Texture(found->second.get());
}

void SectorPictures::redraw() {
    for (auto& [coins, picture] : pictures_)
        paintPicture(coins, *picture);
}

void SectorPictures::paintPicture(unsigned coins, pf::TextureSource& target) {
    const pf::Texture sector = Resources::getTexture(Resources::ATLAS, SECTOR);
    const pf::Texture crown = Resources::getTexture(Resources::ATLAS, CROWN);
    std::unique_ptr<pf::TextureSource> count;
    if (pf::FontEngine* fonts = pf::FontEngine::current())
        count = fonts->rasterize(COUNT_FONT, COUNT_FONT_SIZE, std::to_string(coins), target.density());
    // A missing count is not fatal: the picture is still painted, with the crown alone cut out.
    if (!count) std::cerr << "wheel: the count " << coins << " cannot be set in \"" << COUNT_FONT << "\"\n";
    paint(target, sector, crown, count.get());
    ++paintCount_;
}

// Needs a target whose buffer already holds width * height * 4 bytes, as it is filled but not
// resized here. The sector must be copied before the cuts, which work on the alpha it brings.
void SectorPictures::paint(pf::TextureSource& target, const pf::Texture& sector, const pf::Texture& crown,
                           const pf::TextureSource* count) {
    const int width = target.pixelWidth(), height = target.pixelHeight();
    const double density = target.density();
    std::vector<std::uint8_t>& rgba = target.mutablePixels();
    // A redraw finds the old picture here; clearing it keeps stale pixels from showing where the
    // sector does not reach.
    std::fill(rgba.begin(), rgba.end(), 0);
    if (sector.source()) {
        const pf::Rectangle& r = sector.pixelRegion();
        const auto& from = sector.source()->pixels();
        // Limited to the smaller of the two sizes, so a sector region that differs from the
        // target's size cannot run past either buffer.
        const int rows = std::min(height, static_cast<int>(r.height));
        const int columns = std::min(width, static_cast<int>(r.width));
        for (int y = 0; y < rows; ++y) {
            const size_t src =
                (static_cast<size_t>(r.y + y) * sector.source()->pixelWidth() + size_t(r.x)) * 4;
            std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(src), columns * 4,
                        rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * width * 4));
        }
    }
    if (count) {
        // Centred across the box, its line box hanging from COUNT_Y.
        const int left = static_cast<int>(std::lround((width - count->pixelWidth()) / 2.0));
        // COUNT_Y is in display units, and the density turns it into pixels. The count was
        // rasterized at the same density, so its own size needs no scaling.
        const int top = static_cast<int>(std::lround(COUNT_Y * density));
        const auto& glyphs = count->pixels();
        for (int y = 0; y < count->pixelHeight(); ++y)
            for (int x = 0; x < count->pixelWidth(); ++x)
                erase(rgba, width, height, left + x, top + y,
                      glyphs[(static_cast<size_t>(y) * count->pixelWidth() + x) * 4 + 3] / 255.0);
    }
    if (crown.source()) {
        const double crownWidth = crown.pixelRegion().width * CROWN_SCALE;
        const double crownHeight = crown.pixelRegion().height * CROWN_SCALE;
        const double left = (width - crownWidth) / 2, top = CROWN_Y * density;
        // Rounded outwards so that pixels the scaled crown covers only in part are visited too.
        const int x0 = static_cast<int>(std::floor(left)), y0 = static_cast<int>(std::floor(top));
        const int x1 = static_cast<int>(std::ceil(left + crownWidth)),
                  y1 = static_cast<int>(std::ceil(top + crownHeight));
        // Each target pixel's centre is mapped back into the crown, and the half pixels convert
        // between centres and indices. With left = 10 and a scale of 0.5, x = 10 gives 0.5 / 0.5 -
        // 0.5 = 0.5, midway between crown pixels 0 and 1.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                erase(rgba, width, height, x, y,
                      sampleAlpha(crown, (x + 0.5 - left) / CROWN_SCALE - 0.5,
                                  (y + 0.5 - top) / CROWN_SCALE - 0.5));
    }
}
