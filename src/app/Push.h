#pragma once
#include "platform/display/Tweens.h"
#include "platform/services/PushService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Push notifications: registers the device with the push service and turns the coin gifts that
// notifications carry into coins, each gift with an identifier at most once per device.
class Push {
  public:
    static constexpr const char* SERVICE = "onesignal";
    static constexpr const char* CHANNEL_SOUND = "res/sound/rubyDrop.mp3";
    static constexpr const char* FIELD_RAW_PAYLOAD = "rawPayload";
    static constexpr const char* FIELD_CUSTOM = "custom";
    static constexpr const char* FIELD_ID = "i";
    static constexpr const char* FIELD_DATA = "a";
    static constexpr const char* FIELD_COINS = "rubies";
    // Bounds of what can be a gift at all; a payload beyond them is treated as malformed.
    static constexpr std::int64_t MAX_GIFT_COINS = 1'000'000;
    static constexpr std::size_t MAX_ID_LENGTH = 256;
    static constexpr std::size_t MAX_PAYLOAD_LENGTH = 64 * 1024;
    static constexpr double POLL_SECONDS = 1;

    struct Gift {
        std::optional<std::string> id;
        std::int64_t coins = 0;
    };
    // What became of one payload. Every outcome but NotStored lets the payload go for good.
    enum class Outcome { Paid, AlreadyPaid, Ignored, NotStored };
    struct Delivery {
        Outcome outcome = Outcome::Ignored;
        std::int64_t coins = 0;
    };
    // Reached once a gift's mark and coins are committed, before the platform lets its payload go.
    static constexpr const char* FAULT_GIFT_COMMITTED = "gift-committed";

    static Push& getInstance();

    // The start: sets the service up from the settings, follows its events and checks the authorisation.
    // nullptr, a missing setting or a failure leaves the game without push.
    void start(std::unique_ptr<pf::PushService> service);
    // The desktop's stand-in: payload files from `pushFile` and the data folder's inbox.
    void startDesktop(const std::string& dataFolder, const std::string& pushFile);

    // The push service's token for this device when notifications are authorised; otherwise empty.
    std::string getDeviceToken() const;

    // The gift a payload carries, or nothing when any step of reading it fails.
    static std::optional<Gift> parseGift(const std::string& payload);
    // Reads the payload and pays its gift once: the gift's mark (KEY_PUSH followed by its id) and its
    // coins are written in one commit; a mark already there means it was paid. NotStored when that commit
    // failed: nothing was paid, and the payload should be delivered again later.
    Delivery receivePayload(const std::string& payload);
    // The same, giving only the coins added.
    std::int64_t handlePayload(const std::string& payload) { return receivePayload(payload).coins; }
    // Lets the platform deliver what has arrived; runs every POLL_SECONDS on its own once started.
    void poll();
    // Told the coins of every gift paid from a notification, so the player sees it arrive. Gifts paid
    // before there is a listener (a file given at launch) are told, summed, as soon as one is set.
    using GiftListener = std::function<void(std::int64_t coins)>;
    void setGiftListener(GiftListener listener);

    pf::PushService* service() const { return service_.get(); }

  private:
    Push() = default;
    bool onNotification(pf::PushService::EventKind kind, const std::vector<std::string>& payloads);
    void checkAuthorization(pf::NotificationAuthorization status);
    void stop();

    std::unique_ptr<pf::PushService> service_;
    pf::Tweens::Id poller_ = 0;
    GiftListener giftListener_;
    std::int64_t untoldCoins_ = 0;
    bool storeFailureTold_ = false;
};
