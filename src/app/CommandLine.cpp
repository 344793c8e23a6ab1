#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

namespace {
constexpr int MAX_SCREEN_SIDE = 16384;
constexpr int MIN_YEAR_CLASS = 1990;
constexpr int MAX_YEAR_CLASS = 2100;
constexpr int EXIT_USAGE = 2;
constexpr unsigned MAX_SIM_ROUNDS = 1000000;
} // namespace

bool CommandLine::parseScreen(const std::string& text, int& width, int& height) {
    static const std::regex form("([0-9]{1,5})x([0-9]{1,5})");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    width = std::stoi(m[1]);
    height = std::stoi(m[2]);
    return width > 0 && height > 0 && width <= MAX_SCREEN_SIDE && height <= MAX_SCREEN_SIDE;
}

int CommandLine::parse(int argc, char** argv) {
    CLI::App app{"Brimvex: turn the figure, keep the ball off the spikes."};
    app.name("brimvex");
    std::string screen, yearClass, seed;

    auto addPlayOptions = [&](CLI::App& a) {
        a.add_option("--screen", screen, "emulate a phone screen of WxH pixels");
        a.add_flag("--fullscreen", options_.fullscreen, "start in full screen (F11 toggles)");
        a.add_option("--lang", options_.lang, "language code, e.g. de, ko, zh-TW");
        a.add_option("--year-class", yearClass, "device year class (2012 or older: 30 fps, small pictures)");
        a.add_option("--ads", options_.ads, "demo: the built-in video break; none: no video")
            ->check(CLI::IsMember({"demo", "none"}));
        a.add_option("--profile", options_.profilePath, "profile database to use");
        a.add_option("--seed", seed, "seed of the random generator");
        a.add_option("--push", options_.pushFile, "deliver a push payload file at start");
        a.add_flag("--headless", options_.headless, "run without a window");
        a.add_flag("--software", options_.software, "use the software renderer");
        a.add_flag("!--no-game-services", options_.gameServices, "start without game services");
    };
    addPlayOptions(app);

    CLI::App* shot = app.add_subcommand("shot", "render the game headless after N frames into a PNG");
    addPlayOptions(*shot);
    shot->add_option("--out", options_.shotOut, "PNG file to write")->required();
    shot->add_option("--frames", options_.shotFrames, "frames to run from launch, loading included");
    shot->add_option("--script", options_.shotScript, "touch script: lines 'FRAME down X Y', 'FRAME move X Y', 'FRAME up'");
    shot->add_option("--layout", options_.shotLayout,
                     "also write every visible text and button of the last frame, in screen pixels, as JSON");

    CLI::App* info = app.add_subcommand("info", "print the display constants as JSON");
    info->add_option("--screen", screen, "screen of WxH pixels");
    info->add_option("--year-class", yearClass, "device year class");

    CLI::App* sim = app.add_subcommand("sim", "play rounds headless and print a JSON summary");
    sim->add_option("--level", options_.simLevel, "level id")->required();
    sim->add_option("--seed", seed, "seed of the random generator")->required();
    sim->add_option("--rounds", options_.simRounds, "rounds to play")->required()->check(CLI::Range(1u, MAX_SIM_ROUNDS));
    sim->add_flag("--bot", options_.simBot, "turn the figure as a good player would");
    sim->add_option("--trace", options_.simTrace, "write every event of play as JSON lines to this file");
    sim->add_flag("--revive", options_.simRevive, "take the second chance when it is offered");
    sim->add_option("--max-time", options_.simMaxTime, "played seconds after which the player gives up")
        ->check(CLI::PositiveNumber);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "brimvex: %s\n", e.what());
        return EXIT_USAGE;
    }

    if (!screen.empty() && !parseScreen(screen, options_.screenWidth, options_.screenHeight)) {
        std::fprintf(stderr, "brimvex: --screen wants WIDTHxHEIGHT in pixels, both above 0, e.g. 1080x2340 (got '%s')\n",
                     screen.c_str());
        return EXIT_USAGE;
    }
    if (!yearClass.empty()) {
        static const std::regex year("[0-9]{4}");
        const int y = std::regex_match(yearClass, year) ? std::stoi(yearClass) : 0;
        if (y < MIN_YEAR_CLASS || y > MAX_YEAR_CLASS) {
            std::fprintf(stderr, "brimvex: --year-class wants a year such as 2012 (got '%s')\n", yearClass.c_str());
            return EXIT_USAGE;
        }
        options_.yearClass = y;
    }
    if (!seed.empty()) {
        static const std::regex digits("[0-9]{1,19}");
        if (!std::regex_match(seed, digits)) {
            std::fprintf(stderr, "brimvex: --seed wants a whole number (got '%s')\n", seed.c_str());
            return EXIT_USAGE;
        }
        options_.seed = std::stoull(seed);
    }
    if (*shot) {
        command_ = Command::Shot;
        options_.headless = true;
    } else if (*info) {
        command_ = Command::Info;
    } else if (*sim) {
        command_ = Command::Sim;
        options_.headless = true;
    }
    return -1;
}
