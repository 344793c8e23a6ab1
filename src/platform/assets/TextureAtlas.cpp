/*
 * Builds a map from region names to textures out of an XML description and the pages the atlas
 * owns. Pages must be in place before parse(), because each rectangle is checked against the pixel
 * size of its own page. The static readers list the picture files beforehand, in the order the
 * pages are to be added. Textures are made from raw page pointers, while pages_ keeps the
 * ownership.
 */
#include "platform/assets/TextureAtlas.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>

namespace pf {

namespace {

// A whole attribute as a number; pugixml's as_double would read "12px" or "" as a number silently.
bool readNumber(const pugi::xml_node& node, const char* name, double& out, std::string& error) {
    pugi::xml_attribute attr = node.attribute(name);
    const char* text = attr.value();
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // strtod stops at the first character it cannot use, so "12px" leaves `end` on the p and is
    // refused. "inf" and "nan" parse to their last character, hence the finite check.
    if (!attr || end == text || *end != '\0' || !std::isfinite(value)) {
        error = std::string("SubTexture \"") + node.attribute("name").value() + "\": attribute " + name +
                (attr ? " is not a number" : " is missing");
        return false;
    }
    out = value;
    return true;
}

} // namespace

TextureAtlas::TextureAtlas(std::unique_ptr<TextureSource> source) {
    pages_.push_back(std::move(source));
}

void TextureAtlas::addPage(std::unique_ptr<TextureSource> page) {
    pages_.push_back(std::move(page));
}

std::string TextureAtlas::imagePathOf(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return "";
    return doc.child("TextureAtlas").attribute("imagePath").value();
}

std::vector<std::string> TextureAtlas::imagePathsOf(const std::string& xml) {
    std::vector<std::string> paths;
    for (const PageFile& page : pageFilesOf(xml))
        paths.push_back(page.imagePath);
    return paths;
}

std::vector<TextureAtlas::PageFile> TextureAtlas::pageFilesOf(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return {};
    pugi::xml_node root = doc.child("TextureAtlas");
    std::vector<PageFile> pages;
    // pugixml gives an empty string, not null, for a missing root or attribute, so reading the
    // first character is valid either way.
    if (root.attribute("imagePath").value()[0] == '\0') return pages;
    pages.push_back({root.attribute("imagePath").value(), false});
    // A Page without an imagePath still gets an entry, with an empty path, so that positions in
    // the list stay equal to page indexes.
    for (pugi::xml_node page : root.children("Page"))
        pages.push_back({page.attribute("imagePath").value(), page.attribute("readWhenDrawn").as_bool()});
    return pages;
}

bool TextureAtlas::parseRegions(const pugi::xml_node& node, TextureSource* page,
                                std::map<std::string, Texture>& found, std::string& error) const {
    // A null page counts as 0x0, so any region on it fails the bounds check below.
    const double w = page ? page->pixelWidth() : 0;
    const double h = page ? page->pixelHeight() : 0;
    for (pugi::xml_node sub : node.children("SubTexture")) {
        std::string name = sub.attribute("name").value();
        if (name.empty()) {
            error = "a SubTexture has no name";
            return false;
        }
        Rectangle r;
        if (!readNumber(sub, "x", r.x, error) || !readNumber(sub, "y", r.y, error) ||
            !readNumber(sub, "width", r.width, error) || !readNumber(sub, "height", r.height, error))
            return false;
        // Touching the edge is allowed: on a page 128 wide, x=64 with width=64 passes and x=65
        // does not.
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.right() > w || r.bottom() > h) {
            error = "SubTexture \"" + name + "\" lies outside the " + std::to_string(int(w)) + "x" +
                    std::to_string(int(h)) + " picture";
            return false;
        }
        // `found` is shared by all pages of one parse, so a repeated name takes the last rectangle
        // read, even from another page.
        found[name] = Texture(page, r);
    }
    return true;
}

bool TextureAtlas::parse(const std::string& xml, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        error = std::string("malformed XML at byte ") + std::to_string(result.offset) + " (" +
                result.description() + ")";
        return false;
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        error = "no TextureAtlas element";
        return false;
    }
    // Regions gather here first, so an error on a later page leaves regions_ as it was.
    std::map<std::string, Texture> found;
    if (!parseRegions(root, source(), found, error)) return false;
    size_t index = 1;
    for (pugi::xml_node page : root.children("Page")) {
        // The root's regions use page 0, so with two pages a second Page element reaches index 2
        // and fails.
        if (index >= pages_.size()) {
            error = "page " + std::to_string(index) + " has no picture";
            return false;
        }
        if (!parseRegions(page, pages_[index++].get(), found, error)) return false;
    }
    // Names already in the atlas are replaced; the other old regions stay.
    for (auto& [name, texture] : found)
        regions_[name] = texture;
    return true;
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& pixelRegion) {
    regions_[name] = Texture(source(), pixelRegion);
}

Texture TextureAtlas::getTexture(const std::string& name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? Texture() : it->second;
}

std::vector<Texture> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<Texture> out;
    // Names sharing a prefix sit side by side in the map, so the walk ends at the first mismatch.
    // Order is by character: "run_10" comes before "run_2".
    for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->second);
    return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

} // namespace pf
