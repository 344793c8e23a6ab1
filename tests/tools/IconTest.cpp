// The application icon the build draws: every desktop size and the scalable one, and the reminder's two
// pictures, all of the one drawing: the light figure with a spike cut into its left side and the
// blue-and-amber ball inside, on a tile with transparent corners.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface loadRgba(const fs::path& file) {
    Surface raw(IMG_Load(file.c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Pixel {
    int r, g, b, a;
};

// The pixel under a point of the icon given as a fraction of its side.
Pixel at(SDL_Surface* s, double fx, double fy) {
    const int x = static_cast<int>(fx * s->w), y = static_cast<int>(fy * s->h);
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool near(Pixel p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance && p.a == 255;
}

// Places in the drawing, as fractions of the side, each well inside its shape.
constexpr double FIGURE_X = 0.5, FIGURE_Y = 0.36;  // the figure's fill above the ball
constexpr double BALL_X = 0.578, BALL_Y = 0.570;   // the ball's centre
constexpr double NOTCH_X = 0.275, NOTCH_Y = 0.548; // inside the spike's notch, near the side
constexpr int LIGHT_R = 0xE7, LIGHT_G = 0xE6, LIGHT_B = 0xDA;
constexpr int BALL_R = 0x3D, BALL_G = 0x5A, BALL_B = 0x80;

void expectTheDrawing(const fs::path& file, int size) {
    Surface s = loadRgba(file);
    ASSERT_TRUE(s) << file;
    EXPECT_EQ(s->w, size) << file;
    EXPECT_EQ(s->h, size) << file;
    // Small sizes blur edges; the centres of the shapes stay exact.
    const int tolerance = size < 48 ? 24 : 4;
    EXPECT_TRUE(near(at(s.get(), FIGURE_X, FIGURE_Y), LIGHT_R, LIGHT_G, LIGHT_B, tolerance))
        << file << ": figure";
    EXPECT_TRUE(near(at(s.get(), BALL_X, BALL_Y), BALL_R, BALL_G, BALL_B, tolerance)) << file << ": ball";
    EXPECT_EQ(at(s.get(), 0, 0).a, 0) << file << ": the tile's corner is transparent";
    if (size >= 32) {
        // The notch shows the sky, far darker than the figure around it.
        const Pixel notch = at(s.get(), NOTCH_X, NOTCH_Y);
        EXPECT_LT(notch.r + notch.g + notch.b, (LIGHT_R + LIGHT_G + LIGHT_B) * 3 / 4) << file << ": spike";
    }
}

TEST(Icon, everyDesktopSizeShowsFigureBallAndSpike) {
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        expectTheDrawing(fs::path(BRIMVEX_ICONS_DIR) / "hicolor" / folder / "apps/brimvex.png", size);
    }
}

TEST(Icon, reminderPicturesAreTheSameDrawing) {
    expectTheDrawing(fs::path(BRIMVEX_RES_DIR) / "iconSmall.png", 48);
    expectTheDrawing(fs::path(BRIMVEX_RES_DIR) / "iconLarge.png", 192);
}

// The web app's maskable icon: the same figure and ball, shrunk into the middle 80 %, on a square with no
// transparent corner, which any mask shape cuts from.
TEST(Icon, maskableIconFillsItsSquareWithTheDrawingInItsMiddle) {
    Surface s = loadRgba(fs::path(BRIMVEX_ICONS_DIR) / "web/maskable-512.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 512);
    EXPECT_EQ(s->h, 512);
    for (auto [fx, fy] : {std::pair{0.0, 0.0}, {0.999, 0.0}, {0.0, 0.999}, {0.999, 0.999}})
        EXPECT_EQ(at(s.get(), fx, fy).a, 255) << "corner " << fx << ", " << fy;
    const auto inMiddle = [](double f) { return 0.1 + 0.8 * f; };
    EXPECT_TRUE(near(at(s.get(), inMiddle(FIGURE_X), inMiddle(FIGURE_Y)), LIGHT_R, LIGHT_G, LIGHT_B, 4))
        << "figure";
    EXPECT_TRUE(near(at(s.get(), inMiddle(BALL_X), inMiddle(BALL_Y)), BALL_R, BALL_G, BALL_B, 4)) << "ball";
}

TEST(Icon, scalableIconIsVectorOnly) {
    std::ifstream in(fs::path(BRIMVEX_ICONS_DIR) / "hicolor/scalable/apps/brimvex.svg");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    // A raster fallback would be an embedded picture: the scalable icon would blur when scaled.
    EXPECT_EQ(svg.find("<image"), std::string::npos);
    EXPECT_NE(svg.find("<path"), std::string::npos);
}

} // namespace
