#pragma once
#include "platform/services/PushService.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <set>
#include <string>

namespace pf {

// The desktop's push notifications: payload files stand in for notifications from the push service. The
// file named with --push is delivered once at the first poll and never moved (the gift's mark keeps it
// from paying twice); files placed in the data folder's inbox/ are delivered as received notifications and
// moved to inbox/done/ only once the listener has taken them: a payload it could not store stays in the
// inbox for a later try, so a kill or a full disk never loses a gift. A file should be written under a
// hidden name (".gift.tmp") and renamed into place, so it is never read half-written.
//
// The inbox is open to anyone who can write there: a file is read only when it is itself a regular file
// (no symbolic link is followed) of at most MAX_PAYLOAD_BYTES; anything else is moved to inbox/rejected/
// with one warning. No payload's content is ever printed. The device token is a random one made once and
// kept in the data folder.
class DesktopPush : public PushService {
  public:
    static constexpr const char* INBOX = "inbox";
    static constexpr const char* DONE = "done";
    static constexpr const char* REJECTED = "rejected";
    // Fault points of a crash test: an inbox file read, and moved to done/ after its gift was taken.
    static constexpr const char* FAULT_GIFT_READ = "gift-read";
    static constexpr const char* FAULT_GIFT_MOVED = "gift-moved";
    static constexpr const char* TOKEN_FILE = "push-token";
    // A notification's payload is a few hundred bytes; anything far larger is not one.
    static constexpr std::size_t MAX_PAYLOAD_BYTES = 64 * 1024;
    static constexpr std::size_t TOKEN_LENGTH = 32;
    // A gift that could not be stored (a full disk, a locked profile) is tried again after this long, then
    // after twice as long each time, up to the last delay, until it is stored.
    static constexpr std::uint64_t FIRST_RETRY_MS = 1000;
    static constexpr std::uint64_t LAST_RETRY_MS = 60000;
    // The token and its line end; anything far larger is not a token file.
    static constexpr std::size_t MAX_TOKEN_FILE_BYTES = 4096;

    // An empty data folder keeps the token in memory and has no inbox.
    DesktopPush(std::string dataFolder, std::string pushFile);

    // A page has no inbox folder that anything could drop a payload into: no push in a browser.
#ifdef __EMSCRIPTEN__
    bool isSupported() const override {
        return false;
    }
#else
    bool isSupported() const override {
        return true;
    }
#endif
    bool setUp(const Config& config) override;
    void setNotificationListener(NotificationListener listener) override {
        listener_ = std::move(listener);
    }
    void setAuthorizationListener(AuthorizationListener listener) override {
        authListener_ = std::move(listener);
    }
    NotificationAuthorization getAuthorization() const override {
        return NotificationAuthorization::Authorised;
    }
    void requestAuthorization() override;
    void registerDevice() override;
    std::string getDeviceToken() const override {
        return registered_ ? token_ : std::string();
    }
    void poll() override;

    std::string getInboxPath() const;

  private:
    void pollFiles();
    bool deliver(const std::string& payload);
    void deliverInbox(bool retrying);
    void retryLater();
    void deliverInboxFile(const std::string& file);
    // The file's content, or false (with one warning) when it is not a regular file of at most
    // MAX_PAYLOAD_BYTES that can be read; followLink says whether a symbolic link may lead to it.
    static bool readPayload(const std::string& path, bool followLink, std::string& payload);
    bool moveInto(const std::string& path, const char* folder);
    std::string loadOrMakeToken() const;

    std::string dataFolder_;
    std::string pushFile_;
    std::string inboxPath_;
    bool inboxSeen_ = false;
    struct timespec inboxTime_ {};
    bool pushFileDelivered_ = false;
    bool setUp_ = false;
    bool registered_ = false;
    std::string token_;
    NotificationListener listener_;
    AuthorizationListener authListener_;
    // Files that could not be moved away are remembered, so no gift is delivered twice in one run.
    std::set<std::string> handled_;
    // Files whose gift could not be stored: looked at again only when the retry is due, not at every
    // change of the inbox.
    std::set<std::string> waiting_;
    std::uint64_t retryAtMs_ = 0;
    std::uint64_t retryDelayMs_ = FIRST_RETRY_MS;
};

} // namespace pf
