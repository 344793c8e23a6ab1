#pragma once
#include "platform/display/EventDispatcher.h"
#include "platform/display/Texture.h"

#include <map>
#include <memory>

// The sector pictures of the prize wheel: "wheel/coinSector" with the coin count and the crown cut out of
// it, so the wheel's backdrop shows through them. One picture per coin value, shared by every sector of
// that value. The cutting is done on the pixels themselves, because not every renderer can erase, and it
// is done again whenever the display's textures are restored after a lost graphics context.
class SectorPictures {
  public:
    static constexpr const char* SECTOR = "wheel/coinSector";
    static constexpr const char* CROWN = "wheel/crown";
    // The count's face is fixed: digits read the same in every language.
    static constexpr const char* COUNT_FONT = "notoel";
    static constexpr double COUNT_FONT_SIZE = 56;
    static constexpr double COUNT_Y = 100;
    static constexpr double CROWN_SCALE = 0.7;
    static constexpr double CROWN_Y = 59;

    SectorPictures();
    ~SectorPictures();
    SectorPictures(const SectorPictures&) = delete;
    SectorPictures& operator=(const SectorPictures&) = delete;

    // The picture of a sector worth `coins`, made on first request; an empty texture without the atlas.
    pf::Texture getPicture(unsigned coins);
    // Cuts every picture again from the atlas as it is now.
    void redraw();
    // How many times the pictures were cut (first cut included).
    unsigned paintCount() const { return paintCount_; }

    // Fills `target` (the sector's size in pixels) with `sector`'s pixels less `count` (white glyphs in
    // alpha, or none) and `crown`, placed as the sector picture wants them.
    static void paint(pf::TextureSource& target, const pf::Texture& sector, const pf::Texture& crown,
                      const pf::TextureSource* count);

  private:
    void paintPicture(unsigned coins, pf::TextureSource& target);

    std::map<unsigned, std::unique_ptr<pf::TextureSource>> pictures_;
    pf::EventDispatcher::ListenerId restoredListener_ = 0;
    unsigned paintCount_ = 0;
};
