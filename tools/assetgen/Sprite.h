#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

// One named picture of the atlas. `draw` paints it in logical points into a context already scaled to
// the set's pixel density; `post`, when set, then edits the rendered pixels (the grey previews).
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::function<void(cairo_t*)> draw;
    std::function<void(cairo_surface_t*)> post;
};

using SpriteList = std::vector<Sprite>;

// Frame names that sort in frame order: "<prefix>/00", "<prefix>/01", ...
std::string frameName(const std::string& prefix, int frame);
