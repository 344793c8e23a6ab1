/*
 * Keeps at most one set of platform services and forwards the game's requests to it once its state
 * allows them. start() stores the services, passes them the screen settings, chooses a service and
 * initialises it; the init callback then asks for sign-in. Ranked seeds, scores, achievements and
 * screens pass the isAuthenticated() gate, while prepareRound needs only a chosen service. Layer
 * and catalogue are kept here, so they may be set before or after a start.
 */
#include "utils/GameServicesHandler.h"

#include "app/Constants.h"
#include "platform/net/HttpClient.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/Settings.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"

#include <cstdio>
#include <exception>

namespace {

void debug(const char* line) {
    std::fprintf(stderr, "game services: %s\n", line);
}

} // namespace

GameServicesHandler& GameServicesHandler::getInstance() {
    // Never destroyed: the process simply ends, and the services must not outlive the tween scheduler.
    static GameServicesHandler* handler = new GameServicesHandler();
    return *handler;
}

// The list is in order of preference: where both Game Center and the local player are supported,
// Game Center is returned.
pf::GameServices::Service GameServicesHandler::chooseService(const pf::GameServices& services) {
    using Service = pf::GameServices::Service;
    for (Service s : {Service::GooglePlayGames, Service::GameCenter, Service::LocalPlayer}) {
        if (services.isServiceSupported(s)) return s;
    }
    return Service::None;
}

void GameServicesHandler::start(std::unique_ptr<pf::GameServices> services) {
    // The old services are destroyed before anything else, so a start with null or with failing
    // services never leaves the previous ones in use.
    services_.reset();
    chosen_ = pf::GameServices::Service::None;
    if (!services) {
        debug("not available; the game runs without them");
        return;
    }
    try {
        services_ = std::move(services);
        if (!services_->isSupported()) {
            debug("not supported on this device");
            return;
        }
        applyScreenSettings();
        // The callback reads chosen_ through this when it runs, so the choice has to be stored
        // before init is called.
        chosen_ = chooseService(*services_);
        // Every launch asks the player to sign in once the chosen service has started. Services that
        // offer none of the known services still get their start, but nobody is signed in to them.
        services_->init(chosen_, [this] {
            if (chosen_ != pf::GameServices::Service::None) signIn();
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game services: start failed: %s\n", e.what());
        services_.reset();
        chosen_ = pf::GameServices::Service::None;
    }
}

void GameServicesHandler::startDesktop(bool enabled, const std::string& databasePath,
                                       const std::string& server) {
    if (!enabled) {
        start(nullptr);
        return;
    }
    try {
        const std::string address = chooseServer(server);
        std::unique_ptr<pf::HttpClient> http = address.empty() ? nullptr : pf::HttpClient::makeSystem();
        if (http && http->isAvailable()) {
            std::fprintf(stderr, "game services: online, at %s\n", address.c_str());
            start(std::make_unique<pf::OnlineGameServices>(address, databasePath, std::move(http)));
            return;
        }
        if (http) debug("this build has no network client; the local services run instead");
        start(std::make_unique<pf::DesktopGameServices>(databasePath));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game services: start failed: %s\n", e.what());
        services_.reset();
    }
}

std::string GameServicesHandler::chooseServer(const std::string& given) {
    // The command line first, then the page's address (in the browser), then the settings. The setting may
    // be left out (the local services), so it is asked for without a report.
    std::string address = given.empty() ? pf::HttpClient::pageServer() : given;
    if (address.empty() && pf::Settings::get().has(SERVER_SETTING))
        address = pf::Settings::get().getText(SERVER_SETTING).value_or("");
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    if (address.empty()) return {};
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    // A query, a fragment, a user part or white space anywhere makes the whole address unusable;
    // nothing is cut off to repair it.
    const bool plain = address.find_first_of("?#@ \t\r\n") == std::string::npos;
    if (!web || !plain) {
        debug("the server is not an http or https address; the local services run instead");
        return {};
    }
    return address;
}

// Asked for before the player is signed in too: the services remember the level and fetch its tickets
// once the sign-in has come through.
void GameServicesHandler::prepareRound(unsigned level) {
    const bool started = isSupported() && chosen_ != pf::GameServices::Service::None;
    if (pf::RankedRounds* ranked = started ? services_->rankedRounds() : nullptr) ranked->prepareRound(level);
}

std::optional<std::uint64_t> GameServicesHandler::takeRoundSeed(unsigned level) {
    pf::RankedRounds* ranked = isAuthenticated() ? services_->rankedRounds() : nullptr;
    return ranked ? ranked->takeRoundSeed(level) : std::nullopt;
}

void GameServicesHandler::roundRecorded(unsigned level, std::uint64_t seed,
                                        const std::vector<std::uint8_t>& record) {
    if (pf::RankedRounds* ranked = isAuthenticated() ? services_->rankedRounds() : nullptr)
        ranked->roundRecorded(level, seed, record);
}

pf::OnlineBoards* GameServicesHandler::onlineBoards() const {
    return isAuthenticated() ? services_->onlineBoards() : nullptr;
}

bool GameServicesHandler::isSupported() const {
    return services_ && services_->isSupported();
}

// The order matters: isSupported() rejects a null services_ before isSignedIn() is called on it.
// The operations that ask this first rely on it and use services_ without a null test of their
// own.
bool GameServicesHandler::isAuthenticated() const {
    return isSupported() && chosen_ != pf::GameServices::Service::None && services_->isSignedIn();
}

void GameServicesHandler::signIn() {
    if (!isSupported() || chosen_ == pf::GameServices::Service::None) {
        debug("sign-in: not supported");
        return;
    }
    if (!services_->isSignedIn()) services_->signIn();
}

void GameServicesHandler::showLeaderboard(const std::string& id) {
    if (!isAuthenticated() || !services_->hasLeaderboards()) {
        debug("lb not supported");
        return;
    }
    applyScreenSettings();
    services_->showLeaderboard(id);
}

void GameServicesHandler::showAchievments() {
    if (!isAuthenticated() || !services_->hasAchievements()) {
        debug("ac not supported");
        return;
    }
    applyScreenSettings();
    services_->showAchievements();
}

void GameServicesHandler::reportScore(const std::string& id, std::int64_t score) {
    // An empty id is what getLevelHighScoreId() returns for a level without a setting, so such a
    // score is dropped here.
    if (!isAuthenticated() || !services_->hasLeaderboards() || id.empty()) {
        debug("lb not supported");
        return;
    }
    services_->submitScore(id, score);
}

void GameServicesHandler::unlockAchiv(const std::string& id) {
    if (!isAuthenticated() || !services_->hasAchievements() || id.empty()) {
        debug("ac not supported");
        return;
    }
    services_->unlockAchievement(id);
}

// Only the pointer is kept, without ownership: the layer has to outlive its use here or be
// replaced by another call, since each later applyScreenSettings() with services present passes it
// on.
void GameServicesHandler::setScreenLayer(pf::Sprite* layer, double width, double height) {
    layer_ = layer;
    layerWidth_ = width;
    layerHeight_ = height;
    applyScreenSettings();
}

void GameServicesHandler::setAchievementCatalogue(pf::GameServices::Catalogue catalogue) {
    catalogue_ = std::move(catalogue);
    applyScreenSettings();
}

// The screens' texts are read when they are needed: the string tables load after the services start.
void GameServicesHandler::applyScreenSettings() {
    // Without services the values just wait in the members; start() calls this again once it has
    // some.
    if (!services_) return;
    services_->setScreenLayer(layer_, layerWidth_, layerHeight_);
    services_->setAchievementCatalogue(catalogue_);
    pf::GameServices::ScreenTexts texts;
    texts.achievements = Resources::getText("GC_ACHIEV");
    texts.leaderboards = Resources::getText("GC_LEADERBOARDS");
    texts.noScores = Resources::getText("GC_NO_SCORES");
    texts.reported = Resources::getText("GC_REPORTED");
    texts.font = TextUtils::adaptFont(TextUtils::FONT_LIGHT, TextTables::getLanguage());
    texts.rowFont = TextUtils::adaptFont(TextUtils::FONT_BOLD, TextTables::getLanguage());
    // The lambda captures nothing, so it does not depend on this object's lifetime. It searches
    // the levels at each call and takes the first whose id matches; the empty test keeps a board
    // without an id from matching a level that has none.
    texts.leaderboardName = [](const std::string& id) -> std::string {
        for (unsigned level = 0; level < LEVEL_COUNT; ++level) {
            if (!id.empty() && getLevelHighScoreId(static_cast<int>(level)) == id) {
                return Resources::getText("LEVEL_TITLE_" + std::to_string(level));
            }
        }
        return {};
    };
    services_->setScreenTexts(std::move(texts));
    // The screens stand in the part of the stage the screen shows.
    const double x = Constants::SCREEN_X_OFFSET, y = Constants::SCREEN_Y_OFFSET;
    // Skips the call while the layer is no larger than its hidden margins, as with the initial
    // size of 0. A layer 1000 wide with an offset of 50 gives an area that starts at 50 and is 900
    // wide.
    if (layerWidth_ > 2 * x && layerHeight_ > 2 * y)
        services_->setVisibleArea({x, y, layerWidth_ - 2 * x, layerHeight_ - 2 * y});
}

std::string GameServicesHandler::getLevelHighScoreId(int level) {
    // The range is tested on the signed value, as -1 cast to size_t would be a huge index.
    if (level < 0 || level >= static_cast<int>(LEVEL_COUNT)) return {};
    return pf::Settings::get()
        .getTextAt(pf::Settings::LEADERBOARDS, static_cast<std::size_t>(level), pf::Settings::Form::ConsoleId)
        .value_or("");
}
