/*
 * Draws sprites with cairo, packs the pictures onto one or more sheets and writes these as PNG
 * files with an atlas.xml that tells where each picture lies. write() runs the steps in order:
 * render, pack, remove old pages, write the sheets, write the XML. The id of a packing rectangle
 * is the index of its sprite and picture, which ties the steps together although packing regroups
 * the rectangles. Rectangles include padding to the right and below; the sizes in the XML do not.
 * Functions that can fail return an error text, empty on success.
 */
#include "Atlas.h"

#include "Parallel.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

// Pads to two digits, so frame 3 of "a" is "a/03" and names sort in frame order up to 99; frame
// 100 becomes "a/100".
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

// Copies raw rows of four bytes per pixel, without blending or clipping: the picture must lie
// wholly inside the target. The strides are taken separately because the two surfaces differ in
// width. The caller flushes the target beforehand and marks it dirty afterwards.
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

// Makes text fit for a double-quoted attribute, so an apostrophe can stay. Working character by
// character keeps the ampersand of an inserted entity from being escaped again.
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

// The caller owns the returned surface. The sprite draws in its own units and cairo scales them,
// but post works on the finished surface in real pixels: a 10 x 20 sprite at scale 2 reaches it as
// 20 x 40.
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
        // Tells cairo that the pixels may have been changed without going through its drawing
        // calls.
        cairo_surface_mark_dirty(surface);
    }
    return surface;
}

namespace {

// Packs `rects` onto one sheet of at most width × height, trying both skyline heuristics. With `all`, the
// heuristic that leaves the shorter sheet wins and nothing is packed unless everything fits; otherwise the
// one that places the most pixels, and the rest stays in `rects` for the next page.
std::vector<stbrp_rect> packSheet(std::vector<stbrp_rect>& rects, int width, int height, bool all) {
    std::vector<stbrp_rect> best;
    long bestArea = -1;
    int bestHeight = 0;
    for (int heuristic : {STBRP_HEURISTIC_Skyline_BL_sortHeight, STBRP_HEURISTIC_Skyline_BF_sortHeight}) {
        // Packing writes positions and flags into the rectangles, so each heuristic gets its own
        // copy.
        std::vector<stbrp_rect> tried = rects;
        // With one node per pixel of width, stb packs at exact widths instead of rounding them up.
        std::vector<stbrp_node> nodes(static_cast<size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
        stbrp_setup_heuristic(&context, heuristic);
        const bool packedAll = stbrp_pack_rects(&context, tried.data(), static_cast<int>(tried.size()));
        if (all && !packedAll) continue;
        long area = 0;
        int h = 0;
        for (const stbrp_rect& r : tried)
            if (r.was_packed) {
                area += static_cast<long>(r.w) * r.h;
                h = std::max(h, r.y + r.h);
            }
        // With `all`, both candidates have the same area, so the height decides: heights 40 and 36
        // make the second win. The starting area of -1 lets the first candidate in.
        if (area > bestArea || (area == bestArea && h < bestHeight)) {
            best = std::move(tried);
            bestArea = area;
            bestHeight = h;
        }
    }
    std::vector<stbrp_rect> placed, left;
    for (const stbrp_rect& r : best)
        (r.was_packed ? placed : left).push_back(r);
    // When nothing was placed the list stays untouched. If neither heuristic fits everything,
    // `best` is empty, and moving `left` would lose all the pictures.
    if (!placed.empty()) rects = std::move(left);
    return placed;
}

std::string pageFile(size_t page) {
    return page == 0 ? "atlas.png" : "atlas_" + std::to_string(page) + ".png";
}

std::string writeSheet(const std::vector<stbrp_rect>& rects, const std::vector<SurfacePtr>& pictures,
                       const std::filesystem::path& file) {
    // The sheet ends where the last picture ends: the padding only ever lies between pictures.
    int width = 0;
    int height = 0;
    for (const stbrp_rect& r : rects) {
        // A picture 64 pixels wide at x 10 has r.w of 64 + PADDING and asks for a sheet width of
        // 74.
        width = std::max(width, r.x + r.w - PADDING);
        height = std::max(height, r.y + r.h - PADDING);
    }
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_flush(sheet.get());
    // Zero bytes are fully transparent pixels, so the gaps between pictures show nothing.
    std::memset(cairo_image_surface_get_data(sheet.get()), 0,
                static_cast<size_t>(cairo_image_surface_get_stride(sheet.get())) * height);
    for (const stbrp_rect& r : rects)
        blit(pictures[static_cast<size_t>(r.id)].get(), sheet.get(), r.x, r.y);
    cairo_surface_mark_dirty(sheet.get());
    if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        return "cannot write " + file.string();
    return "";
}

} // namespace

// An entry ending in a slash stands for a whole folder: "a/" matches "a/03" but neither "a" nor
// "ab/03". Other entries must match the full name.
bool isListed(const std::string& name, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (name == n || (!n.empty() && n.back() == '/' && name.compare(0, n.size(), n) == 0)) return true;
    return false;
}

namespace {

// Pictures onto pages of `size` pixels: the first screen's alone on the first pages, when there are such,
// then the rest on as many more as they need. The pages read with the atlas (the first screen's, or all of
// them without one) are cut to the loaded page height; `loadedPages` receives how many of them lead.
std::string packPages(std::vector<stbrp_rect>& rects, const SpriteList& sprites, const Options& options,
                      std::vector<std::vector<stbrp_rect>>& pages, size_t& loadedPages) {
    // The padding after a page's last column and row is never drawn, so it may stick out of the page.
    const int side = options.pageSize + PADDING;
    const int loadedHeight =
        (options.loadedPageHeight > 0 ? options.loadedPageHeight : options.pageSize) + PADDING;
    // Fills page after page until the list is empty. A page that takes nothing means that a
    // remaining picture is too large even for an empty one; stopping there prevents an endless
    // loop. The empty page already added does no harm, since both callers then return an error.
    const auto packAll = [&pages, side](std::vector<stbrp_rect>& left, int height) {
        while (!left.empty()) {
            pages.push_back(packSheet(left, side, height, false));
            if (pages.back().empty()) return false;
        }
        return true;
    };
    if (options.firstScreen.empty()) {
        loadedPages = 0;
        if (!packAll(rects, loadedHeight)) return "a picture is larger than a page of the loaded page height";
        loadedPages = pages.size();
        return "";
    }
    std::vector<stbrp_rect> first, rest;
    for (const stbrp_rect& r : rects)
        (isListed(sprites[static_cast<size_t>(r.id)].name, options.firstScreen) ? first : rest).push_back(r);
    if (!packAll(first, loadedHeight)) return "a first-screen picture is larger than a loaded page";
    // Must be read between the two packings, when the list holds the first screen's pages and no
    // others.
    loadedPages = pages.size();
    if (!packAll(rest, side))
        return "a picture is larger than a page of " + std::to_string(options.pageSize) + " pixels";
    return "";
}

} // namespace

std::string write(const SpriteList& sprites, const Options& options, const std::filesystem::path& dir) {
    std::vector<SurfacePtr> pictures(sprites.size());
    // The vector already has its full size, so each task fills only its own slot and needs no
    // lock.
    parallelFor(sprites.size(), options.threads,
                [&](size_t i) { pictures[i].reset(render(sprites[i], options.scale)); });

    std::vector<stbrp_rect> rects(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = sprites[i].width * options.scale + PADDING;
        rects[i].h = sprites[i].height * options.scale + PADDING;
    }
    std::vector<std::vector<stbrp_rect>> pages;
    size_t loadedPages = 1;
    if (options.pageSize <= 0) {
        pages.push_back(packSheet(rects, options.packWidth, options.maxHeight, true));
        if (pages.back().empty())
            return "the pictures do not fit into " + std::to_string(options.packWidth) + " x " +
                   std::to_string(options.maxHeight) + " pixels";
    } else if (std::string e = packPages(rects, sprites, options, pages, loadedPages); !e.empty()) {
        return e;
    }

    std::filesystem::create_directories(dir);
    std::error_code ec;
    // Removes pages left by an earlier, larger run, up to the first number that does not exist. If
    // there were four pages and now there are two, atlas_2.png and atlas_3.png go.
    for (size_t page = pages.size(); std::filesystem::exists(dir / pageFile(page), ec); ++page)
        std::filesystem::remove(dir / pageFile(page), ec);
    // One slot per page keeps the parallel writers apart, and the loop below then reports the
    // first failure in page order. This comes before atlas.xml is opened, so a failed sheet leaves
    // an existing one unchanged.
    std::vector<std::string> errors(pages.size());
    parallelFor(pages.size(), options.threads,
                [&](size_t page) { errors[page] = writeSheet(pages[page], pictures, dir / pageFile(page)); });
    for (const std::string& e : errors)
        if (!e.empty()) return e;

    std::ofstream xml(dir / "atlas.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" << pageFile(0) << "\">\n";
    for (size_t page = 0; page < pages.size(); ++page) {
        // Page 0 is named by the root element and its pictures stand directly below it; later
        // pages get a Page element and a deeper indent. With four pages of which two are loaded,
        // pages 2 and 3 carry readWhenDrawn.
        const char* indent = page == 0 ? "  " : "    ";
        if (page > 0)
            xml << "  <Page imagePath=\"" << pageFile(page) << "\""
                << (page < loadedPages ? "" : " readWhenDrawn=\"true\"") << ">\n";
        for (const stbrp_rect& r : pages[page]) {
            // The size is computed from the sprite again because r.w and r.h include the padding.
            const Sprite& s = sprites[static_cast<size_t>(r.id)];
            xml << indent << "<SubTexture name=\"" << xmlEscape(s.name) << "\" x=\"" << r.x << "\" y=\""
                << r.y << "\" width=\"" << s.width * options.scale << "\" height=\""
                << s.height * options.scale << "\"/>\n";
        }
        if (page > 0) xml << "  </Page>\n";
    }
    xml << "</TextureAtlas>\n";
    return xml ? std::string() : "cannot write " + (dir / "atlas.xml").string();
}

} // namespace atlas
