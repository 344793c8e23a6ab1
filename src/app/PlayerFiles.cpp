/*
 * Derives the player's folders from the profile's path and builds file paths inside them.
 * forProfile() settles the folders once; the path getters and the move of older files then read
 * them from places_. An empty folder means nothing is kept there and comes out as an empty path.
 */
#include "app/PlayerFiles.h"

#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/Settings.h"
#include "platform/storage/FileMove.h"

#include <cstdio>
#include <filesystem>

PlayerFiles PlayerFiles::forProfile(const std::string& profilePath, bool chosen) {
    if (profilePath.empty()) return PlayerFiles(pf::UserFolders::Places{});
    // For a chosen /games/p.db, the folder handed to allIn() is /games.
    if (chosen)
        return PlayerFiles(pf::UserFolders::allIn(std::filesystem::path(profilePath).parent_path().string()));
    pf::UserFolders::Places places = pf::UserFolders::standard(PROGRAM_FOLDER);
    // The profile's own folder is the data folder, whatever the environment says now.
    places.data = std::filesystem::path(profilePath).parent_path().string();
    return PlayerFiles(std::move(places));
}

std::string PlayerFiles::in(const std::string& folder, const char* name) {
    // Without this check an empty folder would yield the bare name, a path relative to the working
    // directory.
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / name).string();
}

std::string PlayerFiles::settingsFile() const {
    return in(places_.config, pf::Settings::FILE_NAME);
}

std::string PlayerFiles::rendererMemoFile() const {
    return in(places_.state, RENDERER_MEMO_FILE);
}

std::string PlayerFiles::windowFile() const {
    return in(places_.state, WINDOW_FILE);
}

std::vector<std::string> PlayerFiles::moveEarlierLayout() const {
    struct Move {
        const char* name;
        const std::string& to;
    };
    const Move moves[] = {
        {pf::Settings::FILE_NAME, places_.config},
        {pf::JsonLinesAnalytics::FILE_NAME, places_.state},
        {RENDERER_MEMO_FILE, places_.state},
    };
    std::vector<std::string> lines;
    if (places_.data.empty()) return lines;
    for (const Move& move : moves) {
        // Equal paths mean the file is already where it belongs.
        if (move.to.empty() || move.to == places_.data) continue;
        std::string why;
        const auto outcome = pf::FileMove::intoFolder(in(places_.data, move.name), move.to, why);
        // Only these two outcomes put a reason in the report; the others add no line.
        if (outcome == pf::FileMove::Outcome::Kept || outcome == pf::FileMove::Outcome::Failed)
            lines.push_back("brimvex: " + std::string(move.name) + " stays in " + places_.data + ": " + why);
    }
    for (const std::string& line : lines)
        std::fprintf(stderr, "%s\n", line.c_str());
    return lines;
}

void PlayerFiles::makeStateFolder() const {
    if (places_.state.empty()) return;
    // Passing an error_code makes a failure to create the folder return instead of throwing.
    std::error_code error;
    std::filesystem::create_directories(places_.state, error);
}
