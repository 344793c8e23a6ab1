#pragma once
#include "platform/display/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

class TextureSource;

// Whoever draws textures (the SDL backend) learns here when a source goes away, so it can free its copy.
class TextureBackend {
  public:
    virtual ~TextureBackend() = default;
    virtual void release(TextureSource& source) = 0;
    // The source's pixels are here and will be drawn soon: upload them in slices when frames have time.
    virtual void prepare(TextureSource&) {}
    // True while a picture handed to prepare() is still going up and has not been dropped.
    virtual bool isPreparing(const TextureSource&) const { return false; }
};

// Pixels in memory (RGBA, 8 bits each, unpremultiplied) that a backend uploads when it first draws them,
// and again after a lost context. `density` is pixels per logical point: 2 for the high-resolution set.
class TextureSource {
  public:
    TextureSource(int pixelWidth, int pixelHeight, double density, std::vector<std::uint8_t> rgba);
    // A picture of known size that is not read yet: no memory and no decoding until someone asks for its
    // pixels (a backend drawing it), which its reloader then reads. Until a reloader is set it reads clear.
    static std::unique_ptr<TextureSource> notReadYet(int pixelWidth, int pixelHeight, double density);
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;
    virtual ~TextureSource();

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double density() const { return density_; }
    // Pixels that were let go after their upload are read back from where they came from first.
    const std::vector<std::uint8_t>& pixels() const {
        if (released_) reload();
        return rgba_;
    }
    std::vector<std::uint8_t>& mutablePixels() {
        if (released_) reload();
        version_ = nextVersion();
        return rgba_;
    }

    // Fills `rgba` with this picture's pixels again, from its file; false when they cannot be had.
    using Reloader = std::function<bool(std::vector<std::uint8_t>& rgba)>;
    // A picture that can be read again is let go once the backend holds its own copy of it: the pixels
    // come back when someone reads them or the backend needs them again after a lost context.
    void setReloader(Reloader reloader) { reloader_ = std::move(reloader); }
    // Called by the backend whenever it holds this version of the pixels; frees them if they can be read
    // again. Cheap when there is nothing to free.
    void onUploaded();
    // While held, onUploaded() keeps the pixels: whoever loaded the picture may still read them before
    // anything draws it (a background's edge colours). Letting go frees them if the backend holds them.
    void holdPixels(bool hold);
    bool hasPixelsInMemory() const { return !released_; }
    // Not read yet and never drawn, but readable: a picture whose pixels can be read ahead of need.
    bool awaitsReading() const { return released_ && reloader_ && !backendHandle && uploadedVersion == 0; }
    const Reloader& reloader() const { return reloader_; }
    // Takes pixels read ahead (by the reloader, elsewhere) with their opacity, and tells the backend to
    // prepare them; false, taking nothing, when they came too late (the picture was read meanwhile) or are
    // not of its size.
    bool takeReadAhead(std::vector<std::uint8_t>&& rgba, bool opaque);
    // Hands the pixels in memory to the backend to upload in slices before anything draws them; false
    // when there is no backend or nothing to hand over.
    bool uploadAhead();
    // Handed over by uploadAhead() or takeReadAhead() and not all up yet.
    bool isUploadingAhead() const;
    // Every pixel of `rgba` fully opaque (the test isOpaque() makes).
    static bool allOpaque(const std::vector<std::uint8_t>& rgba);
    // Frees pixels that can be read again and that no backend has ever taken: a picture that nothing
    // draws costs no memory until something does.
    void releaseIfUndrawn();
    // A generation of the pixels: new whenever they change, and never the same for two pictures, even
    // when one is made where another was freed. A drawn frame is taken for the last one only when each
    // of its pictures has the version it had then, so a text drawn anew at a reused address must not
    // pass for the old one. The backend re-uploads on a new version.
    std::uint64_t version() const { return version_; }
    void touch() { version_ = nextVersion(); }
    // Every pixel fully opaque (looked at once per version): such pictures need no blending.
    bool isOpaque() const;

    void* backendHandle = nullptr;
    // Painted by the backend from draw snapshots (RenderTexture) rather than uploaded from pixels.
    bool isRenderTarget = false;
    std::uint64_t uploadedVersion = 0;

    static void setBackend(TextureBackend* backend);

  private:
    struct NotReadYet {};
    TextureSource(NotReadYet, int pixelWidth, int pixelHeight, double density);

    int pixelWidth_;
    int pixelHeight_;
    double density_;
    void reload() const;
    // The next of the process's generations of pixels, counted from 1 (0 is "none").
    static std::uint64_t nextVersion();

    mutable std::vector<std::uint8_t> rgba_;
    Reloader reloader_;
    mutable bool released_ = false;
    std::uint64_t version_ = nextVersion();
    mutable std::uint64_t opaqueCheckedVersion_ = 0;
    mutable bool opaque_ = false;
    // Handed to the backend by takeReadAhead(): it must hear of this picture's end even without a texture.
    bool preparedAhead_ = false;
    bool pixelsHeld_ = false;
};

// A region of a source, measured in logical points; atlas sub-textures and whole pictures alike.
class Texture {
  public:
    Texture() = default;
    Texture(TextureSource* source, Rectangle pixelRegion);
    explicit Texture(TextureSource* source);

    TextureSource* source() const { return source_; }
    const Rectangle& pixelRegion() const { return region_; }
    double width() const { return width_; }
    double height() const { return height_; }
    // Texture coordinates (0..1) of the region's corners.
    double u0() const, v0() const, u1() const, v1() const;

  private:
    TextureSource* source_ = nullptr;
    Rectangle region_;
    double width_ = 0;
    double height_ = 0;
};

} // namespace pf
