/*
 * Lets SDL_image write a PNG into a byte vector instead of a file. The caller's vector hangs on a
 * hand-made SDL_RWops, whose callbacks find it again and append each block to its end.
 */
#include "platform/sdl/PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

namespace pf {

namespace {

std::vector<unsigned char>& bytesOf(SDL_RWops* rw) {
    return *static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
}

size_t append(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    const auto* from = static_cast<const unsigned char*>(data);
    bytesOf(rw).insert(bytesOf(rw).end(), from, from + size * count);
    return count;
}

Sint64 sizeOf(SDL_RWops* rw) {
    return static_cast<Sint64>(bytesOf(rw).size());
}

// The encoder only appends; it never reads or seeks back.
Sint64 seekNowhere(SDL_RWops* rw, Sint64 offset, int whence) {
    // A zero offset from the current place or the end only asks for the position, and as data is
    // only appended both are the vector's size.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return sizeOf(rw);
    return SDL_SetError("a PNG in memory is written front to back");
}

size_t readNothing(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

int closeMemory(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

bool PngEncoder::encode(SDL_Surface* surface, std::vector<unsigned char>& png) {
    png.clear();
    if (!surface) return false;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = sizeOf;
    rw->seek = seekNowhere;
    rw->read = readNothing;
    rw->write = append;
    rw->close = closeMemory;
    // The final 1 makes SDL_image close the stream, which frees rw through closeMemory, so rw must
    // not be used afterwards.
    const bool ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
    return ok && !png.empty();
}

} // namespace pf
