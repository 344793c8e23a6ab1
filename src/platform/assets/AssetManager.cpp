#include "platform/assets/AssetManager.h"

#include <chrono>

#include "platform/assets/ImageDecoder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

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

AssetManager::AssetManager() {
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

void AssetManager::loadQueue(ProgressCallback onProgress) {
    auto batch = std::make_unique<Batch>();
    batch->items = std::move(queue_);
    queue_.clear();
    for (const Item& item : batch->items)
        batch->totalWeight += weightOf(item.kind);
    batch->onProgress = std::move(onProgress);
    batches_.push_back(std::move(batch));
}

bool AssetManager::update() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int step = 0; !batches_.empty(); ++step) {
        if (step >= itemsPerStep_) {
            const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (stepBudgetMs_ <= 0 || spent >= stepBudgetMs_) break;
        }
        advanceBatch();
    }
    return !batches_.empty();
}

// Loads one file of the oldest batch, or finishes a batch that has none left. The batch leaves the list
// before its last report, so a callback that queues a new batch sees a consistent loader.
void AssetManager::advanceBatch() {
    Batch* batch = batches_.front().get();
    if (batch->next < batch->items.size()) {
        const Item item = batch->items[batch->next++];
        load(item);
        batch->doneWeight += weightOf(item.kind);
    }
    if (batch->next < batch->items.size()) {
        if (batch->onProgress) batch->onProgress(double(batch->doneWeight) / batch->totalWeight);
        return;
    }
    std::unique_ptr<Batch> finished = std::move(batches_.front());
    batches_.pop_front();
    // Exactly 1, never a sum that rounds to 0.999….
    if (finished->onProgress) finished->onProgress(1.0);
}

void AssetManager::finishLoading() {
    while (!batches_.empty())
        advanceBatch();
}

void AssetManager::cancelLoading() {
    queue_.clear();
    batches_.clear();
}

bool AssetManager::readFile(const std::string& path, Bytes& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        fail(path, "file not found");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(path, "cannot be opened");
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        fail(path, "read error");
        return false;
    }
    return true;
}

void AssetManager::fail(const std::string& path, const std::string& why) {
    AssetError error{path, "cannot load " + path + ": " + why};
    errors_.push_back(error);
    if (onError_)
        onError_(error);
    else
        std::cerr << "assets: " << error.message << '\n';
}

void AssetManager::load(const Item& item) {
    switch (item.kind) {
    case Kind::Raw: {
        Bytes bytes;
        // Assigning into the existing entry keeps pointers to it valid.
        if (readFile(item.path, bytes)) raw_[nameOf(item.path)] = std::move(bytes);
        break;
    }
    case Kind::Sound: {
        Bytes bytes;
        if (readFile(item.path, bytes)) sounds_[nameOf(item.path)] = std::move(bytes);
        break;
    }
    case Kind::Texture:
        loadTextureFile(item);
        break;
    case Kind::Atlas:
        loadAtlasFile(item);
        break;
    }
}

void AssetManager::loadTextureFile(const Item& item) {
    const std::string name = nameOf(item.path);
    // Images on screen point into the loaded pixels; a second load of the same name keeps them.
    if (textures_.count(name)) return;
    Bytes bytes;
    if (!readFile(item.path, bytes)) return;
    std::string why;
    auto source = ImageDecoder::decode(bytes, item.density, why);
    if (!source) {
        fail(item.path, why);
        return;
    }
    textures_[name] = std::move(source);
}

void AssetManager::loadAtlasFile(const Item& item) {
    const std::string name = nameOf(item.path);
    if (atlases_.count(name)) return;
    Bytes xmlBytes;
    if (!readFile(item.path, xmlBytes)) return;
    const std::string xml(xmlBytes.begin(), xmlBytes.end());
    std::string imageFile = TextureAtlas::imagePathOf(xml);
    if (imageFile.empty()) imageFile = name + ".png";
    const std::string imagePath = (std::filesystem::path(item.path).parent_path() / imageFile).string();
    Bytes pixels;
    if (!readFile(imagePath, pixels)) return;
    std::string why;
    auto source = ImageDecoder::decode(pixels, item.density, why);
    if (!source) {
        fail(imagePath, why);
        return;
    }
    auto atlas = std::make_unique<TextureAtlas>(std::move(source));
    if (!atlas->parse(xml, why)) {
        fail(item.path, why);
        return;
    }
    atlases_[name] = std::move(atlas);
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

void AssetManager::restoreTextures() {
    // The pixels never left memory; a new version makes the backend upload them again.
    for (auto& entry : textures_)
        entry.second->touch();
    for (auto& entry : atlases_)
        entry.second->source()->touch();
    dispatchEventWith(Event::TEXTURES_RESTORED);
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
