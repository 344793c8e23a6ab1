#pragma once
#include "platform/display/Image.h"
#include "platform/display/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class AssetManager;
}

// The game's catalogue of everything it loads: where each file lies under the resource directory, in which
// order start-up loads it, and how the rest of the game gets images, texture sequences, the level
// configuration, backgrounds, sounds and fonts by name. All of it sits on one shared asset loader.
class Resources {
  public:
    // Font names, as registered by registerFonts(). Texts use the light face almost everywhere and the bold
    // one for the score caption; the CJK faces are picked by language (TextUtils).
    static constexpr const char* FONT_NOTO_EL = "notoel";
    static constexpr const char* BASE_FONT = FONT_NOTO_EL;
    static constexpr const char* FONT_NOTO_B = "notob";
    static constexpr const char* BASE_BOLD_FONT = FONT_NOTO_B;
    static constexpr const char* FONT_NOTO_L_JP = "notoljp";
    static constexpr const char* FONT_NOTO_B_JP = "notobjp";
    static constexpr const char* FONT_NOTO_L_KR = "notolkr";
    static constexpr const char* FONT_NOTO_B_KR = "notobkr";
    static constexpr const char* FONT_NOTO_L_SC = "notolsc";
    static constexpr const char* FONT_NOTO_B_SC = "notobsc";
    static constexpr const char* FONT_NOTO_L_TC = "notoltc";
    static constexpr const char* FONT_NOTO_B_TC = "notobtc";
    static constexpr const char* FONT_AUDIOWIDE = "audiowide";

    // The one atlas holding every picture but the backgrounds.
    static constexpr const char* ATLAS = "atlas";
    // The name the level configuration file is kept under.
    static constexpr const char* CONFIG = "config";

    using ProgressCallback = std::function<void(double ratio)>;
    using ThemeCallback = std::function<void(int level, int id)>;

    // A background chosen for a level; id NO_THEME when none can be named (no configuration).
    static constexpr int NO_THEME = -1;
    struct ThemeRef {
        int level = 0;
        int id = NO_THEME;
    };

    // The resource directory every path is relative to (start-up sets it to the data folder it finds).
    static void setRoot(const std::string& path);
    static const std::string& getRoot();
    // "hd/" or "sd/" by Constants::HD.
    static std::string getResolutionDir();

    // The shared loader. Other parts ask it directly for sequences by prefix and loose textures by name.
    static pf::AssetManager& assets();

    // The start-up load in two stages: the level configuration alone (not reported), then the string
    // tables, the atlas, the start background and every effect (not the music: see getEffectIds()).
    // `callback` gets every ratio of the second stage, the last one exactly 1; at 1, check getLoadErrors()
    // before going on.
    static void loadCommonAssets(ProgressCallback callback);
    // Starts reading and decoding the start image and the files of the start-up load on worker threads, so
    // they are ready by the time the window is open and loadIntro() / loadCommonAssets() ask for them. Call
    // it once the resolution is chosen; a guess that turns out wrong only costs the work.
    static void prefetchCommonAssets();
    // Problems of the start-up load that keep the game from running (configuration, atlas, start
    // background unreadable), each naming its file. Missing sounds and string tables are only logged.
    static const std::vector<std::string>& getLoadErrors();
    // The background the start-up load includes and the theme manager shows first: the profile's last
    // theme of its last level, else the first theme of the configuration's first level. A remembered
    // theme that the configuration no longer lists for that level counts as none.
    static ThemeRef getStartTheme();

    // Loads one background; `callback(level, id)` once it is there, under the id's decimal text. When the
    // file is missing or unreadable, `onFailure(level, id)` is called instead and nothing else changes.
    static void loadTheme(int level, int id, ThemeCallback callback, ThemeCallback onFailure = {});
    // Frees one background's texture, if it is loaded.
    static void disposeTheme(int id);
    // The pictures of the screens the menu does not show first, read now on the loading threads rather
    // than in the frame that first draws one of them.
    static void readAheadLaterPictures();

    // The level configuration XML as loaded (empty before the first stage of loading finished).
    static std::string getConfig();

    // The named sub-texture of `atlas`; with an empty atlas name, the loose texture of that name. A missing
    // name gives an empty texture (and one line in the debug output).
    static pf::Texture getTexture(const std::string& atlas, const std::string& name);
    // Every sub-texture whose name begins with `prefix`, in name order: the frames of an animation.
    static std::vector<pf::Texture> getTextures(const std::string& atlas, const std::string& prefix);
    // A new image of that texture at its own size.
    static std::unique_ptr<pf::Image> getImage(const std::string& atlas, const std::string& name);
    // The same, placed at (x, y) rounded to whole points.
    static std::unique_ptr<pf::Image> getPlacedImage(const std::string& atlas, const std::string& name,
                                                     double x, double y);
    // With an empty atlas name: whether a loose texture of that name is loaded; otherwise whether that atlas
    // is loaded and holds that sub-texture.
    static bool hasImage(const std::string& atlas, const std::string& name);
    // Whether the atlas holds the picture of ball skin `id`.
    static bool hasBallPicture(unsigned id);
    // A new image that owns a copy of `bitmap`'s pixels, drawn at the bitmap's logical size divided by
    // `scale`; the copy lets the caller free the bitmap at once (the start image's hand-over).
    static std::unique_ptr<pf::Image> getImageFromBD(const pf::TextureSource& bitmap, double scale = 1);

    // Reads the start image of the current resolution (<root>/hd/intro.png or sd/); false if unreadable.
    static bool loadIntro();
    // The start image read by loadIntro(), or nullptr.
    static pf::TextureSource* getIntro();
    static void disposeIntro();
    // The start image handed over whole to an image drawn at its logical size divided by `scale` (the
    // loading screen's): no copy of its pixels, and the texture the window drew it from stays in use.
    // Afterwards getIntro() is nullptr. nullptr when there is no start image.
    static std::unique_ptr<pf::Image> takeIntroAsImage(double scale = 1);

    // Registers the fonts listed in <root>/fonts/fonts.txt with the platform's font registry; returns how
    // many were registered.
    static int registerFonts();

    // Builds the string tables from the loaded files; once, at the end of loading.
    static void loadTexts();
    // The text for `key` in the current language; the upper-cased key itself when the table lacks it.
    static std::string getText(const std::string& key);
    // "07" for 7, "12" for 12.
    static std::string leadingZero(long long n);
    // Whole seconds as hh:mm:ss (three hour digits from 100 hours on).
    static std::string secToString(long long secs);

    // The sound ids in loading order, the seven music pieces last.
    static const std::vector<std::string>& getSoundIds();
    // The ids of the effects, which the start-up load reads; the music pieces are left to the sound
    // device, which reads a piece when it is about to play.
    static const std::vector<std::string>& getEffectIds();
    // Where the sound of `id` lies: <root>/sounds/<id>.mp3.
    static std::string getSoundFile(const std::string& id);

    // Drops everything loaded and every error; tests use it to start clean.
    static void reset();
};
