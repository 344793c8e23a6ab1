#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

// The application's icon: the City figure, turned, with a spike cut into its side and the ball inside,
// on the City sky. One drawing serves the desktop icons at every size, the scalable one and the
// reminder's pictures.
namespace icon {

// The drawing's own square, in points; every size is this square scaled.
constexpr double DESIGN_SIZE = 256;
// The desktop's icon sizes (freedesktop hicolor theme), in pixels.
constexpr int DESKTOP_SIZES[] = {16, 32, 48, 64, 128, 256, 512};
// The reminder's small and large pictures, in pixels.
constexpr int REMINDER_SMALL_SIZE = 48;
constexpr int REMINDER_LARGE_SIZE = 192;

// Paints the icon into the DESIGN_SIZE square of `cr`.
void draw(cairo_t* cr);

// Writes the icon `pixels` wide and high as a PNG file.
std::string writePng(const std::filesystem::path& file, int pixels);
// Writes the icon as an SVG file (vector paths only).
std::string writeSvg(const std::filesystem::path& file);

// A web app's maskable icon keeps what matters inside the middle 80 % of its square, which any mask shape
// leaves whole.
constexpr double MASKABLE_SHARE = 0.8;
constexpr int MASKABLE_SIZE = 512;

// The icon at MASKABLE_SHARE of a full square of its sky, `pixels` wide and high: a web app's maskable icon.
std::string writeMaskablePng(const std::filesystem::path& file, int pixels);

// The reminder's iconSmall.png and iconLarge.png into the resource directory.
std::string writeReminderIcons(const std::filesystem::path& resDir);
// hicolor/<n>x<n>/apps/<name>.png for every desktop size and hicolor/scalable/apps/<name>.svg.
std::string writeDesktopIcons(const std::filesystem::path& iconsDir, const std::string& name);

} // namespace icon
