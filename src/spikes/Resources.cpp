/*
 * Turns the names the game uses into paths under one root directory, passes those paths to a
 * single shared asset loader and hands the results back as textures, images, texts or sound paths.
 * Everything kept between calls sits in one state() object, so the root and the resolution must be
 * settled before a path is built. prefetchCommonAssets() may run first to start the work early.
 * loadIntro() and loadCommonAssets() then ask for the same files, and loadTexts() needs the string
 * tables that the second loading stage brings in.
 */
#include "spikes/Resources.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/FontRegistry.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/assets/WorkerPool.h"
#include "spikes/Sounds.h"
#include "spikes/TextTables.h"
#include "spikes/parser/ConfigParser.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <iostream>
#include <set>

namespace {

constexpr const char* HD_DIR = "hd/";
constexpr const char* SD_DIR = "sd/";
constexpr const char* THEMES_DIR = "themes/";
constexpr const char* SOUNDS_FOLDER = "sounds";
constexpr const char* FONTS_LIST = "fonts/fonts.txt";
constexpr const char* INTRO_FILE = "intro.png";
constexpr const char* STRINGS_PREFIX = "strings_";
constexpr double HD_DENSITY = 2;
constexpr double SD_DENSITY = 1;

// The start image being decoded on a worker while the window opens.
struct PendingIntro {
    struct Result {
        std::unique_ptr<pf::TextureSource> picture;
        std::string error;
    };
    std::string path;
    std::future<Result> picture;
};

// The root, the start image and the error lists outlive single calls here. An empty path in
// introPending means that no decoding was started or that its result has already been collected.
struct State {
    std::string root = "res";
    std::vector<std::string> loadErrors;
    // While the start-up load runs, an unreadable file other than a sound or a string table is fatal.
    bool startupLoading = false;
    std::unique_ptr<pf::TextureSource> intro;
    PendingIntro introPending;
    std::set<std::string> reportedMissing;
};

// Built on first use, so it exists however early another part asks for a path. The intro worker
// does not go through it but gets its inputs by value.
State& state() {
    static State s;
    return s;
}

// The relative part must not start with a slash: std::filesystem would then drop the root and take
// that part as the whole path. A trailing separator on the root makes no difference.
std::string joinRoot(const std::string& relative) {
    return (std::filesystem::path(state().root) / relative).string();
}

// Pixels per logical point for the current set. With HD on and an ASSET_SCALE of 1.5 this gives 2
// * 1.5 = 3. It is handed to the loader before files are queued or prefetched.
double textureDensity() {
    return (Constants::HD ? HD_DENSITY : SD_DENSITY) * Constants::ASSET_SCALE;
}

// Without sounds the game is silent and without one table that language reads English; without
// anything else it cannot be played.
bool isOptional(const std::string& path) {
    // Judged by the path alone: the direct parent folder must be "sounds", or the file name must
    // begin with "strings_". A sound in a deeper subfolder would therefore count as required.
    const std::filesystem::path p(path);
    return p.parent_path().filename() == SOUNDS_FOLDER || p.filename().string().starts_with(STRINGS_PREFIX);
}

// The flag, not the file, decides first: the same unreadable background stops the start-up load,
// but is merely logged when loadTheme() asks for it later.
void onAssetError(const pf::AssetError& error) {
    if (state().startupLoading && !isOptional(error.path))
        state().loadErrors.push_back(error.message);
    else
        std::cerr << "assets: " << error.message << '\n';
}

pf::AssetManager& createAssets() {
    static pf::AssetManager manager;
    manager.setErrorCallback(onAssetError);
    return manager;
}

// insert() reports true just the first time a pair goes in, so a picture asked for in each frame
// is logged once and not sixty times a second. reset() empties the set and lets the line appear
// again.
void reportMissing(const std::string& atlas, const std::string& name) {
    if (state().reportedMissing.insert(atlas + "/" + name).second)
        std::cerr << "assets: no texture \"" << name << "\"" << (atlas.empty() ? "" : " in \"" + atlas + "\"")
                  << '\n';
}

// Holds its pixels before the image part exists and frees them only after it is gone.
struct PixelHolder {
    std::unique_ptr<pf::TextureSource> pixels;
};

// The order of the two bases matters: C++ builds them as listed and destroys them in reverse. With
// pf::Image first, its constructor would read `pixels` before that member exists.
class OwningImage : private PixelHolder, public pf::Image {
  public:
    OwningImage(std::unique_ptr<pf::TextureSource> source, double scale)
        : PixelHolder{std::move(source)}, pf::Image(pf::Texture(pixels.get())) {
        // The frame size is the texture's size divided by `scale`: a width of 480 with scale 2 is
        // drawn 240 wide. Callers pass a positive scale, since zero would divide by zero.
        setFrameSize(texture().width() / scale, texture().height() / scale);
    }
};

// A new kind needs a case in both switches, in queueCommonAssets() and in prefetchCommonAssets();
// neither has a default branch.
enum class AssetKind { Raw, Atlas, Texture, Sound };
struct CommonAsset {
    AssetKind kind;
    std::string path;
};

// The second stage of the start-up load, in loading order.
std::vector<CommonAsset> commonAssets(const Resources::ThemeRef& start) {
    // Loading and prefetching both take their paths from this list, so a file read ahead is later
    // asked for under exactly the same path. Without a start theme the list simply has no
    // background entry. Theme 3 in HD becomes "hd/themes/3.png" under the root.
    std::vector<CommonAsset> files;
    for (const auto& file : TextTables::LANGUAGE_FILES)
        files.push_back({AssetKind::Raw, joinRoot(std::string(file.asset) + ".txt")});
    files.push_back({AssetKind::Atlas, joinRoot(Resources::getResolutionDir() + Resources::ATLAS + ".xml")});
    if (start.id != Resources::NO_THEME)
        files.push_back({AssetKind::Texture, joinRoot(Resources::getResolutionDir() + THEMES_DIR +
                                                      std::to_string(start.id) + ".png")});
    for (const std::string& id : Resources::getEffectIds())
        files.push_back({AssetKind::Sound, Resources::getSoundFile(id)});
    return files;
}

// Runs when the first stage has finished, because getStartTheme() reads the configuration text
// that stage loaded.
void queueCommonAssets() {
    pf::AssetManager& assets = Resources::assets();
    for (const CommonAsset& file : commonAssets(Resources::getStartTheme())) {
        switch (file.kind) {
        case AssetKind::Raw:
            assets.enqueueRaw(file.path);
            break;
        case AssetKind::Atlas:
            assets.enqueueAtlas(file.path);
            break;
        case AssetKind::Texture:
            assets.enqueueTexture(file.path);
            break;
        case AssetKind::Sound:
            assets.enqueueSound(file.path);
            break;
        }
    }
}

std::string configPath() {
    return joinRoot(std::string(Resources::CONFIG) + ".xml");
}

std::string introPath() {
    return joinRoot(Resources::getResolutionDir() + INTRO_FILE);
}

// The start image covers the stage whatever its pixel size, so a soft picture can ship smaller than its
// set's density and be drawn scaled up; `fallback` serves a picture whose size its header does not tell.
double introDensityOf(const std::vector<std::uint8_t>& bytes, double fallback) {
    // The density makes the picture's width match the stage. With a WIDTH of 400 and an
    // ASSET_SCALE of 1, a picture 600 pixels wide gets 600 * 1 / 400 = 1.5, whichever set it came
    // from.
    int width = 0, height = 0;
    std::string notPng;
    if (!pf::ImageDecoder::pngSize(bytes, width, height, notPng)) return fallback;
    return double(width) * Constants::ASSET_SCALE / Constants::WIDTH;
}

// Serves the worker, the direct load and the reloader alike, so it works from its arguments and
// leaves state() alone. nullptr means failure, with the reason in `error`.
std::unique_ptr<pf::TextureSource> decodeIntro(const std::string& path, double density, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!pf::AssetManager::readFile(path, bytes, error)) return nullptr;
    return pf::ImageDecoder::decode(bytes, introDensityOf(bytes, density), error);
}

// The start background named by a configuration text and the profile; NO_THEME without levels.
Resources::ThemeRef startThemeOf(const std::vector<LevelTemplate>* levels) {
    // A default ThemeRef is level 0 with NO_THEME, which the callers treat as "no background to
    // load".
    if (!levels || levels->empty()) return {};
    const GlobalProfile& profile = GlobalProfile::getInstance();
    const int lastLevel = profile.getLastLevel();
    // The last level played shows its own background from the start, so nothing flashes when the
    // controller selects it: its last theme, or else its first. Only without a known last level does the
    // first level's first theme stand in.
    const LevelTemplate* shown = &levels->front();
    for (const LevelTemplate& level : *levels) {
        // The sign is tested before the cast, because -1 as unsigned would become a huge id
        // instead of "no last level".
        if (lastLevel < 0 || level.getId() != unsigned(lastLevel)) continue;
        const int lastTheme = profile.getLastTheme(level.getId());
        const auto& themes = level.getStuffThemes();
        // Say the profile remembers level 4 and theme 7. If level 4 lists 2 and 7, the answer is
        // {4, 7}. If it lists 2 and 5, the search fails, `shown` moves to level 4 and the answer
        // is {4, 2}. A remembered level that the configuration lacks leaves `shown` at the first
        // level.
        if (lastTheme >= 0 && std::find(themes.begin(), themes.end(), unsigned(lastTheme)) != themes.end())
            return {lastLevel, lastTheme};
        shown = &level;
        break;
    }
    // The level id is still reported when that level has no themes, so `id` is the field to test,
    // not `level`.
    if (shown->getStuffThemes().empty()) return {int(shown->getId()), Resources::NO_THEME};
    return {int(shown->getId()), int(shown->getStuffThemes().front())};
}

// Parses into its own ConfigParser, so the shared one stays unloaded and getStartTheme() keeps
// reading the text until the real parse. Empty or malformed text gives NO_THEME without a message.
Resources::ThemeRef startThemeOfText(const std::string& xml) {
    ConfigParser local;
    std::string error;
    if (xml.empty() || !local.parse(xml, ConfigParser::FILE_NAME, error)) return {};
    return startThemeOf(&local.getLevels());
}

} // namespace

void Resources::setRoot(const std::string& path) {
    state().root = path;
}

const std::string& Resources::getRoot() {
    return state().root;
}

std::string Resources::getResolutionDir() {
    return Constants::HD ? HD_DIR : SD_DIR;
}

pf::AssetManager& Resources::assets() {
    static pf::AssetManager& manager = createAssets();
    return manager;
}

void Resources::loadCommonAssets(ProgressCallback callback) {
    pf::AssetManager& manager = assets();
    manager.setScaleFactor(textureDensity());
    state().loadErrors.clear();
    // Raised before the configuration is queued, so a failure in the first stage already counts as
    // a start-up error. Both lambdas hold their own copy of `callback`, as they may run after this
    // function has returned.
    state().startupLoading = true;
    manager.enqueueRaw(configPath());
    // The first stage is not reported: the second needs the configuration to name its background.
    manager.loadQueue([callback](double ratio) {
        if (ratio < 1) return;
        queueCommonAssets();
        assets().loadQueue([callback](double ratio2) {
            // Lowered before the callback runs, so whatever the callback starts at ratio 1 has its
            // failures logged and not added to the start-up errors.
            if (ratio2 >= 1) state().startupLoading = false;
            if (callback) callback(ratio2);
        });
    });
}

const std::vector<std::string>& Resources::getLoadErrors() {
    return state().loadErrors;
}

Resources::ThemeRef Resources::getStartTheme() {
    // The shared parser is filled only at the end of loading; before that the loaded text is read here.
    if (ConfigParser::getInstance().isLoaded()) return startThemeOf(&ConfigParser::getInstance().getLevels());
    return startThemeOfText(getConfig());
}

void Resources::prefetchCommonAssets() {
    pf::AssetManager& manager = assets();
    manager.setScaleFactor(textureDensity());
    const std::string intro = introPath();
    // A second call for the same resolution starts no second decoding. After a change of
    // resolution the path differs, and the new job takes the place of the old one.
    if (!state().intro && state().introPending.path != intro) {
        const double density = textureDensity();
        state().introPending.path = intro;
        state().introPending.picture = pf::WorkerPool::shared().submit([intro, density] {
            PendingIntro::Result result;
            result.picture = decodeIntro(intro, density, result.error);
            return result;
        });
    }
    manager.prefetchRaw(configPath());
    // The background to fetch is named by the configuration, which is small enough to read right here.
    std::vector<std::uint8_t> xml;
    std::string why;
    // Read on the calling thread, because the list below depends on it. If that fails, `why` is
    // dropped and the rest is fetched without a background; loadCommonAssets() asks for the same
    // file again.
    const ThemeRef start = pf::AssetManager::readFile(configPath(), xml, why)
                               ? startThemeOfText(std::string(xml.begin(), xml.end()))
                               : ThemeRef{};
    for (const CommonAsset& file : commonAssets(start)) {
        switch (file.kind) {
        case AssetKind::Raw:
            manager.prefetchRaw(file.path);
            break;
        case AssetKind::Atlas:
            manager.prefetchAtlas(file.path);
            break;
        case AssetKind::Texture:
            manager.prefetchTexture(file.path);
            break;
        case AssetKind::Sound:
            manager.prefetchSound(file.path);
            break;
        }
    }
}

void Resources::loadTheme(int level, int id, ThemeCallback callback, ThemeCallback onFailure) {
    pf::AssetManager& manager = assets();
    manager.setScaleFactor(textureDensity());
    manager.enqueueTexture(joinRoot(getResolutionDir() + THEMES_DIR + std::to_string(id) + ".png"));
    manager.loadQueue([level, id, callback, onFailure](double ratio) {
        if (ratio < 1) return;
        // The ratio says that the queue is done, not that the file was readable, so success is
        // judged by whether the texture is there. "12.png" is looked up as "12".
        if (assets().hasTexture(std::to_string(id))) {
            if (callback) callback(level, id);
        } else if (onFailure) {
            onFailure(level, id);
        }
    });
}

void Resources::disposeTheme(int id) {
    assets().removeTexture(std::to_string(id));
}

void Resources::readAheadLaterPictures() {
    assets().readAheadLaterPages();
}

std::string Resources::getConfig() {
    return assets().getRawText(CONFIG);
}

pf::Texture Resources::getTexture(const std::string& atlas, const std::string& name) {
    // Both branches answer a missing name with a texture that has no source, so callers get a
    // value they can test instead of an exception.
    if (atlas.empty()) {
        pf::Texture texture = assets().getTexture(name);
        if (!texture.source()) reportMissing(atlas, name);
        return texture;
    }
    const pf::TextureAtlas* found = assets().getTextureAtlas(atlas);
    if (!found || !found->has(name)) {
        reportMissing(atlas, name);
        return pf::Texture();
    }
    return found->getTexture(name);
}

// A missing atlas gives an empty list and, unlike in getTexture(), no log line. Check for
// emptiness before taking a first frame.
std::vector<pf::Texture> Resources::getTextures(const std::string& atlas, const std::string& prefix) {
    if (atlas.empty()) return assets().getTextures(prefix);
    const pf::TextureAtlas* found = assets().getTextureAtlas(atlas);
    return found ? found->getTextures(prefix) : std::vector<pf::Texture>();
}

// The result is not null even for a missing name: the image then carries an empty texture. Use
// hasImage() to find out beforehand without a log line.
std::unique_ptr<pf::Image> Resources::getImage(const std::string& atlas, const std::string& name) {
    return std::make_unique<pf::Image>(getTexture(atlas, name));
}

// Adding 0.5 and taking the floor turns 2.5 into 3 and -2.5 into -2, where std::round would give
// -3.
std::unique_ptr<pf::Image> Resources::getPlacedImage(const std::string& atlas, const std::string& name,
                                                     double x, double y) {
    auto image = getImage(atlas, name);
    // Halves go up, as everywhere in the game's rounding.
    image->setPosition(std::floor(x + 0.5), std::floor(y + 0.5));
    return image;
}

bool Resources::hasImage(const std::string& atlas, const std::string& name) {
    if (atlas.empty()) return assets().hasTexture(name);
    const pf::TextureAtlas* found = assets().getTextureAtlas(atlas);
    return found && found->has(name);
}

bool Resources::hasBallPicture(unsigned id) {
    return hasImage(ATLAS, "balls/" + std::to_string(id));
}

// A scale of zero or below is replaced by 1, which keeps the division in OwningImage defined.
std::unique_ptr<pf::Image> Resources::getImageFromBD(const pf::TextureSource& bitmap, double scale) {
    auto copy = std::make_unique<pf::TextureSource>(bitmap.pixelWidth(), bitmap.pixelHeight(),
                                                    bitmap.density(), bitmap.pixels());
    return std::make_unique<OwningImage>(std::move(copy), scale > 0 ? scale : 1);
}

bool Resources::loadIntro() {
    const std::string path = introPath();
    std::string error;
    std::unique_ptr<pf::TextureSource> source;
    PendingIntro& pending = state().introPending;
    // A prefetched picture is used only if it was started for the current path; one decoded for
    // the other resolution is dropped and the file is read here instead.
    if (pending.path == path && pending.picture.valid()) {
        // get() waits for the worker if it is still decoding, and leaves the future invalid.
        // Clearing `pending` below also forgets the path, so a later prefetch can start afresh.
        PendingIntro::Result result = pending.picture.get();
        source = std::move(result.picture);
        error = result.error;
    } else {
        source = decodeIntro(path, textureDensity(), error);
    }
    pending = PendingIntro{};
    if (!source) {
        std::cerr << "assets: cannot load " << path << ": " << error << '\n';
        return false;
    }
    // Once the window has it as a texture its pixels can go; a lost graphics context reads the file again.
    const double density = source->density();
    source->setReloader([path, density](std::vector<std::uint8_t>& rgba) {
        std::string why;
        std::unique_ptr<pf::TextureSource> again = decodeIntro(path, density, why);
        if (!again) return false;
        rgba = std::move(again->mutablePixels());
        return true;
    });
    state().intro = std::move(source);
    return true;
}

// The pointer is borrowed. It ends with disposeIntro(), reset() or the next successful
// loadIntro(); after takeIntroAsImage() the picture lives as long as the image that took it.
pf::TextureSource* Resources::getIntro() {
    return state().intro.get();
}

void Resources::disposeIntro() {
    state().intro.reset();
}

std::unique_ptr<pf::Image> Resources::takeIntroAsImage(double scale) {
    if (!state().intro) return nullptr;
    // Moving the pointer empties the stored one, so a second call returns nullptr.
    return std::make_unique<OwningImage>(std::move(state().intro), scale > 0 ? scale : 1);
}

// Font problems are logged and do not join getLoadErrors(); the caller has just the count to judge
// by.
int Resources::registerFonts() {
    std::vector<std::string> errors;
    const int count = pf::FontRegistry::registerList(joinRoot(FONTS_LIST), errors);
    for (const std::string& error : errors)
        std::cerr << "fonts: " << error << '\n';
    return count;
}

void Resources::loadTexts() {
    // A table that was not loaded is answered with nullopt, which keeps it distinct from a loaded
    // but empty file.
    TextTables::loadTexts([](const std::string& name) -> std::optional<std::string> {
        if (!assets().getRaw(name)) return std::nullopt;
        return assets().getRawText(name);
    });
}

std::string Resources::getText(const std::string& key) {
    return TextTables::getText(key);
}

std::string Resources::leadingZero(long long n) {
    return TextTables::leadingZero(n);
}

std::string Resources::secToString(long long secs) {
    return TextTables::secToString(secs);
}

const std::vector<std::string>& Resources::getSoundIds() {
    return Sounds::getSoundIds();
}

const std::vector<std::string>& Resources::getEffectIds() {
    // Filtered once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. The order is that of Sounds::getSoundInfos().
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> effects;
        for (const SoundInfo& info : Sounds::getSoundInfos())
            if (!info.music) effects.push_back(info.id);
        return effects;
    }();
    return ids;
}

std::string Resources::getSoundFile(const std::string& id) {
    return joinRoot(Sounds::getFile(id));
}

// The root is kept, so a test that changed it must set it back itself. startupLoading is lowered
// by hand, since a load cancelled midway may not reach the ratio that lowers it.
void Resources::reset() {
    assets().cancelLoading();
    assets().purge();
    assets().clearErrors();
    state().loadErrors.clear();
    state().startupLoading = false;
    state().intro.reset();
    state().introPending = PendingIntro{};
    state().reportedMissing.clear();
}
