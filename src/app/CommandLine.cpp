/*
 * Turns the program's arguments into launch options and a command, or into an exit status. CLI11
 * does the splitting and fills simple options directly; values with rules of their own are first
 * kept as text and then checked here, so that the message can name the value wanted and show the
 * one given. The checks return -1 to go on and a status of 0 or more to stop, which parse() hands
 * to its caller. Options may be partly filled when it stops, so they count only after -1.
 */
#include "app/CommandLine.h"

#include "app/BuildInfo.h"
#include "platform/services/SystemLocale.h"
#include "spikes/TextTables.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace {
constexpr int MAX_SCREEN_SIDE = 16384;
constexpr int MIN_YEAR_CLASS = 1990;
constexpr int MAX_YEAR_CLASS = 2100;
// Returned for wrong usage, whether CLI11 or a check here finds it; help and version end with 0.
constexpr int EXIT_USAGE = 2;
constexpr unsigned MAX_SIM_ROUNDS = 1000000;
// About half an hour of play at 60 frames a second: a picture later than that is a typing error.
constexpr unsigned long MAX_SHOT_FRAMES = 100000;
constexpr unsigned MAX_LEVEL_ID = 999999;
// A day of play in one round; a bot that lasts longer is stopped anyway.
constexpr double MAX_SIM_SECONDS = 86400;
// Values come from the command line: shown cut short, they cannot flood the terminal.
constexpr std::size_t SHOWN_VALUE_LENGTH = 64;

// Makes a value fit for an error message: at most 64 characters, with "..." added if more were
// cut, and control characters turned into "?" so that they cannot steer the terminal.
std::string shown(const std::string& value) {
    std::string text = value.substr(0, SHOWN_VALUE_LENGTH);
    for (char& c : text) {
        // The cast matters: where char is signed, the bytes of a non-ASCII letter are negative and
        // would count as control characters.
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
    }
    return value.size() > SHOWN_VALUE_LENGTH ? text + "..." : text;
}

// An empty value ("--seed ''", often an unset shell variable) is a mistake, never the same as leaving the
// option out.
void refuseEmptyValues(CLI::App& app) {
    const CLI::Validator nonEmpty(
        [](std::string& value) {
            // To CLI11 an empty result means the value is accepted, and any other text is the
            // error.
            return value.empty() ? std::string("wants a value, not an empty text") : std::string();
        },
        "", "NONEMPTY");
    for (CLI::Option* option : app.get_options()) {
        // Flags have type size 0 and take no value, so there is nothing to check on them.
        if (option->get_type_size() != 0) option->check(nonEmpty);
    }
    // The empty filter asks for all subcommands; without an argument CLI11 would give only those
    // already parsed, and at this point there are none.
    for (CLI::App* sub : app.get_subcommands({}))
        refuseEmptyValues(*sub);
}

// Any 64-bit seed, as a server's ticket may name one.
bool parseSeed(const std::string& text, std::uint64_t& seed) {
    // Twenty digits are enough for the largest seed, 18446744073709551615. One more than that
    // still matches the pattern, but from_chars reports it as out of range. Signs, spaces and
    // hexadecimal fail the pattern.
    static const std::regex digits("[0-9]{1,20}");
    const char* end = text.data() + text.size();
    return std::regex_match(text, digits) && std::from_chars(text.data(), end, seed).ec == std::errc();
}

// Prints the message and gives the exit status, so a check can do both in one return.
int usage(const std::string& line) {
    std::fprintf(stderr, "brimvex: %s\n", line.c_str());
    return EXIT_USAGE;
}

// A language the game has a table for, written as a language tag ("de", "zh-TW", "pt_BR").
bool isKnownLanguage(const std::string& code) {
    static const std::regex tag("[a-z]{2,3}([-_][A-Za-z0-9]{2,8})*");
    if (!std::regex_match(code, tag)) return false;
    // The tag is reduced to the code the tables use before comparing, so a regional form can match
    // a table too. The pattern above has already kept malformed text away from this step.
    const std::string language = pf::SystemLocale::languageCodeFor(code);
    for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES) {
        if (language == file.code) return true;
    }
    return false;
}

std::string knownLanguages() {
    std::string list;
    for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES)
        list += (list.empty() ? "" : ", ") + std::string(file.code);
    return list;
}
} // namespace

// True only for plain digits with a value of at most the given limit. A number above the limit is
// still written to value, so value counts only when the result is true.
bool CommandLine::parseWhole(const std::string& text, unsigned long long most, unsigned long long& value) {
    // Nineteen digits reach at most 9999999999999999999, which fits 64 bits, so stoull cannot
    // overflow.
    static const std::regex digits("[0-9]{1,19}");
    if (!std::regex_match(text, digits)) return false;
    value = std::stoull(text);
    return value <= most;
}

// "1080x2340" gives 1080 and 2340. Five digits a side keep stoi in range; "0x100" and "20000x100"
// match the form but fail the limits, after both numbers have been written.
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
    app.set_version_flag("--version", BuildInfo::versionText(), "print the version and the build's commit");
    // One command a line, and flags that are on when named: "--headless=no" would otherwise turn it on.
    app.require_subcommand(0, 1);
    // Must come before the options and subcommands are added: CLI11 copies these defaults into
    // each one as it is created.
    app.option_defaults()->disable_flag_override();
    // Shared by the main command and the subcommands, which register their options on the same
    // variables. An option left out does not touch its variable, so empty text means it was not
    // given.
    std::string screen, yearClass, seed, frames, level, maxTime, renderer;
    std::vector<std::string> laterSeeds;
    std::optional<std::string> lang, profile;
    bool software = false;

    // Registered on the main command, shot and replay alike, so "--seed 5 shot" and "shot --seed
    // 5" end in the same place.
    auto addPlayOptions = [&](CLI::App& a) {
        a.add_option("--screen", screen, "emulate a phone screen of WxH pixels");
        a.add_flag("--fullscreen", options_.fullscreen, "start in full screen (F11 toggles)");
        a.add_option("--lang", lang, "language code, e.g. de, ko, zh-TW");
        a.add_option("--year-class", yearClass, "device year class (2012 or older: 30 fps, small pictures)");
        a.add_option("--ads", options_.ads, "demo: the built-in video break; none: no video")
            ->check(CLI::IsMember({"demo", "none"}));
        a.add_option("--profile", profile, "profile database to use");
        a.add_option("--seed", seed, "seed of the random generator");
        a.add_option("--push", options_.pushFile, "deliver a push payload file at start");
        a.add_flag("--headless", options_.headless, "run without a window");
        a.add_option("--renderer", renderer, "gl, software, or auto: OpenGL unless it runs on the CPU")
            ->check(CLI::IsMember({"gl", "software", "auto"}));
        a.add_flag("--software", software, "the same as --renderer software");
        // The exclamation mark makes this a negative flag: naming it stores false.
        a.add_flag("!--no-game-services", options_.gameServices, "start without game services");
        a.add_option("--server", options_.server,
                     "the online game services' server, e.g. http://127.0.0.1:8640");
    };
    addPlayOptions(app);

    CLI::App* shot = app.add_subcommand("shot", "render the game headless after N frames into a PNG");
    addPlayOptions(*shot);
    shot->add_option("--out", options_.shotOut, "PNG file to write (this, --layout or both)");
    shot->add_option("--frames", frames, "frames to run from launch, loading included");
    shot->add_option("--script", options_.shotScript,
                     "touch script: lines 'FRAME down X Y', 'FRAME move X Y', 'FRAME up'");
    shot->add_option("--layout", options_.shotLayout,
                     "write every visible text and button of the last frame, in screen pixels, as JSON");
    shot->add_option("--replay", options_.shotReplay, "watch this replay file (.bvr) from the start");

    CLI::App* info = app.add_subcommand("info", "print the display constants as JSON");
    info->add_option("--screen", screen, "screen of WxH pixels");
    info->add_option("--year-class", yearClass, "device year class");

    CLI::App* sim = app.add_subcommand("sim", "play rounds headless and print a JSON summary");
    sim->add_option("--level", level, "level id")->required();
    sim->add_option("--seed", seed, "seed of the random generator")->required();
    // CLI11 itself refuses 0 or more than a million rounds, so the count needs no check after
    // parsing.
    sim->add_option("--rounds", options_.simRounds, "rounds to play")
        ->required()
        ->check(CLI::Range(1u, MAX_SIM_ROUNDS));
    sim->add_flag("--bot", options_.simBot, "turn the figure as a good player would");
    sim->add_option("--trace", options_.simTrace, "write every event of play as JSON lines to this file");
    sim->add_flag("--revive", options_.simRevive, "take the second chance when it is offered");
    sim->add_option("--max-time", maxTime, "played seconds after which the player gives up");
    sim->add_option("--record", options_.simRecordDir, "write one replay file per round into this folder");
    // The comma splits one argument into several texts: "7,8,9" gives three, which are turned into
    // seeds after parsing.
    sim->add_option("--later-seeds", laterSeeds,
                    "with --record, play the rounds after the first on exactly these seeds, in turn")
        ->delimiter(',');

    CLI::App* replay = app.add_subcommand("replay", "watch, check or export a recorded round");
    addPlayOptions(*replay);
    // Not marked as required, because a kept round can stand in for the file; checkReplay()
    // demands exactly one of the two.
    replay->add_option("file", options_.replayFile, "replay file (.bvr)");
    replay->add_flag("--check", options_.replayCheck,
                     "replay headless and print whether the outcome matches");
    replay->add_option("--level", level, "level whose kept round to take (with --best, --last or --watched)");
    replay->add_flag("--best", options_.replayBest, "the level's best round");
    replay->add_flag("--last", options_.replayLast, "the level's last round");
    replay->add_flag("--watched", options_.replayWatched,
                     "the level's round last watched from the online board");
    replay->add_option("--export", options_.replayExport, "write the kept round to this replay file");
    replay->add_option("--out", options_.replayOut,
                       "render the round headless into a video: .mp4, .webm or .gif");

    // Walks the options that exist now, so it has to stay below the last add_option; one added
    // later would accept an empty value.
    refuseEmptyValues(app);
    try {
        // CLI11 reports help and version by exceptions too. They derive from ParseError, so their
        // handlers must stand before its own, or asking for help would end as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // If a subcommand was named, CLI11 gives the help of that one.
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "brimvex: %s\n", e.what());
        return EXIT_USAGE;
    }

    // The order decides which mistake is reported when there are several: the device values and
    // the seed come first, then the others, then the later seeds.
    const Texts texts{screen, yearClass, seed, frames, level, maxTime, lang, profile};
    if (const int status = checkDevice(texts); status >= 0) return status;
    if (const int status = checkValues(texts); status >= 0) return status;
    for (const std::string& text : laterSeeds) {
        std::uint64_t later = 0;
        if (!parseSeed(text, later))
            return usage("--later-seeds wants whole numbers apart by commas (got '" + shown(text) + "')");
        options_.simLaterSeeds.push_back(later);
    }
    // Naming software both ways is fine; "--software --renderer auto" is refused, as is gl.
    if (software && !renderer.empty() && renderer != "software")
        return usage("--software contradicts --renderer " + renderer);
    if (software) renderer = "software";
    // The membership check has already limited the text to gl, software or auto.
    if (!renderer.empty()) pf::RendererPicker::parse(renderer, options_.renderer);
    // A subcommand converts to true once it has been named on the command line. A shot needs at
    // least one of its two outputs, or the run would leave nothing behind.
    if (*shot && options_.shotOut.empty() && options_.shotLayout.empty())
        return usage("--out wants the name of a PNG file to write (or --layout that of a JSON file)");
    if (*shot) {
        command_ = Command::Shot;
        options_.headless = true;
    } else if (*info) {
        command_ = Command::Info;
    } else if (*sim) {
        command_ = Command::Sim;
        options_.headless = true;
    } else if (*replay) {
        command_ = Command::Replay;
        // The text tells whether --level was given; the number in the options cannot, since 0 is a
        // level id like others.
        return checkReplay(!level.empty());
    }
    return -1;
}

// Checks the replay options against each other, not their values: the round comes either from a
// file or from a level's kept rounds, and the outputs must suit that source. Returns -1 when they
// fit together.
int CommandLine::checkReplay(bool levelGiven) const {
    const LaunchOptions& o = options_;
    const int chosen = int(o.replayBest) + int(o.replayLast) + int(o.replayWatched);
    const bool kept = chosen > 0;
    if (chosen > 1) return usage("replay: --best, --last and --watched exclude each other");
    // Refuses a level without a choice of round and a choice without a level; neither names a
    // round alone.
    if (kept != levelGiven)
        return usage("replay: --level goes with --best, --last or --watched, and they with it");
    // Equal means both sources or none. "x.bvr --level 3 --last" has both and is refused, and so
    // is a bare "replay".
    if (kept == !o.replayFile.empty())
        return usage("replay: name a replay file or --level L --best|--last|--watched");
    // A round given as a file is not exported again.
    if (!o.replayExport.empty() && !kept)
        return usage("replay: --export writes a kept round: add --level L --best|--last|--watched");
    if (!o.replayOut.empty() && (o.replayCheck || !o.replayExport.empty()))
        return usage("replay: --out renders a clip on its own, without --check or --export");
    return -1;
}

// Checks the screen, year class and seed, and stores each one given. Those left out keep what the
// options held before.
int CommandLine::checkDevice(const Texts& texts) {
    if (!texts.screen.empty() && !parseScreen(texts.screen, options_.screenWidth, options_.screenHeight))
        return usage("--screen wants WIDTHxHEIGHT in pixels, both above 0, e.g. 1080x2340 (got '" +
                     shown(texts.screen) + "')");
    if (!texts.yearClass.empty()) {
        static const std::regex year("[0-9]{4}");
        // Malformed text becomes 0, which lies below the range, so one test and one message serve
        // both kinds of mistake.
        const int y = std::regex_match(texts.yearClass, year) ? std::stoi(texts.yearClass) : 0;
        if (y < MIN_YEAR_CLASS || y > MAX_YEAR_CLASS)
            return usage("--year-class wants a year such as 2012 (got '" + shown(texts.yearClass) + "')");
        options_.yearClass = y;
    }
    if (!texts.seed.empty()) {
        std::uint64_t seed = 0;
        if (!parseSeed(texts.seed, seed))
            return usage("--seed wants a whole number (got '" + shown(texts.seed) + "')");
        options_.seed = seed;
    }
    return -1;
}

// Does the same for the values that are mostly for single commands. Each is stored only after its
// own check, so an earlier one may already be set when a later one fails.
int CommandLine::checkValues(const Texts& texts) {
    const std::string& frames = texts.frames;
    const std::string& level = texts.level;
    const std::string& maxTime = texts.maxTime;
    const std::optional<std::string>& lang = texts.lang;
    const std::optional<std::string>& profile = texts.profile;
    unsigned long long whole = 0;
    if (!frames.empty()) {
        // Zero passes as a whole number and so has to be refused apart; for levels, 0 is allowed.
        if (!parseWhole(frames, MAX_SHOT_FRAMES, whole) || whole == 0)
            return usage("--frames wants a whole number of frames from 1 to " +
                         std::to_string(MAX_SHOT_FRAMES) + " (got '" + shown(frames) + "')");
        options_.shotFrames = static_cast<unsigned long>(whole);
    }
    if (!level.empty()) {
        if (!parseWhole(level, MAX_LEVEL_ID, whole))
            return usage("--level wants a level id from 0 to " + std::to_string(MAX_LEVEL_ID) + " (got '" +
                         shown(level) + "')");
        options_.simLevel = static_cast<unsigned>(whole);
    }
    if (!maxTime.empty()) {
        // Keeps out signs, exponents, "inf" and "nan", which stod would accept. "90" and "0.5"
        // match; ".5" and "5." do not.
        static const std::regex seconds("[0-9]{1,9}(\\.[0-9]{1,9})?");
        // Malformed text becomes -1 and fails the same test as 0 does.
        const double value = std::regex_match(maxTime, seconds) ? std::stod(maxTime) : -1;
        // The limit is written out in the message as well, so the two must change together.
        if (!(value > 0 && value <= MAX_SIM_SECONDS))
            return usage("--max-time wants played seconds above 0 and at most 86400 (got '" + shown(maxTime) +
                         "')");
        options_.simMaxTime = value;
    }
    if (lang) {
        if (!isKnownLanguage(*lang))
            return usage("--lang wants one of the game's languages: " + knownLanguages() + " (got '" +
                         shown(*lang) + "')");
        options_.lang = *lang;
    }
    if (profile) {
        if (profile->empty()) return usage("--profile wants the path of a profile file (got an empty one)");
        std::error_code error;
        // A bare file name lies in the folder the game was started from, and so do the inbox and the logs.
        const std::filesystem::path absolute = std::filesystem::absolute(*profile, error);
        // A path that ends in a slash, such as "saves/", has no file name and cannot be a profile.
        if (error || absolute.filename().empty())
            return usage("--profile wants the path of a profile file (got '" + shown(*profile) + "')");
        // Removes "." and ".." by text alone, without asking the disk: "saves/../p.db" started
        // from /home/x becomes "/home/x/p.db".
        options_.profilePath = absolute.lexically_normal().string();
    }
    return -1;
}
