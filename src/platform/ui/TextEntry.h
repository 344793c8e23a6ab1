#pragma once
#include <functional>
#include <string>

namespace pf {

// Typed text for the one field that listens at a time. The host hands over what the keyboard types (as
// UTF-8), the erase key and the enter key; while a field listens, the keys type and do nothing else, and a
// phone shows its keyboard (the host's keyboard hook).
class TextEntry {
  public:
    struct Listener {
        std::function<void(const std::string& utf8)> typed;
        std::function<void()> erased;
        std::function<void()> submitted;
    };

    static TextEntry& get();

    // The field starts listening; one that listened before is let go.
    void begin(Listener listener);
    void end();
    bool isActive() const { return active_; }

    void type(const std::string& utf8);
    void erase();
    void submit();

    // Told whenever the keyboard should come up (true) or go away (false).
    void setKeyboardHook(std::function<void(bool shown)> hook) { hook_ = std::move(hook); }

    // `text` without its last character (a whole UTF-8 sequence, never half of one).
    static std::string withoutLastCharacter(const std::string& text);

  private:
    Listener listener_;
    bool active_ = false;
    std::function<void(bool)> hook_;
};

} // namespace pf
