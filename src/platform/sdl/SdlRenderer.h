#pragma once
#include "platform/display/Color.h"
#include "platform/display/RenderList.h"
#include "platform/display/Texture.h"
#include "platform/sdl/ChangedArea.h"
#include "platform/sdl/CoverageFiller.h"
#include "platform/sdl/ScaledCopies.h"
#include "platform/sdl/SlicedUploads.h"
#include "platform/sdl/SpanFiller.h"
#include "platform/sdl/TurnedPictures.h"
#include "platform/sdl/UnchangedLead.h"

#include <string>
#include <vector>

namespace pf {

// Draws a flattened display list with SDL_RenderGeometry, one call per batch. Textures are uploaded from
// their sources on first use and whenever the source's pixels change; after a lost context every upload is
// simply forgotten and made again.
class RenderTexture;

class SdlRenderer : public TextureBackend {
  public:
    // `target` is the surface a software renderer made with SDL_CreateSoftwareRenderer draws on; a window's
    // renderer finds its own.
    explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void clear(Rgb color);
    void draw(const RenderList& list);
    void present();
    void release(TextureSource& source) override;
    // Queues a picture read ahead of its first drawing for uploadAhead().
    void prepare(TextureSource& source) override;
    bool isPreparing(const TextureSource& source) const override { return sliced_.contains(source); }
    // Uploads bands of the queued pictures for about `budgetMs` (see SlicedUploads).
    void uploadAhead(double budgetMs);
    bool hasUploadsAhead() const { return !sliced_.isEmpty(); }
    // The renderer lost its textures (SDL_RENDER_TARGETS_RESET / SDL_RENDER_DEVICE_RESET).
    void forgetUploads();
    // Writes the screen as a PNG file in one piece; when that fails, why it did goes to `why`.
    bool saveScreenshot(const std::string& path, std::string* why = nullptr);
    std::string rendererName() const;
    SDL_Renderer* sdl() const { return renderer_; }
    // How many of the last frame's leading batches came from kept pixels.
    int keptLeadBatches() const { return lead_.keptBatches(); }
    // True when the last frame was drawn only where it differed from the one before.
    bool drewInPart() const { return drewInPart_; }
    // The parts of the screen the last present() handed to the display: the whole output, or on a window
    // drawn on by the software renderer only what the frame drew in part.
    const std::vector<SDL_Rect>& presentedRects() const { return presentedRects_; }
    // The next frame is drawn whole: something other than this renderer has drawn on the screen.
    void forgetScreen() { changed_.forget(); }

  private:
    SDL_Texture* upload(TextureSource& source);
    // The picture's texture in `format`, made when it has none (or one of another layout).
    SDL_Texture* textureFor(TextureSource& source, Uint32 format);
    // Uploads rows [y, y + rows) of the picture's pixels into its texture.
    void writeRows(TextureSource& source, SDL_Texture* tex, Uint32 format, int y, int rows);
    SlicedUploads::Steps slicedSteps();
    // The pixel layout a picture is kept in (see the constructor).
    Uint32 formatFor(const TextureSource& source) const;
    // The surface the software renderer is drawing on now, or none (another renderer, a render texture).
    SDL_Surface* softwareSurface() const;
    // Paints a render texture from its snapshots (again after a lost context).
    SDL_Texture* paint(RenderTexture& target);
    void drawPlainCopy(const Batch& b, SDL_Texture* tex, SDL_BlendMode mode, const SDL_Rect& src,
                       const SDL_FRect& dst, bool stretchAhead, const Vertex& v);
    void clearNow();
    // Clears only `area` (SDL_RenderClear ignores the clip).
    void clearArea(const SDL_Rect& area);
    // True when this frame is drawn only where it differs from the one on screen (changed_.areas()).
    bool findChangedAreas(const RenderList& list, const UnchangedLead::Plan& plan, bool eligible, int w,
                          int h);
    // Draws the list's batches that reach into `area` (all of them when not `partial`), on the kept pixels of
    // its lead or the clear colour.
    void drawPass(const RenderList& list, const UnchangedLead::Plan& plan, const SDL_Rect& viewport,
                  const SDL_Rect& area, bool spans, bool partial);
    // True when one of the batch's pictures will be stretched by SDL itself, not copied from a stretch made
    // ahead.
    bool stretchedBySdl(const RenderList& list, const Batch& b) const;
    void drawBatch(const RenderList& list, const Batch& b, const SDL_Rect& viewport, const SDL_Rect& area,
                   bool spans);
    void drawPictures(const RenderList& list, const Batch& b, SDL_Texture* tex, SDL_BlendMode mode,
                      const SDL_Rect& viewport, const SDL_Rect& area, bool spans);
    // True when the list's first drawing is an opaque picture covering the whole viewport.
    bool coversViewport(const RenderList& list, const SDL_Rect& viewport) const;
    // Fills a batch's outlines with exact edge coverage; false when it has to be drawn from its triangles.
    bool drawOutlines(const RenderList& list, const Batch& b, const SDL_Rect& viewport, const SDL_Rect& area);

    SDL_Renderer* renderer_;
    // SDL's software renderer fills triangles slowly; there untextured batches go through spanFiller_.
    bool software_ = false;
    SpanFiller spanFiller_;
    CoverageFiller coverageFiller_;
    TurnedPictures turnedPictures_;
    std::vector<int> contourCounts_;
    SDL_Surface* target_ = nullptr;
    Rgb clearColor_ = 0;
    bool clearPending_ = false;
    Uint32 blendedFormat_ = SDL_PIXELFORMAT_ABGR8888, opaqueFormat_ = SDL_PIXELFORMAT_ABGR8888;
    std::vector<std::uint8_t> converted_;
    ScaledCopies scaledCopies_;
    UnchangedLead lead_;
    ChangedArea changed_;
    bool drewInPart_ = false;
    // A frame was drawn on the screen since the last present().
    bool drawnSincePresent_ = false;
    std::vector<SDL_Rect> presentedRects_;
    std::vector<TextureSource*> uploaded_;
    int customEraseMode_ = 0;
    SlicedUploads sliced_;
};

} // namespace pf
