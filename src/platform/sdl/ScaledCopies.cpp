/*
 * Keeps up to twelve pictures stretched to the size at which they are drawn. find records a
 * picture, part and size on first sight and returns null, then stretches it when the same request
 * comes in a later frame. The frame counter that endFrame advances drives both this delay and the
 * release of idle copies, so it has to be called once per shown frame. A changed source version
 * makes find refill the copy.
 */
#include "platform/sdl/ScaledCopies.h"

#include "platform/display/Texture.h"

namespace pf {

namespace {
// Enough for a background and the few large pictures of a screen at once.
constexpr size_t MAX_ENTRIES = 12;
// A stretched copy not drawn for this many frames (two seconds) is let go, with its memory.
constexpr long IDLE_FRAMES = 120;
} // namespace

ScaledCopies::ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {
    entries_.reserve(MAX_ENTRIES);
}

ScaledCopies::~ScaledCopies() {
    clear();
}

SDL_Texture* ScaledCopies::find(TextureSource& source, SDL_Texture* texture, const SDL_Rect& src, int w,
                                int h) {
    for (Entry& e : entries_) {
        if (e.source != &source || e.w != w || e.h != h || e.src.x != src.x || e.src.y != src.y ||
            e.src.w != src.w || e.src.h != src.h)
            continue;
        e.lastUsed = frame_;
        // A stretch happens only in a later frame, so this is still null when a picture is drawn
        // twice in its first frame.
        if (e.firstSeen == frame_) return e.stretched;
        if (!e.stretched || e.version != source.version()) {
            if (!stretch(e, texture)) return nullptr;
        }
        return e.stretched;
    }
    Entry& e = makeRoom();
    // makeRoom has already destroyed the texture of a reused entry, so overwriting the record
    // loses nothing.
    e = Entry{};
    e.source = &source;
    e.src = src;
    e.w = w;
    e.h = h;
    e.firstSeen = e.lastUsed = frame_;
    return nullptr;
}

bool ScaledCopies::isStretched(const TextureSource& source, const SDL_Rect& src, int w, int h) const {
    for (const Entry& e : entries_)
        if (e.source == &source && e.w == w && e.h == h && e.src.x == src.x && e.src.y == src.y &&
            e.src.w == src.w && e.src.h == src.h)
            return e.stretched && e.version == source.version() && e.firstSeen != frame_;
    return false;
}

bool ScaledCopies::stretch(Entry& e, SDL_Texture* texture) {
    if (!e.stretched) {
        // The picture's own pixel format, which the renderer was given because it copies that one fastest.
        Uint32 format = SDL_PIXELFORMAT_ABGR8888;
        SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
        e.stretched = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, e.w, e.h);
        if (!e.stretched) return false;
    }
    // The copy keeps the picture's own colours and alpha; blending and tinting happen when it is drawn.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    // The texture belongs to the caller, so its blend mode and tints are saved here and put back
    // after the copy.
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    // Without blending, alpha is copied as it is and the old contents of the target do not show
    // through when a copy is refilled.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    // find may be called while another target is being drawn to, so that target is set again
    // afterwards.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, e.stretched);
    SDL_RenderCopy(renderer_, texture, &e.src, nullptr);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    e.version = e.source->version();
    return true;
}

ScaledCopies::Entry& ScaledCopies::makeRoom() {
    if (entries_.size() < MAX_ENTRIES) return entries_.emplace_back();
    // The entry unused for longest is given up. Forgotten entries have lastUsed 0, and nothing can
    // be older than that.
    Entry* oldest = &entries_.front();
    for (Entry& e : entries_)
        if (e.lastUsed < oldest->lastUsed) oldest = &e;
    if (oldest->stretched) SDL_DestroyTexture(oldest->stretched);
    oldest->stretched = nullptr;
    return *oldest;
}

void ScaledCopies::endFrame() {
    // A copy last drawn in frame 10 goes when the counter reaches 131. Its record stays with the
    // old firstSeen, so the next find at that size stretches again at once.
    ++frame_;
    for (Entry& e : entries_)
        if (e.stretched && frame_ - e.lastUsed > IDLE_FRAMES) {
            SDL_DestroyTexture(e.stretched);
            e.stretched = nullptr;
        }
}

void ScaledCopies::forget(const TextureSource& source) {
    for (Entry& e : entries_)
        if (e.source == &source) {
            if (e.stretched) SDL_DestroyTexture(e.stretched);
            // Clearing the source pointer keeps a later picture at the same address from matching
            // this record.
            e = Entry{};
        }
}

void ScaledCopies::keepAlive(const TextureSource& source) {
    for (Entry& e : entries_)
        if (e.source == &source) e.lastUsed = frame_;
}

void ScaledCopies::clear() {
    for (Entry& e : entries_)
        if (e.stretched) SDL_DestroyTexture(e.stretched);
    entries_.clear();
}

} // namespace pf
