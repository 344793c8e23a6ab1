/*
 * Ties an analytics backend to the player's profile. Construction settles the user id first and
 * then tries to open a tracker; the outcome, kept in tracking_, decides whether later reports are
 * forwarded. Exceptions travel as ordinary events, so the same flag guards them.
 */
#include "utils/google/GA.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/Settings.h"
#include "utils/UUID.h"

#include <cstdio>
#include <filesystem>

GA::GA(std::unique_ptr<pf::Analytics> analytics) : analytics_(std::move(analytics)) {
    current_ = this;
    GlobalProfile& profile = GlobalProfile::getInstance();
    const std::optional<std::string> stored = profile.getString(GlobalProfile::KEY_UUID);
    // An empty stored id counts as missing. This runs before the analytics check, so getUserId has
    // an answer even when tracking never starts.
    if (stored && !stored->empty()) {
        userId_ = *stored;
    } else {
        userId_ = UUID::uuid();
        profile.setString(GlobalProfile::KEY_UUID, userId_);
    }
    try {
        if (!analytics_ || !analytics_->isSupported()) {
            std::fprintf(stderr, "GA not supported\n");
            return;
        }
        const std::optional<std::string> property =
            pf::Settings::get().getText(pf::Settings::ANALYTICS_PROPERTY, pf::Settings::Form::Text);
        // Without a property tracking_ stays false, and no message is written.
        if (!property) return;
        tracking_ =
            analytics_->createTracker({*property, userId_, Constants::NAME, Constants::VERSION, true});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "analytics: start failed: %s\n", e.what());
        tracking_ = false;
    }
}

GA::~GA() {
    // An older tracker destroyed after a newer one was made must not clear the newer one's
    // pointer.
    if (current_ == this) current_ = nullptr;
}

std::unique_ptr<GA> GA::createDesktop(const std::string& dataFolder) {
    std::string file;
    if (!dataFolder.empty())
        file = (std::filesystem::path(dataFolder) / pf::JsonLinesAnalytics::FILE_NAME).string();
    return std::make_unique<GA>(std::make_unique<pf::JsonLinesAnalytics>(file));
}

void GA::trackView(const std::string& name) {
    // tracking_ can only become true through a non-null analytics_, so the pointer needs no check
    // here.
    if (tracking_) analytics_->sendScreenView(name);
}

void GA::trackEvent(const std::string& category, const std::string& action) {
    if (tracking_) analytics_->sendEvent(category, action);
}

void GA::trackException(const std::string& stackTrace) {
    trackEvent(CATEGORY_ERROR, stackTrace);
}
