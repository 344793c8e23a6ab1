#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace pf {

class TextureSource;

// Pictures the software renderer keeps drawing at one scaled size (a background fitted to the screen),
// stretched once into a texture of that size. Otherwise SDL allocates a scratch surface as large as the
// destination, stretches into it with its bilinear filter and blends that, on every frame. A picture is
// stretched ahead only once it has been drawn at the same size in two frames, so a zoom animation keeps
// SDL's own path.
class ScaledCopies {
  public:
    explicit ScaledCopies(SDL_Renderer* renderer);
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // The picture's `src` part stretched to w×h, or null where SDL should stretch it itself this time.
    SDL_Texture* find(TextureSource& source, SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    // True when find() will hand out a copy stretched before, with the picture's present pixels: what it
    // draws then looks as it did in the last frame that drew it.
    bool isStretched(const TextureSource& source, const SDL_Rect& src, int w, int h) const;
    // A frame has been shown: stretched copies not drawn for a while are let go.
    void endFrame();
    void forget(const TextureSource& source);
    // The picture's copies count as drawn this frame (they are on screen from kept pixels).
    void keepAlive(const TextureSource& source);
    void clear();
    // The renderer lost its textures: the records go without destroying anything.
    void abandon() { entries_.clear(); }

  private:
    struct Entry {
        TextureSource* source = nullptr;
        std::uint64_t version = 0;
        SDL_Rect src{0, 0, 0, 0};
        int w = 0, h = 0;
        SDL_Texture* stretched = nullptr;
        long firstSeen = 0, lastUsed = 0;
    };

    bool stretch(Entry& e, SDL_Texture* texture);
    Entry& makeRoom();

    SDL_Renderer* renderer_;
    std::vector<Entry> entries_;
    long frame_ = 0;
};

} // namespace pf
