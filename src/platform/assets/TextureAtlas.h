#pragma once
#include "platform/display/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// One picture cut into named regions. The regions are written in an XML file:
//   <TextureAtlas imagePath="atlas.png"><SubTexture name="coin" x="0" y="0" width="64" height="64"/>…
// with rectangles in pixels of the picture; a region's logical size follows the picture's density.
class TextureAtlas {
  public:
    explicit TextureAtlas(std::unique_ptr<TextureSource> source);

    // Reads the regions of `xml` into this atlas. On a malformed file nothing is added, `error` says what
    // is wrong and the result is false.
    bool parse(const std::string& xml, std::string& error);
    // The imagePath attribute of an atlas file, or "" when there is none (or the XML is unreadable).
    static std::string imagePathOf(const std::string& xml);

    void addRegion(const std::string& name, const Rectangle& pixelRegion);
    bool has(const std::string& name) const { return regions_.count(name) != 0; }
    // An empty texture when the atlas has no such region.
    Texture getTexture(const std::string& name) const;
    // Every region whose name begins with `prefix`, in name order.
    std::vector<Texture> getTextures(const std::string& prefix) const;
    std::vector<std::string> getNames(const std::string& prefix = "") const;
    size_t size() const { return regions_.size(); }

    TextureSource* source() const { return source_.get(); }

  private:
    std::unique_ptr<TextureSource> source_;
    // Ordered, so a prefix's regions come out in name order: the frames of a sequence.
    std::map<std::string, Texture> regions_;
};

} // namespace pf
