#include "platform/assets/AssetManager.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserFiles.h"
#endif

#include <chrono>

#include "platform/assets/ImageDecoder.h"
#include "platform/assets/WorkerPool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace pf {

namespace {

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

} // namespace

std::vector<AssetManager*>& AssetManager::live() {
    static std::vector<AssetManager*> managers;
    return managers;
}

AssetManager::AssetManager() : readAhead_(WorkerPool::shared()) {
    ImageDecoder::prepareForThreads();
    live().push_back(this);
}

AssetManager::~AssetManager() {
    auto& all = live();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AssetManager::setScaleFactor(double density) {
    scaleFactor_ = density > 0 ? density : 1;
}

void AssetManager::setItemsPerStep(int count) {
    itemsPerStep_ = std::max(1, count);
}

std::string AssetManager::nameOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

void AssetManager::enqueueRaw(const std::string& path) {
    queue_.push_back({Kind::Raw, path, scaleFactor_});
}

void AssetManager::enqueueTexture(const std::string& path) {
    queue_.push_back({Kind::Texture, path, scaleFactor_});
}

void AssetManager::enqueueAtlas(const std::string& xmlPath) {
    queue_.push_back({Kind::Atlas, xmlPath, scaleFactor_});
}

void AssetManager::enqueueSound(const std::string& path) {
    queue_.push_back({Kind::Sound, path, scaleFactor_});
}

void AssetManager::enqueue(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp")
        enqueueTexture(path);
    else if (ext == ".mp3" || ext == ".ogg" || ext == ".wav")
        enqueueSound(path);
    else
        enqueueRaw(path);
}

void AssetManager::prefetchTexture(const std::string& path) {
    prefetch(Kind::Texture, path);
}
void AssetManager::prefetchAtlas(const std::string& xmlPath) {
    prefetch(Kind::Atlas, xmlPath);
}
void AssetManager::prefetchRaw(const std::string& path) {
    prefetch(Kind::Raw, path);
}
void AssetManager::prefetchSound(const std::string& path) {
    prefetch(Kind::Sound, path);
}

void AssetManager::prefetch(Kind kind, const std::string& path) {
#ifdef __EMSCRIPTEN__
    // A file the page fetches on demand starts coming now and is read when its batch reaches it.
    if (BrowserFiles::isComing(path)) return;
#endif
    const Item item{kind, path, scaleFactor_};
    const std::string key = prefetchKey(item);
    if (prefetched_.count(key) || isLoaded(item)) return;
    prefetched_.emplace(key, submit(item));
}

std::string AssetManager::prefetchKey(const Item& item) {
    return std::to_string(static_cast<int>(item.kind)) + ":" + std::to_string(item.density) + ":" + item.path;
}

bool AssetManager::isLoaded(const Item& item) const {
    // Images on screen point into the loaded pixels; a second load of the same name keeps them.
    if (item.kind == Kind::Texture) return textures_.count(nameOf(item.path)) != 0;
    if (item.kind == Kind::Atlas) return atlases_.count(nameOf(item.path)) != 0;
    return false;
}

AssetManager::Pending AssetManager::startLoading(const Item& item) {
    if (auto it = prefetched_.find(prefetchKey(item)); it != prefetched_.end()) {
        Pending claimed = std::move(it->second);
        prefetched_.erase(it);
        return claimed;
    }
    if (isLoaded(item)) {
        Prepared skipped;
        skipped.skipped = true;
        return ready(std::move(skipped));
    }
    return submit(item);
}

AssetManager::Pending AssetManager::ready(Prepared&& prepared) {
    std::promise<Prepared> done;
    done.set_value(std::move(prepared));
    return done.get_future();
}

AssetManager::Pending AssetManager::submit(const Item& item) {
    if (item.kind == Kind::Atlas) return submitAtlas(item);
    return WorkerPool::shared().submit([item] { return prepare(item); });
}

// The XML is read here, being small; each page is read and decoded on a worker of its own, and one more
// job puts the atlas together once they are done. The page jobs are handed in first, so the pool has
// started every one of them before the job that waits for them. A page read when drawn only has its size
// read from its file's header now.
AssetManager::Pending AssetManager::submitAtlas(const Item& item) {
    Prepared failed;
    std::string why;
    Bytes xmlBytes;
    if (!readFile(item.path, xmlBytes, why)) {
        failed.errorPath = item.path;
        failed.error = why;
        return ready(std::move(failed));
    }
    std::string xml(xmlBytes.begin(), xmlBytes.end());
    std::vector<TextureAtlas::PageFile> files = TextureAtlas::pageFilesOf(xml);
    if (files.empty()) files.push_back({nameOf(item.path) + ".png", false});
    std::vector<std::future<Page>> pages;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path =
            (std::filesystem::path(item.path).parent_path() / files[i].imagePath).string();
        const bool whenDrawn = i > 0 && files[i].readWhenDrawn;
        pages.push_back(WorkerPool::shared().submit([path, density = item.density, whenDrawn] {
            return whenDrawn ? pageToReadWhenDrawn(path, density) : readPage(path, density);
        }));
    }
    return WorkerPool::shared().submit([item, xml = std::move(xml), pages = std::move(pages)]() mutable {
        return assembleAtlas(item, xml, pages);
    });
}

AssetManager::Page AssetManager::readPage(const std::string& path, double density) {
    Page page;
    page.path = path;
    Bytes encoded;
    if (readFile(path, encoded, page.error))
        page.picture = ImageDecoder::decode(encoded, density, page.error);
    // Looked at here on the loading thread, so the first upload does not scan a whole page for it.
    if (page.picture) page.picture->isOpaque();
    return page;
}

AssetManager::Page AssetManager::pageToReadWhenDrawn(const std::string& path, double density) {
    Page page;
    page.path = path;
    Bytes head;
    int width = 0, height = 0;
    if (readFileHead(path, ImageDecoder::PNG_HEADER_BYTES, head, page.error) &&
        ImageDecoder::pngSize(head, width, height, page.error))
        page.picture = TextureSource::notReadYet(width, height, density);
    return page;
}

AssetManager::Prepared AssetManager::assembleAtlas(const Item& item, const std::string& xml,
                                                   std::vector<std::future<Page>>& pages) {
    Prepared out;
    std::unique_ptr<TextureAtlas> atlas;
    for (std::future<Page>& pending : pages) {
        Page page;
        try {
            page = pending.get();
        } catch (const std::exception& e) {
            page.error = e.what();
        }
        if (!page.picture) {
            if (out.error.empty()) {
                out.errorPath = page.path;
                out.error = page.error;
            }
            continue;
        }
        out.pagePaths.push_back(page.path);
        if (!atlas)
            atlas = std::make_unique<TextureAtlas>(std::move(page.picture));
        else
            atlas->addPage(std::move(page.picture));
    }
    if (!out.error.empty()) return out;
    std::string why;
    if (!atlas->parse(xml, why)) {
        out.errorPath = item.path;
        out.error = why;
        return out;
    }
    out.atlas = std::move(atlas);
    return out;
}

void AssetManager::loadQueue(ProgressCallback onProgress) {
    auto batch = std::make_unique<Batch>();
    batch->items = std::move(queue_);
    queue_.clear();
    for (const Item& item : batch->items) {
        batch->totalWeight += weightOf(item.kind);
#ifdef __EMSCRIPTEN__
        // A file the page fetches only when asked for starts coming now; it is read once it is here.
        if (BrowserFiles::isComing(item.path)) {
            batch->pending.emplace_back();
            continue;
        }
#endif
        batch->pending.push_back(startLoading(item));
    }
    batch->onProgress = std::move(onProgress);
    batches_.push_back(std::move(batch));
}

bool AssetManager::nextReady(double waitMs) {
    Batch* batch = batches_.front().get();
    if (batch->next >= batch->items.size()) return true;
    Pending& next = batch->pending[batch->next];
    if (!next.valid()) return true; // not started: advanceBatch starts it or waits for its file
    if (waitMs < 0) {
        next.wait();
        return true;
    }
    const auto wait = std::chrono::duration<double, std::milli>(std::max(0.0, waitMs));
    return next.wait_for(wait) == std::future_status::ready;
}

bool AssetManager::update() {
    if (batches_.empty() && settling_ >= 0 && ++settling_ >= SETTLE_FRAMES) {
        settling_ = -1;
        releaseUndrawn();
    }
    readAhead_.update([this](const PageReadAhead::Key& key) -> TextureSource* {
        auto it = atlases_.find(key.atlas);
        return it == atlases_.end() ? nullptr : it->second->page(key.page);
    });
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int step = 0; !batches_.empty(); ++step) {
        if (stepBudgetMs_ <= 0) {
            if (step >= itemsPerStep_) break;
            nextReady(-1);
        } else {
            const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (spent >= stepBudgetMs_ || !nextReady(stepBudgetMs_ - spent)) break;
        }
        if (!advanceBatch(true)) break;
    }
    return !batches_.empty();
}

// Files one finished file of the oldest batch, or finishes a batch that has none left. The batch leaves the
// list before its last report, so a callback that queues a new batch sees a consistent loader.
bool AssetManager::advanceBatch(bool mayWait) {
    Batch* batch = batches_.front().get();
    if (batch->next < batch->items.size()) {
        const size_t index = batch->next;
        // A file held back while the page fetched it is read now that it is here.
        if (!batch->pending[index].valid()) {
#ifdef __EMSCRIPTEN__
            if (mayWait && BrowserFiles::isComing(batch->items[index].path)) return false;
#else
            (void)mayWait;
#endif
            batch->pending[index] = startLoading(batch->items[index]);
        }
        batch->next++;
        if (file(batch->items[index], batch->pending[index].get()))
            batch->uploading.push_back(nameOf(batch->items[index].path));
        batch->doneWeight += weightOf(batch->items[index].kind);
    }
    if (batch->next < batch->items.size()) {
        if (batch->onProgress) batch->onProgress(double(batch->doneWeight) / batch->totalWeight);
        return true;
    }
    if (mayWait && batch->uploadWaits < MAX_UPLOAD_WAIT_UPDATES && isUploadingAhead(*batch)) {
        ++batch->uploadWaits;
        return false;
    }
    std::unique_ptr<Batch> finished = std::move(batches_.front());
    batches_.pop_front();
    // Exactly 1, never a sum that rounds to 0.999….
    if (finished->onProgress) finished->onProgress(1.0);
    for (const std::string& name : finished->uploading)
        if (auto it = textures_.find(name); it != textures_.end()) it->second->holdPixels(false);
    // Whatever was fetched ahead and is still unclaimed now has no batch that could ask for it.
    if (batches_.empty()) {
        prefetched_.clear();
        settling_ = 0;
    }
    return true;
}

void AssetManager::finishLoading() {
    while (!batches_.empty())
        advanceBatch(false);
}

void AssetManager::cancelLoading() {
    queue_.clear();
    for (const auto& batch : batches_)
        for (const std::string& name : batch->uploading)
            if (auto it = textures_.find(name); it != textures_.end()) it->second->holdPixels(false);
    // Dropping a pool's future does not wait: a file still being read is read into nothing.
    batches_.clear();
    prefetched_.clear();
}

bool AssetManager::readFile(const std::string& path, Bytes& out, std::string& why) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = "file not found";
        return false;
    }
    if (size > MAX_FILE_BYTES) {
        why = "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return false;
    }
    // One read into a buffer of the file's size: byte by byte through a stream iterator, a large picture
    // costs more to read than to decode.
    if (!readFileHead(path, static_cast<size_t>(size), out, why)) return false;
    if (out.size() != static_cast<size_t>(size)) {
        why = "read error";
        return false;
    }
    return true;
}

bool AssetManager::readFileHead(const std::string& path, size_t count, Bytes& out, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "file not found";
        return false;
    }
    // Checked again on what was opened, without blocking: the name may have been swapped for a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0) ::close(fd);
        why = "cannot be opened";
        return false;
    }
    out.resize(count);
    size_t got = 0;
    bool ok = true;
    while (got < count) {
        const ssize_t n = ::read(fd, out.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    if (!ok) why = "read error";
    return ok;
}

void AssetManager::fail(const std::string& path, const std::string& why) {
    AssetError error{path, "cannot load " + path + ": " + why};
    errors_.push_back(error);
    if (onError_)
        onError_(error);
    else
        std::cerr << "assets: " << error.message << '\n';
}

// On a worker: reads and decodes one item, touching nothing of the manager.
AssetManager::Prepared AssetManager::prepare(const Item& item) {
    Prepared out;
    auto failed = [&out](const std::string& path, const std::string& why) {
        out.errorPath = path;
        out.error = why;
    };
    std::string why;
    switch (item.kind) {
    case Kind::Raw:
    case Kind::Sound:
        if (!readFile(item.path, out.bytes, why)) failed(item.path, why);
        break;
    case Kind::Texture: {
        Bytes encoded;
        if (!readFile(item.path, encoded, why)) {
            failed(item.path, why);
            break;
        }
        out.picture = ImageDecoder::decode(encoded, item.density, why);
        if (!out.picture)
            failed(item.path, why);
        else
            out.picture->isOpaque(); // as for a page (readPage)
        break;
    }
    case Kind::Atlas:
        // Atlases go through submitAtlas(), page by page.
        break;
    }
    return out;
}

// On the game's thread, in queue order: keeps what a worker prepared, or reports why it could not.
bool AssetManager::isUploadingAhead(const Batch& batch) const {
    return std::any_of(batch.uploading.begin(), batch.uploading.end(), [this](const std::string& name) {
        auto it = textures_.find(name);
        return it != textures_.end() && it->second->isUploadingAhead();
    });
}

bool AssetManager::file(const Item& item, Prepared&& prepared) {
    if (prepared.skipped || isLoaded(item)) return false;
    if (!prepared.error.empty()) {
        fail(prepared.errorPath, prepared.error);
        return false;
    }
    bool uploadingAhead = false;
    const std::string name = nameOf(item.path);
    switch (item.kind) {
    // Assigning into the existing entry keeps pointers to it valid.
    case Kind::Raw:
        raw_[name] = std::move(prepared.bytes);
        break;
    case Kind::Sound:
        sounds_[name] = std::move(prepared.bytes);
        break;
    case Kind::Texture:
        prepared.picture->setReloader(reloaderOf(item.path));
        if (uploadBeforeUse_) {
            // Held until the batch has told its caller, who may read them (see advanceBatch).
            prepared.picture->holdPixels(true);
            uploadingAhead = prepared.picture->uploadAhead();
            if (!uploadingAhead) prepared.picture->holdPixels(false);
        }
        textures_[name] = std::move(prepared.picture);
        break;
    case Kind::Atlas:
        for (size_t i = 0; i < prepared.atlas->pageCount(); ++i)
            prepared.atlas->page(i)->setReloader(reloaderOf(prepared.pagePaths[i]));
        atlases_[name] = std::move(prepared.atlas);
        break;
    }
    return uploadingAhead;
}

// Loaded pictures are let go once uploaded; they are read again from their file when needed.
TextureSource::Reloader AssetManager::reloaderOf(const std::string& path) {
    return [path](std::vector<std::uint8_t>& rgba) {
        Bytes encoded;
        std::string why;
        if (!readFile(path, encoded, why)) return false;
        std::unique_ptr<TextureSource> again = ImageDecoder::decode(encoded, 1, why);
        if (!again) return false;
        rgba = std::move(again->mutablePixels());
        return true;
    };
}

const AssetManager::Bytes* AssetManager::getRaw(const std::string& name) const {
    auto it = raw_.find(name);
    return it == raw_.end() ? nullptr : &it->second;
}

std::string AssetManager::getRawText(const std::string& name) const {
    const Bytes* bytes = getRaw(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::vector<std::string> AssetManager::getRawNames() const {
    std::vector<std::string> out;
    for (const auto& entry : raw_)
        out.push_back(entry.first);
    return out;
}

Texture AssetManager::getTexture(const std::string& name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return Texture(it->second.get());
    for (const auto& [atlasName, atlas] : atlases_)
        if (atlas->has(name)) return atlas->getTexture(name);
    return Texture();
}

std::vector<Texture> AssetManager::getTextures(const std::string& prefix) const {
    std::map<std::string, Texture> byName;
    for (const auto& [atlasName, atlas] : atlases_)
        for (const std::string& name : atlas->getNames(prefix))
            byName.emplace(name, atlas->getTexture(name));
    // A loose texture shadows an atlas region of the same name, as in getTexture().
    for (const auto& [name, source] : textures_)
        if (name.starts_with(prefix)) byName[name] = Texture(source.get());
    std::vector<Texture> out;
    out.reserve(byName.size());
    for (const auto& entry : byName)
        out.push_back(entry.second);
    return out;
}

TextureSource* AssetManager::getTextureSource(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

const TextureAtlas* AssetManager::getTextureAtlas(const std::string& name) const {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second.get();
}

bool AssetManager::addTexture(const std::string& name, std::unique_ptr<TextureSource> source) {
    if (!source || textures_.count(name)) return false;
    textures_[name] = std::move(source);
    return true;
}

const AssetManager::Bytes* AssetManager::getSound(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

void AssetManager::removeTexture(const std::string& name) {
    textures_.erase(name);
}
void AssetManager::removeTextureAtlas(const std::string& name) {
    atlases_.erase(name);
}
void AssetManager::removeRaw(const std::string& name) {
    raw_.erase(name);
}
void AssetManager::removeSound(const std::string& name) {
    sounds_.erase(name);
}

void AssetManager::purge() {
    raw_.clear();
    textures_.clear();
    atlases_.clear();
    sounds_.clear();
}

void AssetManager::releaseUndrawn() {
    for (auto& entry : textures_)
        entry.second->releaseIfUndrawn();
    for (auto& entry : atlases_)
        for (size_t i = 0; i < entry.second->pageCount(); ++i)
            entry.second->page(i)->releaseIfUndrawn();
}

void AssetManager::restoreTextures() {
    // A new version makes the backend upload them again, reading back from its file what it let go.
    for (auto& entry : textures_)
        entry.second->touch();
    for (auto& entry : atlases_)
        for (size_t i = 0; i < entry.second->pageCount(); ++i)
            entry.second->page(i)->touch();
    dispatchEventWith(Event::TEXTURES_RESTORED);
}

void AssetManager::readAheadLaterPages() {
    for (const auto& [name, atlas] : atlases_)
        for (size_t i = 0; i < atlas->pageCount(); ++i)
            readAhead_.read({name, i}, *atlas->page(i));
}

void AssetManager::updateAll() {
    // A copy: an update may create or destroy a manager through its callbacks.
    std::vector<AssetManager*> managers = live();
    for (AssetManager* m : managers)
        if (std::find(live().begin(), live().end(), m) != live().end()) m->update();
}

void AssetManager::restoreAllTextures() {
    std::vector<AssetManager*> managers = live();
    for (AssetManager* m : managers)
        if (std::find(live().begin(), live().end(), m) != live().end()) m->restoreTextures();
}

} // namespace pf
