/*
 * Holds a picture's RGBA pixels for a backend to upload, and maps regions of it to logical points
 * and texture coordinates. With a reloader set, pixels may come and go: onUploaded() and
 * releaseIfUndrawn() free them, and pixels() brings them back through reload(). The version number
 * ties this together, telling whether the backend's copy and the remembered opacity are still
 * current.
 */
#include "platform/display/Texture.h"

#include <atomic>

namespace pf {

namespace {
TextureBackend* g_backend = nullptr;
}

// The pointer is shared by all sources and not owned here; while none is set, sources are
// destroyed without a release() call.
void TextureSource::setBackend(TextureBackend* backend) {
    g_backend = backend;
}

std::uint64_t TextureSource::nextVersion() {
    // Pictures are made on the game's thread and on asset loaders' threads alike.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

TextureSource::TextureSource(int pixelWidth, int pixelHeight, double density, std::vector<std::uint8_t> rgba)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), density_(density > 0 ? density : 1),
      rgba_(std::move(rgba)) {
    // A buffer of another length is cut or padded with clear pixels, so it holds exactly four
    // bytes per pixel.
    rgba_.resize(static_cast<size_t>(pixelWidth_) * pixelHeight_ * 4, 0);
}

TextureSource::TextureSource(NotReadYet, int pixelWidth, int pixelHeight, double density)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), density_(density > 0 ? density : 1),
      released_(true) {}

std::unique_ptr<TextureSource> TextureSource::notReadYet(int pixelWidth, int pixelHeight, double density) {
    return std::unique_ptr<TextureSource>(new TextureSource(NotReadYet{}, pixelWidth, pixelHeight, density));
}

TextureSource::~TextureSource() {
    // A picture handed to the backend to upload ahead may be queued there without a texture yet.
    if (g_backend && (backendHandle || preparedAhead_)) g_backend->release(*this);
}

void TextureSource::onUploaded() {
    if (!reloader_ || released_ || rgba_.empty() || pixelsHeld_) return;
    // Looked at while the pixels are here, so drawing never reads them back for it.
    isOpaque();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(rgba_);
    released_ = true;
}

void TextureSource::holdPixels(bool hold) {
    pixelsHeld_ = hold;
    // Does now what onUploaded() skipped while the pixels were held, but only if the backend's
    // copy is of the current version.
    if (!hold && backendHandle && uploadedVersion == version_) onUploaded();
}

void TextureSource::releaseIfUndrawn() {
    if (!reloader_ || released_ || backendHandle || uploadedVersion != 0) return;
    std::vector<std::uint8_t>().swap(rgba_);
    released_ = true;
}

void TextureSource::reload() const {
    // Stays false even when reading fails, so the file is not tried again on each read.
    released_ = false;
    const size_t size = static_cast<size_t>(pixelWidth_) * pixelHeight_ * 4;
    // A file gone since is drawn clear rather than with whatever memory held.
    if (!reloader_ || !reloader_(rgba_) || rgba_.size() != size) rgba_.assign(size, 0);
}

bool TextureSource::allOpaque(const std::vector<std::uint8_t>& rgba) {
    bool opaque = !rgba.empty();
    for (size_t i = 3; i < rgba.size() && opaque; i += 4)
        opaque = rgba[i] == 255;
    return opaque;
}

bool TextureSource::isOpaque() const {
    if (opaqueCheckedVersion_ != version_) {
        opaqueCheckedVersion_ = version_;
        opaque_ = allOpaque(pixels());
    }
    return opaque_;
}

bool TextureSource::takeReadAhead(std::vector<std::uint8_t>&& rgba, bool opaque) {
    // Nothing is moved until this test passes, so on false the caller still has its pixels.
    if (!released_ || rgba.size() != static_cast<size_t>(pixelWidth_) * pixelHeight_ * 4) return false;
    rgba_ = std::move(rgba);
    released_ = false;
    opaque_ = opaque;
    opaqueCheckedVersion_ = version_;
    uploadAhead();
    return true;
}

bool TextureSource::uploadAhead() {
    if (!g_backend || released_ || rgba_.empty()) return false;
    preparedAhead_ = true;
    g_backend->prepare(*this);
    return true;
}

bool TextureSource::isUploadingAhead() const {
    return g_backend && preparedAhead_ && uploadedVersion != version_ && g_backend->isPreparing(*this);
}

Texture::Texture(TextureSource* source, Rectangle pixelRegion) : source_(source), region_(pixelRegion) {
    double density = source ? source->density() : 1;
    // A region 128 pixels wide at density 2 is 64 points wide.
    width_ = region_.width / density;
    height_ = region_.height / density;
}

Texture::Texture(TextureSource* source)
    : Texture(source, Rectangle{0, 0, source ? double(source->pixelWidth()) : 0.0,
                                source ? double(source->pixelHeight()) : 0.0}) {}

// Both values are in pixels, so density plays no part: x 64 in a source 256 wide gives 0.25.
double Texture::u0() const {
    return source_ ? region_.x / source_->pixelWidth() : 0;
}
double Texture::v0() const {
    return source_ ? region_.y / source_->pixelHeight() : 0;
}
double Texture::u1() const {
    return source_ ? region_.right() / source_->pixelWidth() : 1;
}
double Texture::v1() const {
    return source_ ? region_.bottom() / source_->pixelHeight() : 1;
}

} // namespace pf
