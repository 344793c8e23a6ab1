#include "app/Push.h"

#include "app/GlobalProfile.h"
#include "platform/services/DesktopPush.h"
#include "platform/services/FaultPoint.h"
#include "platform/services/Settings.h"
#include "spikes/CoinManager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <exception>

namespace {

using Json = nlohmann::json;

// The object held in `text`, a JSON text; nothing when it is not one.
std::optional<Json> parseObject(const std::string& text) {
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The object in field `name` of `outer`, itself a JSON text.
std::optional<Json> nestedObject(const Json& outer, const char* name) {
    const auto it = outer.find(name);
    if (it == outer.end() || !it->is_string()) return std::nullopt;
    return parseObject(it->get<std::string>());
}

// Whole coins of a JSON number; a fraction is cut. Nothing for a non-number or one out of bounds.
std::optional<std::int64_t> coinsOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(Push::MAX_GIFT_COINS)) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n > Push::MAX_GIFT_COINS) return std::nullopt;
        return n;
    }
    if (value.is_number_float()) {
        const double n = std::trunc(value.get<double>());
        if (!std::isfinite(n) || n > static_cast<double>(Push::MAX_GIFT_COINS)) return std::nullopt;
        // Any gift at or below nothing pays nothing; how far below does not matter.
        return n < 0 ? -1 : static_cast<std::int64_t>(n);
    }
    return std::nullopt;
}

// A payload may be anything a file can hold, a secret included: only its size reaches the log.
void logIgnored(const std::string& payload, const char* why) {
    std::fprintf(stderr, "push: payload of %zu bytes ignored (%s)\n", payload.size(), why);
}

// A gift's id comes from outside: stripped of control characters, it cannot move the terminal's cursor.
std::string printable(const std::string& id) {
    std::string shown = id;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
    }
    return shown;
}

} // namespace

Push& Push::getInstance() {
    // Never destroyed: the process simply ends, and a destructor at exit could outlive the tween scheduler.
    static Push* push = new Push();
    return *push;
}

void Push::stop() {
    pf::Tweens::main().remove(poller_);
    poller_ = 0;
    service_.reset();
    // Gifts of a service that went are not told when a later one starts.
    untoldCoins_ = 0;
}

std::optional<Push::Gift> Push::parseGift(const std::string& payload) {
    if (payload.empty() || payload.size() > MAX_PAYLOAD_LENGTH) return std::nullopt;
    const std::optional<Json> outer = parseObject(payload);
    if (!outer) return std::nullopt;
    const std::optional<Json> raw = nestedObject(*outer, FIELD_RAW_PAYLOAD);
    if (!raw) return std::nullopt;
    const std::optional<Json> custom = nestedObject(*raw, FIELD_CUSTOM);
    if (!custom) return std::nullopt;

    Gift gift;
    if (const auto id = custom->find(FIELD_ID); id != custom->end()) {
        if (!id->is_string()) return std::nullopt;
        const std::string text = id->get<std::string>();
        if (text.empty() || text.size() > MAX_ID_LENGTH) return std::nullopt;
        gift.id = text;
    }
    const auto data = custom->find(FIELD_DATA);
    if (data == custom->end() || !data->is_object()) return std::nullopt;
    const auto coins = data->find(FIELD_COINS);
    if (coins == data->end()) return std::nullopt;
    const std::optional<std::int64_t> count = coinsOf(*coins);
    if (!count) return std::nullopt;
    gift.coins = *count;
    return gift;
}

Push::Delivery Push::receivePayload(const std::string& payload) {
    if (payload.empty()) return {};
    std::optional<Gift> gift;
    try {
        gift = parseGift(payload);
    } catch (const std::exception& e) {
        // The reader runs without exceptions; this only guards against the unforeseen.
        logIgnored(payload, e.what());
        return {};
    }
    if (!gift) {
        logIgnored(payload, "not a gift");
        return {};
    }
    const std::string key = gift->id ? std::string(GlobalProfile::KEY_PUSH) + *gift->id : std::string();
    if (gift->id && GlobalProfile::getInstance().getBoolean(key)) return {Outcome::AlreadyPaid, 0};
    // Without an id there is nothing to mark, and nothing to do for a gift of nothing.
    if (!gift->id && gift->coins <= 0) return {};
    if (!CoinManager::getInstance().receive(gift->coins, key)) {
        // Said once while the profile cannot be written: the gifts waiting behind it are tried again as
        // quietly, and a stored gift ends the silence.
        if (!storeFailureTold_)
            std::fprintf(stderr,
                         "push: gift %s of %lld coins could not be stored; it is kept for a later try\n",
                         gift->id ? printable(*gift->id).c_str() : "without an id",
                         static_cast<long long>(gift->coins));
        storeFailureTold_ = true;
        return {Outcome::NotStored, 0};
    }
    storeFailureTold_ = false;
    pf::FaultPoint::reach(FAULT_GIFT_COMMITTED);
    return {Outcome::Paid, gift->coins > 0 ? gift->coins : 0};
}

bool Push::onNotification(pf::PushService::EventKind, const std::vector<std::string>& payloads) {
    bool stored = true;
    for (const std::string& payload : payloads) {
        const Delivery delivery = receivePayload(payload);
        stored = delivery.outcome != Outcome::NotStored && stored;
        if (delivery.outcome != Outcome::Paid || delivery.coins <= 0) continue;
        if (giftListener_)
            giftListener_(delivery.coins);
        else
            untoldCoins_ += delivery.coins;
    }
    return stored;
}

void Push::setGiftListener(GiftListener listener) {
    giftListener_ = std::move(listener);
    if (giftListener_ && untoldCoins_ > 0) {
        const std::int64_t coins = untoldCoins_;
        untoldCoins_ = 0;
        giftListener_(coins);
    }
}

void Push::checkAuthorization(pf::NotificationAuthorization status) {
    if (!service_) return;
    switch (status) {
    case pf::NotificationAuthorization::Authorised:
        service_->registerDevice();
        break;
    case pf::NotificationAuthorization::NotDetermined:
        service_->requestAuthorization();
        break;
    case pf::NotificationAuthorization::Denied:
        break;
    }
}

void Push::start(std::unique_ptr<pf::PushService> service) {
    storeFailureTold_ = false;
    stop();
    if (!service || !service->isSupported()) {
        std::fprintf(stderr, "push: not supported; the game runs without push notifications\n");
        return;
    }
    try {
        const pf::Settings& settings = pf::Settings::get();
        const auto appId = settings.getText(pf::Settings::PUSH_APPLICATION_ID, pf::Settings::Form::Uuid);
        const auto channelId = settings.getText(pf::Settings::CHANNEL_ID, pf::Settings::Form::ChannelId);
        const auto channelName = settings.getText(pf::Settings::CHANNEL_NAME, pf::Settings::Form::Text);
        if (!appId || !channelId || !channelName) return;
        if (!service->setUp({SERVICE, *appId, true, false, *channelId, *channelName, CHANNEL_SOUND})) {
            std::fprintf(stderr, "push: the push service could not be set up\n");
            return;
        }
        service_ = std::move(service);
        service_->setNotificationListener(
            [this](pf::PushService::EventKind kind, const std::vector<std::string>& p) {
                return onNotification(kind, p);
            });
        service_->setAuthorizationListener(
            [this](pf::NotificationAuthorization s) { checkAuthorization(s); });
        checkAuthorization(service_->getAuthorization());
        poller_ = pf::Tweens::main().delayedCall([this] { poll(); }, POLL_SECONDS, 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "push: start failed: %s\n", e.what());
        stop();
    }
}

void Push::startDesktop(const std::string& dataFolder, const std::string& pushFile) {
    start(std::make_unique<pf::DesktopPush>(dataFolder, pushFile));
    // The file given on the command line arrives at once, not a second later.
    poll();
}

std::string Push::getDeviceToken() const {
    if (!service_ || service_->getAuthorization() != pf::NotificationAuthorization::Authorised) return {};
    return service_->getDeviceToken();
}

void Push::poll() {
    if (service_) service_->poll();
}
