#include "Atlas.h"

#include "Parallel.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

std::string frameName(const std::string& prefix, int frame) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", frame);
    return prefix + "/" + digits;
}

namespace atlas {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

void blit(cairo_surface_t* from, cairo_surface_t* to, int x, int y) {
    cairo_surface_flush(from);
    const int w = cairo_image_surface_get_width(from);
    const int h = cairo_image_surface_get_height(from);
    const int fromStride = cairo_image_surface_get_stride(from);
    const int toStride = cairo_image_surface_get_stride(to);
    const unsigned char* src = cairo_image_surface_get_data(from);
    unsigned char* dst = cairo_image_surface_get_data(to);
    for (int row = 0; row < h; ++row)
        std::memcpy(dst + (y + row) * toStride + x * 4, src + row * fromStride, static_cast<size_t>(w) * 4);
}

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

cairo_surface_t* render(const Sprite& sprite, int scale) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sprite.width * scale, sprite.height * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    sprite.draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (sprite.post) {
        sprite.post(surface);
        cairo_surface_mark_dirty(surface);
    }
    return surface;
}

std::string write(const SpriteList& sprites, const Options& options, const std::filesystem::path& dir) {
    std::vector<SurfacePtr> pictures(sprites.size());
    parallelFor(sprites.size(), options.threads,
                [&](size_t i) { pictures[i].reset(render(sprites[i], options.scale)); });

    std::vector<stbrp_rect> rects(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = sprites[i].width * options.scale + PADDING;
        rects[i].h = sprites[i].height * options.scale + PADDING;
    }
    // Try both skyline heuristics and keep the one that leaves the shorter sheet.
    std::vector<stbrp_rect> best;
    int bestHeight = 0;
    for (int heuristic : {STBRP_HEURISTIC_Skyline_BL_sortHeight, STBRP_HEURISTIC_Skyline_BF_sortHeight}) {
        std::vector<stbrp_rect> tried = rects;
        std::vector<stbrp_node> nodes(static_cast<size_t>(options.packWidth));
        stbrp_context context;
        stbrp_init_target(&context, options.packWidth, options.maxHeight, nodes.data(),
                          static_cast<int>(nodes.size()));
        stbrp_setup_heuristic(&context, heuristic);
        if (!stbrp_pack_rects(&context, tried.data(), static_cast<int>(tried.size()))) continue;
        int h = 0;
        for (const stbrp_rect& r : tried)
            h = std::max(h, r.y + r.h);
        if (best.empty() || h < bestHeight) {
            best = std::move(tried);
            bestHeight = h;
        }
    }
    if (best.empty())
        return "the pictures do not fit into " + std::to_string(options.packWidth) + " x " +
               std::to_string(options.maxHeight) + " pixels";
    rects = std::move(best);

    // The sheet ends where the last picture ends: the padding only ever lies between pictures.
    int width = 0;
    int height = 0;
    for (const stbrp_rect& r : rects) {
        width = std::max(width, r.x + r.w - PADDING);
        height = std::max(height, r.y + r.h - PADDING);
    }
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_flush(sheet.get());
    std::memset(cairo_image_surface_get_data(sheet.get()), 0,
                static_cast<size_t>(cairo_image_surface_get_stride(sheet.get())) * height);
    for (const stbrp_rect& r : rects)
        blit(pictures[static_cast<size_t>(r.id)].get(), sheet.get(), r.x, r.y);
    cairo_surface_mark_dirty(sheet.get());

    std::filesystem::create_directories(dir);
    if (cairo_surface_write_to_png(sheet.get(), (dir / "atlas.png").c_str()) != CAIRO_STATUS_SUCCESS)
        return "cannot write " + (dir / "atlas.png").string();

    std::ofstream xml(dir / "atlas.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"atlas.png\">\n";
    for (const stbrp_rect& r : rects) {
        const Sprite& s = sprites[static_cast<size_t>(r.id)];
        xml << "  <SubTexture name=\"" << xmlEscape(s.name) << "\" x=\"" << r.x << "\" y=\"" << r.y
            << "\" width=\"" << s.width * options.scale << "\" height=\"" << s.height * options.scale
            << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return xml ? std::string() : "cannot write " + (dir / "atlas.xml").string();
}

} // namespace atlas
