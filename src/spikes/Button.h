#pragma once
#include "platform/ui/Button.h"

#include <functional>
#include <optional>
#include <string>

// The game's own button: plays its sound when triggered, then calls its click function, with the
// argument when one was given.
class Button : public pf::Button {
  public:
    using Click = std::function<void()>;
    using ClickWithArgument = std::function<void(int)>;

    Button();
    ~Button() override;

    void setClickFunction(Click func);
    void setClickFunction(ClickWithArgument func, int funcArg);
    // "click" by default; an empty id plays nothing.
    void setSound(std::string sound) { sound_ = std::move(sound); }
    const std::string& sound() const { return sound_; }
    void destroy();
    // What a trigger does; tests and keyboard shortcuts call it too.
    void trigger();

  private:
    std::string sound_;
    Click func_;
    ClickWithArgument funcWithArg_;
    std::optional<int> funcArg_;
    pf::EventDispatcher::ListenerId listener_ = 0;
};
