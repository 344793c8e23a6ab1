#pragma once
// Small files on disk for the asset loader's tests: a temporary directory, pictures written as real PNG
// files, and atlas XML.
#include "platform/assets/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixtures {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brimvex-assets-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

  private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Pixel (x, y) of the test pictures: every pixel different, alpha varying, so a mix-up shows.
inline std::uint8_t channel(int x, int y, int c) {
    return static_cast<std::uint8_t>(x * 16 + y * 3 + c * 50 + 1);
}

inline void writePng(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[(static_cast<size_t>(y) * width + x) * 4 + c] = channel(x, y, c);
    pf::TextureSource source(width, height, 1, std::move(rgba));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    ASSERT_TRUE(pf::ImageDecoder::savePng(source, path, error)) << error;
}

// A picture without an alpha channel, as the backgrounds and the start image are written.
inline void writeRgbPng(const std::string& path, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    auto* px = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                px[y * surface->pitch + x * 3 + c] = channel(x, y, c);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int saved = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    ASSERT_EQ(saved, 0) << IMG_GetError();
}

struct Region {
    std::string name;
    int x, y, width, height;
};

inline std::string atlasXml(const std::vector<Region>& regions, const std::string& imagePath = "atlas.png") {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" + imagePath + "\">\n";
    for (const Region& r : regions)
        xml += "  <SubTexture name=\"" + r.name + "\" x=\"" + std::to_string(r.x) + "\" y=\"" +
               std::to_string(r.y) + "\" width=\"" + std::to_string(r.width) + "\" height=\"" +
               std::to_string(r.height) + "\"/>\n";
    return xml + "</TextureAtlas>\n";
}

} // namespace fixtures
