// Checks the pictures the build draws into the resource directory: both atlas sets, the backgrounds,
// the start pictures and the font list.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A region's place in pixels on its sheet. The page is an index into the list loadAtlas fills, so
// it also picks the picture file to read.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    size_t page = 0;
};
using Atlas = std::map<std::string, Rect>;

const fs::path RES = BRIMVEX_RES_DIR;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Converts whatever format the file decodes to into four bytes per pixel in the order r, g, b, a,
// which pixelAt relies on. A file that cannot be read gives null, so callers assert on the result
// before they touch its pixels.
Surface loadRgba(const fs::path& file) {
    Surface raw(IMG_Load(file.c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Pixel {
    int r, g, b, a;
};

Pixel pixelAt(SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch, not by width, because SDL may pad them: pixel (10, 2) starts 2 *
    // pitch + 40 bytes in. Nothing checks the range, so x and y must lie inside the surface.
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The regions of a set, each with the page it lies on; `pages` gets every page's picture file in order.
Atlas loadAtlas(const std::string& set, std::vector<std::string>* pages = nullptr) {
    pugi::xml_document doc;
    Atlas atlas;
    // A missing or malformed file gives an empty atlas and leaves `pages` as it was, which the
    // first test reports through its check that pages is not empty.
    if (!doc.load_file((RES / set / "atlas.xml").c_str())) return atlas;
    pugi::xml_node root = doc.child("TextureAtlas");
    // The root element counts as page 0 because it carries its own imagePath and regions; the Page
    // elements follow from 1. Only direct children are read below, so the regions of a nested Page
    // are not counted again for the root.
    std::vector<pugi::xml_node> pageNodes = {root};
    for (pugi::xml_node page : root.children("Page"))
        pageNodes.push_back(page);
    for (size_t page = 0; page < pageNodes.size(); ++page) {
        if (pages) pages->push_back(pageNodes[page].attribute("imagePath").as_string());
        for (pugi::xml_node n : pageNodes[page].children("SubTexture"))
            atlas[n.attribute("name").as_string()] = {n.attribute("x").as_int(), n.attribute("y").as_int(),
                                                      n.attribute("width").as_int(),
                                                      n.attribute("height").as_int(), page};
    }
    return atlas;
}

std::vector<std::string> pagesOf(const std::string& set) {
    std::vector<std::string> pages;
    loadAtlas(set, &pages);
    return pages;
}

// Parsed once, at the first call, and shared by the tests after that. Returning a reference to the
// one map is also what lets an iterator from one call be compared with end() from another.
const Atlas& sd() {
    static const Atlas a = loadAtlas("sd");
    return a;
}
const Atlas& hd() {
    static const Atlas a = loadAtlas("hd");
    return a;
}

// Every picture the game asks the atlas for by name, with its size in logical points where the game
// relies on one (0 where only the picture's presence matters).
struct Wanted {
    std::string name;
    int w, h;
};

std::vector<Wanted> wantedPictures() {
    // A zero in one dimension leaves only that one free: wheel/coinSector must be 168 wide at
    // whatever height.
    std::vector<Wanted> list = {
        {"balls/1", 86, 86},
        {"balls/104", 86, 86},
        {"balls/locked", 86, 86},
        {"coin", 48, 48},
        {"shop/button", 0, 0},
        {"lock", 0, 0},
        {"locker", 0, 0},
        {"lockerRight", 0, 0},
        {"notification", 0, 0},
        {"buttons/settings", 0, 0},
        {"buttons/settingsDown", 0, 0},
        {"buttons/levels", 0, 0},
        {"buttons/levelsDown", 0, 0},
        {"buttons/gift", 0, 0},
        {"buttons/giftDown", 0, 0},
        {"circle2", 502, 502},
        {"fingerArea", 0, 0},
        {"hand", 0, 0},
        {"wheel/spin", 0, 0},
        {"wheel/spinDown", 0, 0},
        {"wheel/ad", 0, 0},
        {"wheel/adDown", 0, 0},
        {"wheel/coinSector", 168, 0},
        {"wheel/crown", 0, 0},
        {"ad", 0, 0},
    };
    // Gives 101 to 110 up to 701 to 710; level 3 with k 10 is balls/310. The balls/104 listed
    // above comes up again here, which merely checks it twice.
    for (int level = 1; level <= 7; ++level)
        for (int k = 1; k <= 10; ++k)
            list.push_back({"balls/" + std::to_string(level * 100 + k), 86, 86});
    // The kinds jump from 5 to 10. wantedSequences() repeats this list, so a new kind has to go
    // into both.
    for (int kind : {0, 1, 2, 3, 4, 5, 10, 11})
        list.push_back({"bonuses/" + std::to_string(kind) + "/idle", 61, 61});
    // The previews carry no exact size here because PreviewsFitTheDrawerTiles holds them to a
    // range instead.
    for (int id = 1; id <= 14; ++id) {
        list.push_back({"levels/" + std::to_string(id), 0, 0});
        list.push_back({"levels/bw/" + std::to_string(id), 0, 0});
    }
    return list;
}

// Frame sequences, by the prefix the game plays them with, and the frame counts they may have.
struct Sequence {
    std::string prefix;
    int minFrames, maxFrames;
};

std::vector<Sequence> wantedSequences() {
    std::vector<Sequence> list = {{"plus/", 8, 12},
                                  {"wheel/border/", 8, 12},
                                  // the win animation stops at the burst's last frame and only gets its
                                  // sector back to plain at step 13, so the burst needs 14 frames at least
                                  {"wheel/coin/", 14, 20}};
    for (int kind : {0, 1, 2, 3, 4, 5, 10, 11}) {
        // These prefixes end without a slash, so the sequence test strips the one that follows
        // before it reads the number. The slash after the kind keeps bonuses/1/show from also
        // matching the frames of bonuses/10/show.
        list.push_back({"bonuses/" + std::to_string(kind) + "/show", 8, 12});
        list.push_back({"bonuses/" + std::to_string(kind) + "/hide", 8, 12});
    }
    return list;
}

// Returns the names in text order, not by number: a frame called 10 would come before one called
// 2. Sequences of more than ten frames therefore need zero-padded numbers, which the sequence test
// enforces.
std::vector<std::string> framesOf(const Atlas& atlas, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& [name, rect] : atlas)
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AssetAtlasTest, BothSetsParseAndNameTheirImage) {
    for (const char* set : {"sd", "hd"}) {
        std::vector<std::string> pages;
        Atlas atlas = loadAtlas(set, &pages);
        ASSERT_FALSE(pages.empty()) << set;
        EXPECT_EQ(pages.front(), "atlas.png") << set;
        EXPECT_GT(atlas.size(), 250u) << set;
    }
    // Equal counts alone would allow different names. Together with
    // HighDensityPicturesAreTwiceTheStandardOnes, which finds each standard name in the other set,
    // they mean that both sets name the same pictures.
    EXPECT_EQ(sd().size(), hd().size());
    // Both sets are split into pages that every driver takes.
    for (const char* set : {"sd", "hd"}) {
        EXPECT_GT(pagesOf(set).size(), 1u) << set;
        // Starts at 1 because the first page is plain atlas.png, checked above; the next ones are
        // atlas_1.png, atlas_2.png and so on.
        for (size_t page = 1; page < pagesOf(set).size(); ++page)
            EXPECT_EQ(pagesOf(set)[page], "atlas_" + std::to_string(page) + ".png");
    }
}

TEST(AssetAtlasTest, EveryWantedPictureResolvesAtItsSize) {
    for (const Wanted& want : wantedPictures()) {
        SCOPED_TRACE(want.name);
        auto s = sd().find(want.name);
        auto h = hd().find(want.name);
        // These must be ASSERTs: going on with an end iterator would read through it just below.
        // The price is that the test stops at the first missing picture.
        ASSERT_NE(s, sd().end());
        ASSERT_NE(h, hd().end());
        // Only the standard set is measured, since its sizes are the logical points; the
        // high-density set is held to exactly twice these by a test of its own.
        if (want.w > 0) {
            EXPECT_EQ(s->second.w, want.w);
        }
        if (want.h > 0) {
            EXPECT_EQ(s->second.h, want.h);
        }
    }
}

TEST(AssetAtlasTest, PreviewsFitTheDrawerTiles) {
    for (int id = 1; id <= 14; ++id)
        for (const std::string& name : {"levels/" + std::to_string(id), "levels/bw/" + std::to_string(id)}) {
            SCOPED_TRACE(name);
            // at() throws on a missing name, so an absent preview fails the test instead of being
            // measured as an empty Rect.
            const Rect& r = sd().at(name);
            EXPECT_LE(r.w, 350);
            EXPECT_LE(r.h, 132);
            EXPECT_GE(r.w, 300);
            EXPECT_GE(r.h, 110);
        }
}

TEST(AssetAtlasTest, HighDensityPicturesAreTwiceTheStandardOnes) {
    for (const auto& [name, s] : sd()) {
        SCOPED_TRACE(name);
        auto h = hd().find(name);
        ASSERT_NE(h, hd().end());
        EXPECT_EQ(h->second.w, 2 * s.w);
        EXPECT_EQ(h->second.h, 2 * s.h);
    }
}

TEST(AssetAtlasTest, SheetSizeMatchesTheListedPicturesWhichNeverOverlap) {
    for (const char* set : {"sd", "hd"}) {
        SCOPED_TRACE(set);
        const Atlas& atlas = std::string(set) == "sd" ? sd() : hd();
        const std::vector<std::string> pages = pagesOf(set);
        const int limit = std::string(set) == "sd" ? 4096 : 2048;
        for (size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE(pages[page]);
            Surface sheet = loadRgba(RES / set / pages[page]);
            ASSERT_TRUE(sheet) << IMG_GetError();
            // The furthest right and bottom edges of the page's regions must equal the sheet's
            // size exactly. With regions ending at x 300 and x 512 the sheet has to be 512 wide: a
            // wider one wastes texture memory, a narrower one cuts a picture off.
            int right = 0, bottom = 0;
            for (const auto& [name, r] : atlas) {
                if (r.page != page) continue;
                right = std::max(right, r.x + r.w);
                bottom = std::max(bottom, r.y + r.h);
            }
            EXPECT_EQ(sheet->w, right);
            EXPECT_EQ(sheet->h, bottom);
            EXPECT_LE(sheet->w, limit);
            EXPECT_LE(sheet->h, limit);
        }
        // two pictures closer than the padding would bleed into each other when filtered
        std::vector<std::pair<std::string, Rect>> all(atlas.begin(), atlas.end());
        // Compares each pair once, which for more than 250 regions is over 31,000 pairs. The work
        // grows with the square of the atlas size.
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Rect& a = all[i].second;
                const Rect& b = all[j].second;
                if (a.page != b.page) continue;
                // A gap of two pixels along either axis is enough. A picture at x 0 that is 86
                // wide needs its right-hand neighbour to start at 88 or later, unless the two are
                // already clear of each other vertically.
                bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y ||
                             b.y + b.h + 2 <= a.y;
                EXPECT_TRUE(apart) << all[i].first << " and " << all[j].first;
            }
    }
}

TEST(AssetAtlasTest, SequencesSortInFrameOrderWithEvenFrames) {
    for (const Sequence& seq : wantedSequences()) {
        SCOPED_TRACE(seq.prefix);
        std::vector<std::string> frames = framesOf(sd(), seq.prefix);
        EXPECT_GE(static_cast<int>(frames.size()), seq.minFrames);
        EXPECT_LE(static_cast<int>(frames.size()), seq.maxFrames);
        for (size_t i = 0; i < frames.size(); ++i) {
            // the part after the prefix is the frame number: name order must be frame order
            std::string tail = frames[i].substr(seq.prefix.size());
            // Turns a tail such as "/07" into "07". If nothing but slashes is left,
            // find_first_not_of returns npos and the whole tail is erased, which the next line
            // catches before stoi would throw on an empty string.
            tail.erase(0, tail.find_first_not_of('/'));
            ASSERT_FALSE(tail.empty());
            // Frames must count from 0 without gaps. Unpadded names would fail here too: 0, 1, 10,
            // 11, 2 puts frame 10 at index 2.
            EXPECT_EQ(std::stoi(tail), static_cast<int>(i)) << frames[i];
            EXPECT_EQ(sd().at(frames[i]).w, sd().at(frames.front()).w);
            EXPECT_EQ(sd().at(frames[i]).h, sd().at(frames.front()).h);
        }
    }
}

TEST(AssetAtlasTest, PicturesHoldTheirDrawing) {
    // Filled in page order, so that a Rect's page indexes it directly. The ASSERT in the loop
    // keeps null surfaces from reaching pixelAt.
    std::vector<Surface> sheets;
    for (const std::string& page : pagesOf("hd")) {
        sheets.push_back(loadRgba(RES / "hd" / page));
        ASSERT_TRUE(sheets.back()) << page;
    }
    // Takes coordinates relative to the picture and shifts them to its place on its own sheet.
    auto pixelOf = [&](const Rect& r, int x, int y) {
        return pixelAt(sheets[r.page].get(), r.x + x, r.y + y);
    };
    for (const Wanted& want : wantedPictures()) {
        if (want.name.rfind("balls/", 0) != 0 && want.name.rfind("bonuses/", 0) != 0) continue;
        SCOPED_TRACE(want.name);
        const Rect& r = hd().at(want.name);
        // round pictures: solid in the middle, clear in the corners
        EXPECT_EQ(pixelOf(r, r.w / 2, r.h / 2).a, 255);
        EXPECT_EQ(pixelOf(r, 1, 1).a, 0);
        EXPECT_EQ(pixelOf(r, r.w - 2, r.h - 2).a, 0);
    }
    for (int id = 1; id <= 14; ++id) {
        SCOPED_TRACE(id);
        const Rect& colour = hd().at("levels/" + std::to_string(id));
        const Rect& grey = hd().at("levels/bw/" + std::to_string(id));
        int tinted = 0, greyTinted = 0;
        // Samples a grid seven pixels apart and leaves out an eight-pixel border. A preview of 600
        // by 220, twice the smallest size allowed above, gives 84 by 30, or 2520 samples, of which
        // more than 100 must be coloured. The same coordinates are read in both pictures, so the
        // pair has to share one size.
        for (int y = 8; y < colour.h - 8; y += 7)
            for (int x = 8; x < colour.w - 8; x += 7) {
                Pixel c = pixelOf(colour, x, y);
                Pixel g = pixelOf(grey, x, y);
                // The spread between the strongest and weakest channel measures colour: (200, 180,
                // 190) has 20 and counts as tinted. The grey picture is allowed a spread of 2,
                // which leaves room for rounding.
                tinted += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 12;
                greyTinted += std::max({g.r, g.g, g.b}) - std::min({g.r, g.g, g.b}) > 2;
                EXPECT_EQ(c.a, 255);
            }
        EXPECT_GT(tinted, 100);
        EXPECT_EQ(greyTinted, 0);
    }
}

// Measures the fourteen theme pictures only; the intro.png of each set is checked by the test that
// follows.
TEST(AssetAtlasTest, BackgroundsAndStartPicturesHaveScreenSize) {
    struct Case {
        std::string set;
        int w, h;
    };
    for (const Case& c : {Case{"sd", 768, 1024}, Case{"hd", 1536, 2048}}) {
        std::vector<fs::path> files;
        for (int id = 1; id <= 14; ++id)
            files.push_back(RES / c.set / "themes" / (std::to_string(id) + ".png"));
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            Surface s = loadRgba(file);
            ASSERT_TRUE(s) << IMG_GetError();
            EXPECT_EQ(s->w, c.w);
            EXPECT_EQ(s->h, c.h);
        }
    }
}

TEST(AssetAtlasTest, BothStartPicturesAreDrawnAtTheStandardSizeAndAlike) {
    // A soft gradient: the high-resolution set's start picture is the standard one, scaled up on screen.
    Surface standard = loadRgba(RES / "sd" / "intro.png");
    Surface high = loadRgba(RES / "hd" / "intro.png");
    ASSERT_TRUE(standard && high) << IMG_GetError();
    for (SDL_Surface* s : {standard.get(), high.get()}) {
        EXPECT_EQ(s->w, 768);
        EXPECT_EQ(s->h, 1024);
    }
    // Compares 11 rows of 9 points, 99 in all, instead of every pixel. Alpha is not compared.
    for (int y = 0; y < 1024; y += 97)
        for (int x = 0; x < 768; x += 89) {
            const Pixel a = pixelAt(standard.get(), x, y), b = pixelAt(high.get(), x, y);
            EXPECT_EQ(a.r, b.r);
            EXPECT_EQ(a.g, b.g);
            EXPECT_EQ(a.b, b.b);
        }
}

TEST(AssetAtlasTest, FontListNamesElevenFontsThatExist) {
    std::ifstream list(RES / "fonts" / "fonts.txt");
    ASSERT_TRUE(list);
    std::map<std::string, std::string> fonts;
    for (std::string line; std::getline(list, line);) {
        // A line reads name=file:number. Splitting at the first '=' and the last ':' turns
        // notob=NotoSans-Bold.ttf:0 into the name notob and the file NotoSans-Bold.ttf. An empty
        // line has neither sign and stops the test.
        auto eq = line.find('=');
        auto colon = line.rfind(':');
        ASSERT_NE(eq, std::string::npos) << line;
        ASSERT_NE(colon, std::string::npos) << line;
        std::string file = line.substr(eq + 1, colon - eq - 1);
        EXPECT_TRUE(fs::exists(RES / "fonts" / file)) << file;
        // Keeps the number with the file, since several names share one .ttc and differ only
        // there. A name listed twice keeps its last value.
        fonts[line.substr(0, eq)] = line.substr(eq + 1);
    }
    const std::map<std::string, std::string> expected = {
        {"notoel", "NotoSans-ExtraLight.ttf:0"}, {"notob", "NotoSans-Bold.ttf:0"},
        {"notoljp", "NotoSansCJK-Light.ttc:0"},  {"notobjp", "NotoSansCJK-Bold.ttc:0"},
        {"notolkr", "NotoSansCJK-Light.ttc:1"},  {"notobkr", "NotoSansCJK-Bold.ttc:1"},
        {"notolsc", "NotoSansCJK-Light.ttc:2"},  {"notobsc", "NotoSansCJK-Bold.ttc:2"},
        {"notoltc", "NotoSansCJK-Light.ttc:3"},  {"notobtc", "NotoSansCJK-Bold.ttc:3"},
        {"audiowide", "Audiowide-Regular.ttf:0"}};
    // Comparing whole maps makes an extra font fail just as a missing or changed one does.
    EXPECT_EQ(fonts, expected);
}

// The light figure (0xE7E6DA, about 355 points round the middle) must stand out against every
// background: where it stands, the background stays well darker than the figure.
TEST(AssetAtlasTest, BackgroundsStayDarkerThanTheFigureWhereItStands) {
    // Comes to about 228.9 of 255, so the limits at the end are about 160 for the mean and 206 for
    // the bright end.
    const double figureLuma = 0.299 * 0xE7 + 0.587 * 0xE6 + 0.114 * 0xDA;
    for (int id = 1; id <= 14; ++id) {
        SCOPED_TRACE(id);
        Surface s = loadRgba(RES / "sd" / "themes" / (std::to_string(id) + ".png"));
        ASSERT_TRUE(s);
        std::vector<double> lumas;
        // Walks a square round (384, 512), the middle of a 768 by 1024 picture, and the test
        // inside keeps only the disc. The middle lies on the grid (157 + 71 * 5 = 512), so lumas
        // is never empty and the divisions and the index below hold.
        for (int y = 512 - 355; y <= 512 + 355; y += 5)
            for (int x = 384 - 355; x <= 384 + 355; x += 5) {
                if ((x - 384) * (x - 384) + (y - 512) * (y - 512) > 355 * 355) continue;
                Pixel p = pixelAt(s.get(), x, y);
                lumas.push_back(0.299 * p.r + 0.587 * p.g + 0.114 * p.b);
            }
        std::sort(lumas.begin(), lumas.end());
        double mean = 0;
        for (double l : lumas)
            mean += l / static_cast<double>(lumas.size());
        // The value at 95 percent of the sorted list: index 950 of 1000. A few bright specks may
        // exceed the limit, while a larger bright patch fails even when the mean is low.
        const double high = lumas[lumas.size() * 95 / 100];
        EXPECT_LT(mean, figureLuma * 0.7);
        EXPECT_LT(high, figureLuma * 0.9);
    }
}

} // namespace

namespace {

// What the menu draws when the game opens and what building the game paints from: whatever of it lay on a
// page read when drawn would be decoded on the spot, in the middle of the start.
bool isFirstScreenPicture(const std::string& name) {
    for (const char* exact :
         {"circle2", "notification", "hand", "fingerArea", "coin", "wheel/coinSector", "wheel/crown"})
        if (name == exact) return true;
    return name.rfind("balls/", 0) == 0 || name.rfind("buttons/", 0) == 0;
}

// Whether each page of a set is read with the atlas (the first is always), in page order.
std::vector<bool> loadedPagesOf(const std::string& set) {
    pugi::xml_document doc;
    // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failed load the result is just the first page.
    EXPECT_TRUE(doc.load_file((RES / set / "atlas.xml").c_str()));
    // The root has no flag to read and is taken as loaded. A Page without the readWhenDrawn
    // attribute also counts as loaded, as a missing attribute reads as false.
    std::vector<bool> loaded = {true};
    for (pugi::xml_node page : doc.child("TextureAtlas").children("Page"))
        loaded.push_back(!page.attribute("readWhenDrawn").as_bool());
    return loaded;
}

TEST(AssetAtlasTest, TheHighDensityLoadedPagesHoldTheFirstScreenAndTheOtherPagesAreReadWhenDrawn) {
    const std::vector<bool> loaded = loadedPagesOf("hd");
    // The pages read with the atlas lead, the ones read when drawn follow.
    const size_t leading =
        static_cast<size_t>(std::find(loaded.begin(), loaded.end(), false) - loaded.begin());
    // `leading` is the index of the first page read when drawn, so equal numbers mean that no
    // loaded page comes after it. For true, false, true it is 1 while the count is 2, and the
    // check fails.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), true), static_cast<long>(leading));
    EXPECT_GT(leading, 1u) << "the first screen is cut into bands that decode side by side";
    EXPECT_LT(leading, loaded.size()) << "some pages are read when drawn";
    int first = 0;
    for (const auto& [name, rect] : hd()) {
        SCOPED_TRACE(name);
        // Works both ways: a first-screen picture on a late page fails, and so does any other
        // picture that takes up room on a leading page.
        EXPECT_EQ(rect.page < leading, isFirstScreenPicture(name));
        first += rect.page < leading;
    }
    // Keeps the loop from passing on an atlas that lacks these pictures; wantedPictures() alone
    // names 72 under balls/.
    EXPECT_GT(first, 70) << "every ball skin, the buttons, the ring and the finger hint";
}

TEST(AssetAtlasTest, PagesReadAtStartUpAreBandsSoThatSeveralThreadsDecodeThem) {
    struct Case {
        const char* set;
        int bandHeight;
    };
    for (const Case c : {Case{"hd", 1024}, Case{"sd", 640}}) {
        SCOPED_TRACE(c.set);
        const std::vector<bool> loaded = loadedPagesOf(c.set);
        const std::vector<std::string> pages = pagesOf(c.set);
        // Both lists follow the order of the same atlas.xml, so one index serves both; a
        // difference in length would make loaded[page] read past its end.
        ASSERT_EQ(pages.size(), loaded.size());
        for (size_t page = 0; page < pages.size(); ++page) {
            if (!loaded[page]) continue;
            SCOPED_TRACE(pages[page]);
            Surface sheet = loadRgba(RES / c.set / pages[page]);
            ASSERT_TRUE(sheet) << IMG_GetError();
            EXPECT_LE(sheet->h, c.bandHeight);
        }
    }
    // The standard set has no first screen of its own: every page is read with the atlas.
    const std::vector<bool> standard = loadedPagesOf("sd");
    EXPECT_GT(standard.size(), 1u);
    // Counting the false entries also covers the first page, though loadedPagesOf always gives
    // that one as true.
    EXPECT_EQ(std::count(standard.begin(), standard.end(), false), 0);
}

} // namespace
