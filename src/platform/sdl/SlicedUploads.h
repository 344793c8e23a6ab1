#pragma once
#include <functional>
#include <vector>

namespace pf {

class TextureSource;

// Pictures handed to the backend ahead of their first drawing (pages read ahead), uploaded a band of rows
// at a time in what frames leave of their budget, so that no frame pays a whole large page. A picture
// drawn before its last band is uploaded whole by the drawing, as any other.
class SlicedUploads {
  public:
    struct Steps {
        // Makes (or finds) the picture's texture; false when none can be had.
        std::function<bool(TextureSource&)> begin;
        // Uploads rows [y, y + rows) of the picture into it.
        std::function<void(TextureSource&, int y, int rows)> rows;
        // The last band is in: the texture holds the picture.
        std::function<void(TextureSource&)> finish;
    };
    // Rows of one band: about a quarter of a megabyte of a 2048-pixel-wide page.
    static constexpr int BAND_ROWS = 32;

    explicit SlicedUploads(Steps steps) : steps_(std::move(steps)) {}

    void add(TextureSource& source);
    void forget(const TextureSource& source);
    // The renderer lost its textures: nothing begun can go on.
    void clear() { queue_.clear(); }
    bool isEmpty() const { return queue_.empty(); }
    bool contains(const TextureSource& source) const;
    // Uploads bands until `budgetMs` has passed (at least one band when there is work and any budget).
    void step(double budgetMs);

  private:
    struct Entry {
        TextureSource* source;
        int nextRow = -1; // -1: the texture is not begun
    };
    // False once the entry is done with (uploaded, drawn meanwhile, or its pixels gone).
    bool advance(Entry& e);

    Steps steps_;
    std::vector<Entry> queue_;
};

} // namespace pf
