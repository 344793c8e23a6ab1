#pragma once
#include "platform/display/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace pf {

// One picture, or a few pages of pictures, cut into named regions. The regions are written in an XML file:
//   <TextureAtlas imagePath="atlas.png"><SubTexture name="coin" x="0" y="0" width="64" height="64"/>…
//     <Page imagePath="atlas_1.png"><SubTexture …/>…</Page>…</TextureAtlas>
// with rectangles in pixels of their page; a region's logical size follows the picture's density. The
// regions directly under the root lie on the first page, those in the n-th Page element on page n. Pages
// keep each picture within what every graphics driver takes, and decode side by side. A Page marked
// readWhenDrawn="true" holds pictures the first screen does not show: its file is read when something
// first draws from it, not while the atlas loads.
class TextureAtlas {
  public:
    explicit TextureAtlas(std::unique_ptr<TextureSource> source);
    // The next page, in the order of the file's Page elements; before parse().
    void addPage(std::unique_ptr<TextureSource> page);

    // Reads the regions of `xml` into this atlas. On a malformed file nothing is added, `error` says what
    // is wrong and the result is false.
    bool parse(const std::string& xml, std::string& error);
    // The imagePath attribute of an atlas file, or "" when there is none (or the XML is unreadable).
    static std::string imagePathOf(const std::string& xml);
    // The pictures of every page in order, the first page's first; empty when the XML is unreadable or the
    // first page names none.
    static std::vector<std::string> imagePathsOf(const std::string& xml);
    struct PageFile {
        std::string imagePath;
        bool readWhenDrawn = false;
    };
    // The same pages with how each is read; the first page is always read with the atlas.
    static std::vector<PageFile> pageFilesOf(const std::string& xml);

    // A region of the first page.
    void addRegion(const std::string& name, const Rectangle& pixelRegion);
    bool has(const std::string& name) const { return regions_.count(name) != 0; }
    // An empty texture when the atlas has no such region.
    Texture getTexture(const std::string& name) const;
    // Every region whose name begins with `prefix`, in name order.
    std::vector<Texture> getTextures(const std::string& prefix) const;
    std::vector<std::string> getNames(const std::string& prefix = "") const;
    size_t size() const { return regions_.size(); }

    // The first page.
    TextureSource* source() const { return pages_.empty() ? nullptr : pages_.front().get(); }
    size_t pageCount() const { return pages_.size(); }
    TextureSource* page(size_t index) const { return index < pages_.size() ? pages_[index].get() : nullptr; }

  private:
    bool parseRegions(const pugi::xml_node& pageNode, TextureSource* page,
                      std::map<std::string, Texture>& found, std::string& error) const;

    std::vector<std::unique_ptr<TextureSource>> pages_;
    // Ordered, so a prefix's regions come out in name order: the frames of a sequence.
    std::map<std::string, Texture> regions_;
};

} // namespace pf
