#pragma once

#include "Sprite.h"

#include <filesystem>
#include <string>
#include <vector>

namespace atlas {

// Space kept between packed pictures so that filtering never pulls in a neighbour's pixels.
constexpr int PADDING = 2;

struct Options {
    int scale = 1; // pixels per logical point
    int packWidth = 2048;
    int maxHeight = 4096;
    int threads = 1;
    // With a page size, pictures go onto as many square pages of at most that many pixels as they need
    // (atlas.png, atlas_1.png …, all listed in atlas.xml); without one, onto a single sheet.
    int pageSize = 0;
    // With pages: the names (or name prefixes ending in '/') of the pictures the first screen shows. They
    // alone make up the first page, which start-up reads with the atlas; the further pages are marked to be
    // read when something first draws from them.
    std::vector<std::string> firstScreen;
    // With pages: the pages read with the atlas (the first screen's, or every page without a first screen)
    // are at most this many pixels high, so that several threads decode them side by side at start-up;
    // 0 keeps them square.
    int loadedPageHeight = 0;
};

// Whether `name` is one of `names`, or lies under one of them that ends in '/'.
bool isListed(const std::string& name, const std::vector<std::string>& names);

// Renders every sprite at the set's density, packs them and writes atlas.png (and its further pages) and
// atlas.xml into `dir`.
// Returns an empty string on success, otherwise what went wrong.
std::string write(const SpriteList& sprites, const Options& options, const std::filesystem::path& dir);

// Renders one sprite into a new image surface of its pixel size at `scale`.
cairo_surface_t* render(const Sprite& sprite, int scale);

} // namespace atlas
