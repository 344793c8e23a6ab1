/*
 * Carries a type name, one number and the progress of its own delivery from a dispatcher to its
 * listeners. The dispatcher, a friend, fills in the targets as it goes and checks the stop flag
 * before moving to each object.
 */
#pragma once
#include <string>

namespace pf {

// Declared only, because the dispatcher's header includes this one.
class EventDispatcher;

// A named notification. Touch events carry more (TouchEvent); most others carry at most a number.
class Event {
  public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* TRIGGERED = "triggered";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* TEXTURES_RESTORED = "texturesRestored";

    explicit Event(std::string type, bool bubbles = false, double data = 0)
        : type_(std::move(type)), bubbles_(bubbles), data_(data) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    double data() const { return data_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    // Listeners left on the current object still run; only the climb to further objects ends. The
    // flag is not reset, so dispatching the same event again reaches nobody.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    double data_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
};

} // namespace pf
