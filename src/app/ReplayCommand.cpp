/*
 * Takes one recorded round, from a file or from the profile's store, and replays it headless for
 * comparison, exports it, shows it in the game or renders it as a clip. run picks the source and
 * hands the record to check or watch, while prepareShot only places a record in the launch
 * options. Both check and watch refuse a frame rate or level the game cannot play before the round
 * starts. Refusals go to stderr with EXIT_REFUSED, so stdout carries just the JSON line of a
 * finished check.
 */
#include "app/ReplayCommand.h"

#include "app/Constants.h"
#include "app/GameDataFolder.h"
#include "app/GlobalProfile.h"
#include "app/LaunchOptions.h"
#include "app/ProfileSnapshot.h"
#include "app/Simulator.h"
#include "app/Startup.h"
#include "replay/RecordCheck.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#ifndef BRIMVEX_NO_CLIPS
#include "app/clip/ClipCommand.h"
#endif
#include "platform/storage/PrintablePath.h"
#include "spikes/Resources.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/sound/SoundManager.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;
constexpr std::uint32_t OLD_DEVICE_FPS = 30;
constexpr std::uint32_t FULL_FPS = 60;
constexpr int OLD_DEVICE_YEAR_CLASS = Startup::OLD_DEVICE_YEAR_CLASS;
constexpr int CURRENT_YEAR_CLASS = OLD_DEVICE_YEAR_CLASS + 10;

// The recorded and the replayed round both pass through here, so their fields line up in the
// output. secondChance stays null when the round had none, which differs from an offer that was
// declined (accepted false).
Json outcome(const ReplayRecord& round) {
    Json chance = nullptr;
    if (round.secondChance)
        chance = {{"frame", round.secondChance->frame}, {"accepted", round.secondChance->accepted}};
    return Json{
        {"score", round.score}, {"frames", round.frames}, {"reward", round.reward}, {"secondChance", chance}};
}

// The name may be a path the player typed: its control bytes must not reach the terminal as they are.
int refuse(const char* name, const std::string& why) {
    std::fprintf(stderr, "brimvex: replay: %s: %s\n", pf::PrintablePath::of(name).c_str(), why.c_str());
    return ReplayCommand::EXIT_REFUSED;
}

} // namespace

int ReplayCommand::check(const ReplayRecord& record, const char* name) {
    if (record.fps != OLD_DEVICE_FPS && record.fps != FULL_FPS)
        return refuse(name, "the record's frame rate " + std::to_string(record.fps) +
                                " is not one the game runs at");
    int status = 0;
    const LevelTemplate* level = Simulator::prepareHeadless("replay", record.level, status);
    if (!level) return EXIT_REFUSED;
    // Set before RecordCheck is built, so that the round is replayed at the rate it was recorded
    // at, 30 or 60.
    Constants::setFrameRate(record.fps);

    // Declared outside the block so the result outlives the round, which is destroyed before the
    // sound manager is taken away.
    RecordCheck::Outcome result;
    {
        RecordCheck round(*level, record);
        result = round.play();
    }
    SoundManager::setInstance(nullptr);
    const ReplayRecord& replayed = result.replayed;
    const bool match = result.matches;
    Json line;
    line["file"] = name;
    line["level"] = record.level;
    // As a decimal string: the seed is 64-bit, more than a JSON number holds exactly everywhere.
    line["seed"] = std::to_string(record.seed);
    line["gameVersion"] = record.gameVersion;
    line["recorded"] = outcome(record);
    line["replayed"] = outcome(replayed);
    line["match"] = match;
    // A path is bytes, not always UTF-8: the line replaces what JSON cannot carry instead of throwing.
    std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
    return match ? 0 : EXIT_MISMATCH;
}

int ReplayCommand::run(const LaunchOptions& options) {
    ReplayRecord record;
    std::string error;
    std::string name = options.replayFile;
    // Watching is what remains when neither a check nor an export is asked for; only then is a
    // snapshot made.
    const bool watching = !options.replayCheck && options.replayExport.empty();
    const std::string profile =
        options.profilePath.empty() ? GlobalProfile::storePath() : options.profilePath;
    // Watching reads everything from a copy of the profile, so that nothing of the launch reaches it.
    std::optional<ProfileSnapshot> snapshot;
    if (watching) {
        // The snapshot's destructor deletes its folder, so it is held in this function's scope
        // until watch has returned.
        snapshot.emplace(profile);
        if (!snapshot->isReady()) return refuse("watching", snapshot->error());
    }
    if (!options.replayFile.empty()) {
        if (!ReplayFile::read(options.replayFile, record, error))
            return refuse(options.replayFile.c_str(), error);
    } else {
        const ReplayStore store(snapshot ? snapshot->path() : profile);
        // Best wins over watched when both are set, and last is the default. The name below
        // follows the same order, so level 3 with replayBest reads "level 3 best".
        const auto kind = options.replayBest      ? ReplayStore::Kind::Best
                          : options.replayWatched ? ReplayStore::Kind::Watched
                                                  : ReplayStore::Kind::Last;
        name = "level " + std::to_string(options.simLevel) +
               (options.replayBest      ? " best"
                : options.replayWatched ? " watched"
                                        : " last");
        std::string why;
        const std::optional<ReplayRecord> kept = store.load(options.simLevel, kind, &why);
        // An empty reason means the store gave no error: the round is simply not there.
        if (!kept) return refuse(name.c_str(), why.empty() ? "the profile keeps no such round" : why);
        record = *kept;
        if (!options.replayExport.empty()) {
            if (!ReplayFile::write(options.replayExport, record, error)) return refuse(name.c_str(), error);
            // An export alone ends here; together with replayCheck the record is written first and
            // then checked.
            if (!options.replayCheck) return 0;
        }
    }
    if (options.replayCheck) return check(record, name.c_str());
    return watch(record, name.c_str(), options, snapshot->path());
}

int ReplayCommand::prepareShot(LaunchOptions& options) {
    if (options.shotReplay.empty()) return 0;
    ReplayRecord record;
    std::string error;
    if (!ReplayFile::read(options.shotReplay, record, error))
        return refuse(options.shotReplay.c_str(), error);
    // Reached only after a successful read, so a refused file leaves the options as they were.
    options.watchRecord = std::move(record);
    return 0;
}

// The options are taken by value: the year class, profile path and record set below do not reach
// the caller's copy.
int ReplayCommand::watch(const ReplayRecord& record, const char* name, LaunchOptions options,
                         const std::string& profileCopy) {
    if (record.fps != OLD_DEVICE_FPS && record.fps != FULL_FPS)
        return refuse(name, "the record's frame rate " + std::to_string(record.fps) +
                                " is not one the game runs at");
    std::string error;
    if (!GameDataFolder::locate(error)) return refuse(name, error);
    ConfigParser& parser = ConfigParser::getInstance();
    const std::string configPath = Resources::getRoot() + "/" + ConfigParser::FILE_NAME;
    // A configuration that is already loaded is kept, not parsed again.
    if (!parser.isLoaded() && !parser.parseFile(configPath, error))
        return refuse(name, "cannot read the level configuration: " + error);
    if (!parser.getLevel(record.level))
        return refuse(name, "the round was played on level " + std::to_string(record.level) +
                                ", which this game does not have");
    // The game runs at the frame rate the round was played at: a device of that class.
    options.yearClass = record.fps == OLD_DEVICE_FPS ? OLD_DEVICE_YEAR_CLASS : CURRENT_YEAR_CLASS;
    // Replaces even a profile path given by the player, so the launch opens the copy.
    options.profilePath = profileCopy;
    options.watchRecord = record;
    // An output path turns the same prepared options into a clip instead of a round shown in the
    // game.
    if (!options.replayOut.empty()) {
#ifdef BRIMVEX_NO_CLIPS
        return refuse(name, "this build cannot write video clips");
#else
        return ClipCommand::render(options);
#endif
    }
    return Startup(options).play();
}
