/*
 * Turns a window rectangle and full-screen flag into one line of text and back, and fits them to
 * the displays present. Reading checks the file's size before parsing its text; writing stores the
 * same text form. Parsing checks only form and minimum size, so fitting to a display is a separate
 * call on the result.
 */
#include "platform/sdl/WindowPlacement.h"

#include "platform/storage/WholeFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pf {

namespace {

long long overlap(const WindowPlacement::Rect& a, const WindowPlacement::Rect& b) {
    const long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

std::optional<WindowPlacement> WindowPlacement::parse(const std::string& text) {
    std::istringstream in(text);
    WindowPlacement p;
    int full = -1;
    std::string rest;
    // The second extraction has to fail: a sixth word rejects the text, while trailing white space
    // such as the newline from toText() passes.
    if (!(in >> p.window.x >> p.window.y >> p.window.w >> p.window.h >> full) || (in >> rest))
        return std::nullopt;
    if (full != 0 && full != 1) return std::nullopt;
    if (p.window.w < MIN_SIDE || p.window.h < MIN_SIDE) return std::nullopt;
    p.fullscreen = full == 1;
    return p;
}

std::string WindowPlacement::toText() const {
    std::ostringstream out;
    out << window.x << ' ' << window.y << ' ' << window.w << ' ' << window.h << ' ' << (fullscreen ? 1 : 0)
        << '\n';
    return out.str();
}

std::optional<WindowPlacement> WindowPlacement::within(const std::vector<Rect>& displays) const {
    if (displays.empty()) return std::nullopt;
    const Rect* best = &displays.front();
    long long most = 0;
    for (const Rect& d : displays) {
        const long long shared = overlap(window, d);
        // Strictly greater, so the earlier display wins a tie and the first stays chosen when
        // nothing overlaps.
        if (shared > most) most = shared, best = &d;
    }
    WindowPlacement p = *this;
    Rect& r = p.window;
    r.w = std::min(r.w, best->w);
    r.h = std::min(r.h, best->h);
    if (most == 0) {
        // Its display is gone: the window comes back centred on the first one.
        r.x = best->x + (best->w - r.w) / 2;
        r.y = best->y + (best->h - r.h) / 2;
    }
    // The size was cut to the display first, so the upper bound is never below the lower, as
    // std::clamp requires. On a display at 0, 1920 wide, an 800-wide window at 1800 moves to 1120.
    r.x = std::clamp(r.x, best->x, best->x + best->w - r.w);
    r.y = std::clamp(r.y, best->y, best->y + best->h - r.h);
    return p;
}

std::optional<WindowPlacement> WindowPlacement::read(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > static_cast<std::uintmax_t>(MAX_FILE_BYTES)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

bool WindowPlacement::write(const std::string& path, std::string& why) const {
    return WholeFile::write(path, toText(), why);
}

} // namespace pf
