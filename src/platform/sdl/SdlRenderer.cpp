#include "platform/sdl/SdlRenderer.h"

#include "platform/display/RenderTexture.h"
#include "platform/sdl/PngEncoder.h"
#include "platform/storage/WholeFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pf {

namespace {
// Pictures whose layout differs from the texture's are converted through a buffer of about this size.
constexpr size_t CONVERT_BAND_BYTES = 256 * 1024;
} // namespace

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

namespace {

// After these the window's surface may hold other pixels than our last frame (a new surface, or pixels the
// system lost), so the next frame is drawn whole.
int forgetScreenOn(void* renderer, SDL_Event* e) {
    const bool windowChanged =
        e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e->window.event == SDL_WINDOWEVENT_RESIZED ||
         e->window.event == SDL_WINDOWEVENT_EXPOSED || e->window.event == SDL_WINDOWEVENT_SHOWN ||
         e->window.event == SDL_WINDOWEVENT_RESTORED);
    if (windowChanged || e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
        static_cast<SdlRenderer*>(renderer)->forgetScreen();
    return 1;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), target_(target), scaledCopies_(renderer), lead_(renderer), sliced_(slicedSteps()) {
    TextureSource::setBackend(this);
    customEraseMode_ = static_cast<int>(SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    software_ = rendererName() == "software";
    SDL_AddEventWatch(forgetScreenOn, this);
    // Our pixels are RGBA in memory. The software renderer copies a picture in its target's own layout with
    // memcpy and blends ARGB onto it along a fast path; any other layout goes pixel by pixel through a
    // generic blitter, several times slower. So there pictures are turned into those layouts once, when
    // uploaded: opaque ones into the target's, the others into ARGB.
    if (software_) {
        blendedFormat_ = SDL_PIXELFORMAT_ARGB8888;
        opaqueFormat_ = SDL_PIXELFORMAT_ARGB8888;
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        const Uint32 own = target_ ? target_->format->format : window ? SDL_GetWindowPixelFormat(window) : 0;
        if (SDL_BYTESPERPIXEL(own) == 4 && !SDL_ISPIXELFORMAT_FOURCC(own)) opaqueFormat_ = own;
    }
}

Uint32 SdlRenderer::formatFor(const TextureSource& source) const {
    return !source.isRenderTarget && source.isOpaque() ? opaqueFormat_ : blendedFormat_;
}

SDL_Surface* SdlRenderer::softwareSurface() const {
    if (!software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    if (target_) return target_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

SdlRenderer::~SdlRenderer() {
    SDL_DelEventWatch(forgetScreenOn, this);
    for (TextureSource* s : uploaded_) {
        if (s->backendHandle) SDL_DestroyTexture(static_cast<SDL_Texture*>(s->backendHandle));
        s->backendHandle = nullptr;
    }
    TextureSource::setBackend(nullptr);
}

void SdlRenderer::release(TextureSource& source) {
    if (source.backendHandle) SDL_DestroyTexture(static_cast<SDL_Texture*>(source.backendHandle));
    source.backendHandle = nullptr;
    scaledCopies_.forget(source);
    sliced_.forget(source);
    uploaded_.erase(std::remove(uploaded_.begin(), uploaded_.end(), &source), uploaded_.end());
}

void SdlRenderer::forgetUploads() {
    // The textures are already gone with the context; only our records of them remain.
    for (TextureSource* s : uploaded_)
        s->backendHandle = nullptr;
    uploaded_.clear();
    scaledCopies_.abandon();
    sliced_.clear();
    lead_.abandon();
    changed_.forget();
}

SDL_Texture* SdlRenderer::paint(RenderTexture& target) {
    auto* tex = static_cast<SDL_Texture*>(target.backendHandle);
    if (tex && target.uploadedVersion == target.version()) return tex;
    if (!tex) {
        tex = SDL_CreateTexture(renderer_, blendedFormat_, SDL_TEXTUREACCESS_TARGET, target.pixelWidth(),
                                target.pixelHeight());
        if (!tex) return nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        target.backendHandle = tex;
        uploaded_.push_back(&target);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, tex);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    for (const RenderList& pass : target.passes())
        draw(pass);
    SDL_SetRenderTarget(renderer_, previous);
    target.uploadedVersion = target.version();
    return tex;
}

SDL_Texture* SdlRenderer::textureFor(TextureSource& source, Uint32 format) {
    auto* tex = static_cast<SDL_Texture*>(source.backendHandle);
    if (tex) {
        // New pixels may have made an opaque picture translucent or the other way round.
        Uint32 current = 0;
        SDL_QueryTexture(tex, &current, nullptr, nullptr, nullptr);
        if (current != format) release(source);
        tex = static_cast<SDL_Texture*>(source.backendHandle);
    }
    if (!tex) {
        // The software renderer's streaming textures are its plain surfaces, open to be written in place.
        tex = SDL_CreateTexture(renderer_, format,
                                software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                source.pixelWidth(), source.pixelHeight());
        if (!tex) return nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        source.backendHandle = tex;
        uploaded_.push_back(&source);
    }
    return tex;
}

void SdlRenderer::writeRows(TextureSource& source, SDL_Texture* tex, Uint32 format, int y, int rows) {
    const int pitch = source.pixelWidth() * 4;
    const std::uint8_t* from = source.pixels().data() + static_cast<size_t>(pitch) * y;
    const SDL_Rect part{0, y, source.pixelWidth(), rows};
    int targetPitch = 0;
    if (format == SDL_PIXELFORMAT_ABGR8888) {
        SDL_UpdateTexture(tex, &part, from, pitch);
    } else if (void* target = nullptr; software_ && SDL_LockTexture(tex, &part, &target, &targetPitch) == 0) {
        // Converted straight into the texture: no copy of a large page passes through a buffer on its way.
        SDL_ConvertPixels(source.pixelWidth(), rows, SDL_PIXELFORMAT_ABGR8888, from, pitch, format, target,
                          targetPitch);
        SDL_UnlockTexture(tex);
    } else {
        // A band of rows at a time: a whole converted copy of a large atlas page would sit in memory
        // beside its pixels and the texture, and stay there for the next upload.
        const int rowsPerBand = std::max(1, static_cast<int>(CONVERT_BAND_BYTES / pitch));
        converted_.resize(static_cast<size_t>(pitch) * std::min(rowsPerBand, rows));
        for (int done = 0; done < rows; done += rowsPerBand) {
            const int band = std::min(rowsPerBand, rows - done);
            SDL_ConvertPixels(source.pixelWidth(), band, SDL_PIXELFORMAT_ABGR8888,
                              from + static_cast<size_t>(pitch) * done, pitch, format, converted_.data(),
                              pitch);
            const SDL_Rect at{0, y + done, source.pixelWidth(), band};
            SDL_UpdateTexture(tex, &at, converted_.data(), pitch);
        }
    }
}

SDL_Texture* SdlRenderer::upload(TextureSource& source) {
    if (source.isRenderTarget) return paint(static_cast<RenderTexture&>(source));
    auto* tex = static_cast<SDL_Texture*>(source.backendHandle);
    if (tex && source.uploadedVersion == source.version()) {
        // Someone may have read the pixels back since; the texture holds them.
        source.onUploaded();
        return tex;
    }
    const Uint32 format = formatFor(source);
    tex = textureFor(source, format);
    if (!tex) return nullptr;
    writeRows(source, tex, format, 0, source.pixelHeight());
    sliced_.forget(source);
    source.uploadedVersion = source.version();
    source.onUploaded();
    return tex;
}

SlicedUploads::Steps SdlRenderer::slicedSteps() {
    return {[this](TextureSource& s) { return textureFor(s, formatFor(s)) != nullptr; },
            [this](TextureSource& s, int y, int rows) {
                writeRows(s, static_cast<SDL_Texture*>(s.backendHandle), formatFor(s), y, rows);
            },
            [](TextureSource& s) {
                s.uploadedVersion = s.version();
                s.onUploaded();
            }};
}

void SdlRenderer::prepare(TextureSource& source) {
    if (!source.isRenderTarget) sliced_.add(source);
}

void SdlRenderer::uploadAhead(double budgetMs) {
    sliced_.step(budgetMs);
}

void SdlRenderer::clear(Rgb color) {
    // Done when drawing starts, and only if the frame's first picture does not cover the screen anyway.
    clearColor_ = color;
    clearPending_ = true;
}

void SdlRenderer::clearNow() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, (clearColor_ >> 16) & 0xFF, (clearColor_ >> 8) & 0xFF,
                           clearColor_ & 0xFF, 255);
    SDL_RenderClear(renderer_);
}

namespace {

// A lone textured quad that is not turned and has one colour is drawn as a plain copy: on the software
// renderer a blit is several times faster than rasterising two triangles.
// The six indices from `at` as a quad; a batch of pictures sharing one texture (a background and its side
// strips) holds several in a row.
// The six indices from `at` as two triangles of four corners in a row: 0 1 2 and 0 2 3.
bool asQuad(const RenderList& list, int at) {
    const int* idx = list.indices().data() + at;
    const int first = idx[0];
    return idx[1] == first + 1 && idx[2] == first + 2 && idx[3] == first && idx[4] == first + 2 &&
           idx[5] == first + 3 && first >= 0 && first + 3 < static_cast<int>(list.vertices().size());
}

bool asPlainCopy(const RenderList& list, int at, SDL_FRect& dst, SDL_Rect& src, const TextureSource& tex) {
    if (!asQuad(list, at)) return false;
    const int first = list.indices()[at];
    const Vertex* v = list.vertices().data() + first;
    if (v[0].y != v[1].y || v[1].x != v[2].x || v[2].y != v[3].y || v[3].x != v[0].x) return false;
    if (v[0].x >= v[1].x || v[0].y >= v[3].y) return false; // mirrored or empty
    for (int i = 1; i < 4; ++i)
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return false;
    dst = SDL_FRect{v[0].x, v[0].y, v[1].x - v[0].x, v[3].y - v[0].y};
    src = SDL_Rect{static_cast<int>(std::lround(v[0].u * tex.pixelWidth())),
                   static_cast<int>(std::lround(v[0].v * tex.pixelHeight())),
                   static_cast<int>(std::lround((v[2].u - v[0].u) * tex.pixelWidth())),
                   static_cast<int>(std::lround((v[2].v - v[0].v) * tex.pixelHeight()))};
    return src.w > 0 && src.h > 0;
}

// SDL's software renderer cuts a copy's place and its size to whole pixels each on its own, so a picture
// whose place has a fraction ends up to a pixel short of its far edges, and a fill that goes on from there
// (the band below a stage shrunk into a tall window) no longer meets it: a line of the clear colour shows
// between. Fills drop the fraction of each corner; a copy whose edges drop theirs meets them exactly.
SDL_FRect onWholePixels(const SDL_FRect& dst) {
    const float left = std::trunc(dst.x), top = std::trunc(dst.y);
    return SDL_FRect{left, top, std::trunc(dst.x + dst.w) - left, std::trunc(dst.y + dst.h) - top};
}

} // namespace

bool SdlRenderer::coversViewport(const RenderList& list, const SDL_Rect& viewport) const {
    for (const Batch& b : list.batches()) {
        if (b.indexCount == 0) continue;
        if (!b.texture || b.texture->isRenderTarget || b.blend == BlendMode::Add ||
            b.blend == BlendMode::Erase || b.indexCount % 6 != 0 || !b.texture->isOpaque())
            return false;
        // One opaque picture over the whole screen anywhere in the batch: what came before it is hidden.
        for (int at = b.firstIndex; at < b.firstIndex + b.indexCount; at += 6) {
            SDL_FRect dst;
            SDL_Rect src;
            if (!asPlainCopy(list, at, dst, src, *b.texture)) continue;
            const Vertex& v = list.vertices()[list.indices()[at]];
            if (v.a == 255 && v.r == 255 && v.g == 255 && v.b == 255 && dst.x <= 0 && dst.y <= 0 &&
                dst.x + dst.w >= static_cast<float>(viewport.w) &&
                dst.y + dst.h >= static_cast<float>(viewport.h))
                return true;
        }
        return false;
    }
    return false;
}

void SdlRenderer::draw(const RenderList& list) {
    // Spans are whole pixels of the target, so a scaled renderer keeps SDL's own filler.
    SDL_Rect viewport{0, 0, 0, 0};
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    const bool spans = software_ && scaleX == 1 && scaleY == 1;
    // Render textures are painted from inside a frame's drawing, into a target of their own.
    const bool onScreen = SDL_GetRenderTarget(renderer_) == nullptr;
    const SDL_Rect whole{0, 0, viewport.w, viewport.h};
    if (!onScreen) {
        drawPass(list, UnchangedLead::Plan{}, viewport, whole, spans, false);
        return;
    }
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const bool wholeOutput = viewport.x == 0 && viewport.y == 0 && viewport.w == outW && viewport.h == outH;
    const UnchangedLead::Plan plan = lead_.plan(list, clearColor_, spans && wholeOutput);
    drewInPart_ = findChangedAreas(list, plan, spans && wholeOutput, outW, outH);
    drawnSincePresent_ = true;
    if (!drewInPart_) {
        drawPass(list, plan, viewport, whole, spans, false);
        return;
    }
    // Only where the frame differs from the one on screen; each part starts from the kept pixels or the clear
    // colour, so parts that overlap come out the same.
    for (const SDL_Rect& area : changed_.areas()) {
        SDL_RenderSetClipRect(renderer_, &area);
        drawPass(list, plan, viewport, area, spans, true);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clearPending_ = false;
    // Pictures not drawn this time are still on screen: their stretched copies stay ready.
    for (const Batch& b : list.batches())
        if (b.texture) scaledCopies_.keepAlive(*b.texture);
}

void SdlRenderer::drawPass(const RenderList& list, const UnchangedLead::Plan& plan, const SDL_Rect& viewport,
                           const SDL_Rect& area, bool spans, bool partial) {
    const int count = static_cast<int>(list.batches().size());
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    if (plan.fromKept > 0) {
        clearPending_ = false;
        lead_.drawKept(area);
        // Their stretched copies stay ready for the frame in which the lead changes.
        for (int i = 0; i < plan.fromKept; ++i)
            if (const TextureSource* t = list.batches()[i].texture) scaledCopies_.keepAlive(*t);
    } else if (clearPending_ || partial) {
        // An opaque picture over the whole screen (a background) leaves nothing of the clear to see.
        if (scaleX == 1 && scaleY == 1 && coversViewport(list, viewport))
            clearPending_ = false;
        else if (partial)
            clearArea(area);
        else
            clearNow();
    }
    for (int i = plan.fromKept; i < count; ++i) {
        const Batch& b = list.batches()[i];
        if (partial && !SDL_HasIntersection(&changed_.boxes()[static_cast<size_t>(i)], &area)) continue;
        drawBatch(list, b, viewport, area, spans);
        if (!partial && i + 1 == plan.keepAfter)
            lead_.keep(plan.keepAfter, viewport.w, viewport.h, opaqueFormat_);
    }
}

bool SdlRenderer::findChangedAreas(const RenderList& list, const UnchangedLead::Plan& plan, bool eligible,
                                   int w, int h) {
    SDL_Surface* surface = softwareSurface();
    if (!eligible || !surface) {
        changed_.forget();
        return false;
    }
    changed_.compare(list, clearColor_, surface, w, h);
    // Keeping the lead reads the whole screen back, so all of it must be this frame's.
    if (plan.keepAfter > 0) return false;
    // A picture SDL stretches itself: a stretch cut by a clip samples it at other places, and its pixels may
    // differ from those of a stretch made ahead the frame before.
    const int count = static_cast<int>(list.batches().size());
    for (int i = plan.fromKept; i < count; ++i)
        if (stretchedBySdl(list, list.batches()[i])) changed_.drawWhole(static_cast<size_t>(i), true);
    const std::vector<SDL_Rect>& areas = changed_.areas();
    return !(areas.size() == 1 && areas[0].w == w && areas[0].h == h);
}

bool SdlRenderer::stretchedBySdl(const RenderList& list, const Batch& b) const {
    if (!b.texture || b.indexCount == 0) return false;
    if (b.indexCount % 6 != 0) return false;
    for (int at = b.firstIndex; at < b.firstIndex + b.indexCount; at += 6) {
        SDL_FRect dst;
        SDL_Rect src;
        if (!asPlainCopy(list, at, dst, src, *b.texture)) continue;
        if (software_) dst = onWholePixels(dst);
        const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
        if ((w != src.w || h != src.h) && !scaledCopies_.isStretched(*b.texture, src, w, h)) return true;
    }
    return false;
}

void SdlRenderer::clearArea(const SDL_Rect& area) {
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, (clearColor_ >> 16) & 0xFF, (clearColor_ >> 8) & 0xFF,
                           clearColor_ & 0xFF, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &area);
}

void SdlRenderer::drawBatch(const RenderList& list, const Batch& b, const SDL_Rect& viewport,
                            const SDL_Rect& area, bool spans) {
    if (b.indexCount == 0) return;
    if (b.outline >= 0 && spans && drawOutlines(list, b, viewport, area)) return;
    SDL_Texture* tex = b.texture ? upload(*b.texture) : nullptr;
    if (b.texture && !tex) return;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    switch (b.blend) {
    case BlendMode::Normal:
        mode = SDL_BLENDMODE_BLEND;
        break;
    case BlendMode::Add:
        mode = SDL_BLENDMODE_ADD;
        break;
    case BlendMode::None:
        mode = SDL_BLENDMODE_NONE;
        break;
    case BlendMode::Erase:
        mode = static_cast<SDL_BlendMode>(customEraseMode_);
        break;
    }
    if (!tex && mode == SDL_BLENDMODE_BLEND && b.opaque) mode = SDL_BLENDMODE_NONE;
    if (tex) {
        drawPictures(list, b, tex, mode, viewport, area, spans);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (spans && SpanFiller::supports(mode)) {
        spanFiller_.draw(renderer_, list.vertices().data(), static_cast<int>(list.vertices().size()),
                         list.indices().data() + b.firstIndex, b.indexCount, mode, viewport.w, viewport.h);
    } else {
        SDL_RenderGeometry(renderer_, nullptr, reinterpret_cast<const SDL_Vertex*>(list.vertices().data()),
                           static_cast<int>(list.vertices().size()), list.indices().data() + b.firstIndex,
                           b.indexCount);
    }
}

void SdlRenderer::drawPictures(const RenderList& list, const Batch& b, SDL_Texture* tex, SDL_BlendMode mode,
                               const SDL_Rect& viewport, const SDL_Rect& area, bool spans) {
    // Quads that are not turned are copied, turned ones drawn onto the software renderer's surface by our
    // own filler; the others, in runs between them, go to SDL as triangles.
    auto geometry = [&](int from, int to) {
        if (from >= to) return;
        SDL_SetTextureBlendMode(tex, mode);
        SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(list.vertices().data()),
                           static_cast<int>(list.vertices().size()), list.indices().data() + from, to - from);
    };
    const int end = b.firstIndex + b.indexCount;
    int pending = b.firstIndex;
    SDL_Surface* turned = spans && !b.texture->isRenderTarget ? softwareSurface() : nullptr;
    if (b.indexCount % 6 == 0) {
        for (int at = b.firstIndex; at < end; at += 6) {
            SDL_FRect dst;
            SDL_Rect src;
            if (asPlainCopy(list, at, dst, src, *b.texture)) {
                geometry(pending, at);
                drawPlainCopy(b, tex, mode, src, dst, spans, list.vertices()[list.indices()[at]]);
                pending = at + 6;
            } else if (turned && asQuad(list, at)) {
                // Drawn straight onto the surface: what SDL still has of this batch must be drawn beneath it
                // first, and nothing of it is drawn when the quad goes to SDL after all.
                geometry(pending, at);
                pending = at;
                const Vertex* corners = list.vertices().data() + list.indices()[at];
                if (turnedPictures_.draw(renderer_, turned, viewport, area, tex, mode, corners))
                    pending = at + 6;
            }
        }
    }
    geometry(pending, end);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

bool SdlRenderer::drawOutlines(const RenderList& list, const Batch& b, const SDL_Rect& viewport,
                               const SDL_Rect& area) {
    const OutlineFill& fill = list.outlines()[b.outline];
    if (fill.contourCount == 0) return true;
    contourCounts_.clear();
    for (int k = 0; k < fill.contourCount; ++k)
        contourCounts_.push_back(list.contours()[fill.firstContour + k].count);
    const Point* first = list.outlinePoints().data() + list.contours()[fill.firstContour].first;
    return coverageFiller_.draw(renderer_, softwareSurface(), viewport, area, first, contourCounts_.data(),
                                fill.contourCount, fill.color);
}

void SdlRenderer::drawPlainCopy(const Batch& b, SDL_Texture* tex, SDL_BlendMode mode, const SDL_Rect& src,
                                const SDL_FRect& place, bool stretchAhead, const Vertex& v) {
    const SDL_FRect dst = software_ ? onWholePixels(place) : place;
    // An opaque picture (a background) drawn at full alpha covers what is beneath: no blending.
    if (mode == SDL_BLENDMODE_BLEND && v.a == 255 && !b.texture->isRenderTarget && b.texture->isOpaque())
        mode = SDL_BLENDMODE_NONE;
    SDL_Texture* drawn = tex;
    SDL_Rect from = src;
    // SDL's software renderer cuts the destination to whole pixels, so the stretched size is known here.
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (stretchAhead && w > 0 && h > 0 && (w != src.w || h != src.h)) {
        if (SDL_Texture* stretched = scaledCopies_.find(*b.texture, tex, src, w, h)) {
            drawn = stretched;
            from = SDL_Rect{0, 0, w, h};
        }
    }
    SDL_SetTextureBlendMode(drawn, mode);
    SDL_SetTextureColorMod(drawn, v.r, v.g, v.b);
    SDL_SetTextureAlphaMod(drawn, v.a);
    SDL_RenderCopyF(renderer_, drawn, &from, &dst);
    SDL_SetTextureColorMod(drawn, 255, 255, 255);
    SDL_SetTextureAlphaMod(drawn, 255);
    SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::present() {
    // A frame drawn in part on a window changed only those parts of its pixels, and only they go to the
    // screen: handing a whole 1080×1920 window to the display costs more than drawing most frames.
    // A present with no frame drawn since the last (a picture put up some other way) shows the whole window.
    SDL_Window* window =
        drewInPart_ && drawnSincePresent_ && !clearPending_ && !target_ && !SDL_GetRenderTarget(renderer_)
            ? SDL_RenderGetWindow(renderer_)
            : nullptr;
    drawnSincePresent_ = false;
    clearNow();
    presentedRects_.clear();
    if (window) {
        const std::vector<SDL_Rect>& areas = changed_.areas();
        SDL_RenderFlush(renderer_);
        if (areas.empty() ||
            SDL_UpdateWindowSurfaceRects(window, areas.data(), static_cast<int>(areas.size())) == 0) {
            presentedRects_ = areas;
            scaledCopies_.endFrame();
            return;
        }
    }
    SDL_RenderPresent(renderer_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    presentedRects_.push_back(SDL_Rect{0, 0, w, h});
    scaledCopies_.endFrame();
}

bool SdlRenderer::saveScreenshot(const std::string& path, std::string* why) {
    std::string reason = "the screen could not be read";
    clearNow();
    int w = 0, h = 0;
    SDL_Surface* shot = SDL_GetRendererOutputSize(renderer_, &w, &h) == 0
                            ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888)
                            : nullptr;
    if (!shot) {
        if (why) *why = reason;
        return false;
    }
    bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0;
    // A screenshot is of an opaque screen.
    if (ok) {
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<std::uint8_t*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch;
            for (int x = 0; x < w; ++x)
                row[x * 4 + 3] = 255;
        }
        std::vector<unsigned char> png;
        ok = PngEncoder::encode(shot, png);
        reason = ok ? "" : "the picture could not be encoded";
        ok = ok && WholeFile::write(path, png.data(), png.size(), reason);
    }
    SDL_FreeSurface(shot);
    if (!ok && why) *why = reason;
    return ok;
}

std::string SdlRenderer::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

} // namespace pf
