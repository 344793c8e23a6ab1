#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pf {

// Where the window was and how large, and whether it was full screen, kept between launches in a one-line
// file: "x y width height fullscreen" in desktop pixels. Brought back inside a display that still exists.
struct WindowPlacement {
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    Rect window; // the window's place when not full screen
    bool fullscreen = false;

    // A window narrower or lower than this is not one the player made: it is not kept.
    static constexpr int MIN_SIDE = 100;
    // A kept file larger than this is not one of ours.
    static constexpr long MAX_FILE_BYTES = 256;

    static std::optional<WindowPlacement> parse(const std::string& text);
    std::string toText() const;

    // The same placement moved onto the display it overlaps most (the first when it overlaps none), shrunk
    // to that display's size and moved wholly onto it. None without any display.
    std::optional<WindowPlacement> within(const std::vector<Rect>& displays) const;

    // The file's placement, if it holds one.
    static std::optional<WindowPlacement> read(const std::string& path);
    // False, with the reason, when it could not be written whole.
    bool write(const std::string& path, std::string& why) const;
};

} // namespace pf
