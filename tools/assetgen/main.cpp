// Draws every picture the game ships: the texture atlas in both densities, the backgrounds, the
// start picture and the reminder's icons. Run by the build; writes into the resource directory given
// with --out, and the desktop's icons into the folder given with --icons.

#include "Atlas.h"
#include "Balls.h"
#include "Bonuses.h"
#include "Icon.h"
#include "Interface.h"
#include "Parallel.h"
#include "Themes.h"
#include "Wheel.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr int HD_SCALE = 2;
constexpr int HD_MAX = 4096;
// The high-density atlas comes in pages of this size: each decodes on a thread of its own at start-up.
constexpr int HD_PAGE = 2048;
// The pages read at start-up are bands this high (both sets), decoded side by side by the loading threads:
// one square page of either set takes one thread the better part of the start.
constexpr int HD_LOADED_PAGE_HEIGHT = 1024;
constexpr int SD_PAGE = 2048;
constexpr int SD_LOADED_PAGE_HEIGHT = 640;
// What the menu shows when the game opens (the figure's ring, the ball in any skin, the buttons and their
// badge, the finger hint, the coin), and what building the game paints from (the wheel's sector and crown
// make its coin sectors): the high-density atlas's first page, read at start-up. The pictures of the other
// screens lie on pages read when those screens first draw them.
const std::vector<std::string> FIRST_SCREEN = {"circle2",    "balls/",     "buttons/", "notification",
                                               "hand",       "fingerArea", "coin",     "wheel/coinSector",
                                               "wheel/crown"};
// The desktop entry names its icon so.
constexpr const char* ICON_NAME = "brimvex";

SpriteList allSprites() {
    SpriteList s;
    balls::add(s);
    bonuses::add(s);
    themes::addPreviews(s);
    interface::add(s);
    wheel::add(s);
    return s;
}

struct Job {
    std::filesystem::path file;
    int scale;
    int id;
};

std::vector<Job> screenJobs(const std::filesystem::path& out) {
    std::vector<Job> jobs;
    for (int scale : {HD_SCALE, 1}) {
        const std::filesystem::path dir = out / (scale == HD_SCALE ? "hd" : "sd");
        // The start image is a soft gradient: drawn at the standard density in both sets it looks the same
        // scaled up, and decodes and uploads in a quarter of the time while the window opens.
        jobs.push_back({dir / "intro.png", 1, themes::INTRO});
        for (int id = 1; id <= themes::COUNT; ++id)
            jobs.push_back({dir / "themes" / (std::to_string(id) + ".png"), scale, id});
    }
    return jobs;
}

int usage() {
    std::fprintf(stderr, "usage: brimvex_assetgen --out RES_DIR [--icons ICONS_DIR] [--threads N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path out, icons;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc)
            icons = argv[++i];
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else
            return usage();
    }
    if (out.empty()) return usage();

    const auto start = std::chrono::steady_clock::now();
    const SpriteList sprites = allSprites();
    std::set<std::string> names;
    for (const Sprite& s : sprites)
        if (!names.insert(s.name).second) {
            std::fprintf(stderr, "assetgen: picture \"%s\" is defined twice\n", s.name.c_str());
            return 1;
        }

    std::mutex errorsLock;
    std::vector<std::string> errors;
    auto report = [&](const std::string& e) {
        if (e.empty()) return;
        std::lock_guard<std::mutex> lock(errorsLock);
        errors.push_back(e);
    };

    const std::vector<Job> jobs = screenJobs(out);
    parallelFor(jobs.size(), threads,
                [&](size_t i) { report(themes::writeScreen(jobs[i].file, jobs[i].scale, jobs[i].id)); });
    report(atlas::write(sprites,
                        {HD_SCALE, HD_MAX, HD_MAX, threads, HD_PAGE, FIRST_SCREEN, HD_LOADED_PAGE_HEIGHT},
                        out / "hd"));
    report(
        atlas::write(sprites, {1, SD_PAGE, HD_MAX, threads, SD_PAGE, {}, SD_LOADED_PAGE_HEIGHT}, out / "sd"));
    report(icon::writeReminderIcons(out));
    if (!icons.empty()) {
        report(icon::writeDesktopIcons(icons, ICON_NAME));
        report(icon::writeMaskablePng(icons / "web" / "maskable-512.png", icon::MASKABLE_SIZE));
    }

    for (const std::string& e : errors)
        std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu pictures and %zu screens in %.1f s\n", sprites.size(), jobs.size(), seconds);
    return errors.empty() ? 0 : 1;
}
