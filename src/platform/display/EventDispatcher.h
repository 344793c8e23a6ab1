#pragma once
#include "platform/display/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// Holds listeners by event type. Listeners removed while an event is being delivered are skipped at once
// and swept afterwards, so a listener may remove itself or others safely.
class EventDispatcher {
  public:
    using Listener = std::function<void(Event&)>;
    using ListenerId = unsigned;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    ListenerId addEventListener(const std::string& type, Listener listener);
    void removeEventListener(ListenerId id);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;

    // Delivers to this object and, for a bubbling event, on up through bubbleParent().
    void dispatchEvent(Event& event);
    void dispatchEventWith(const std::string& type, bool bubbles = false, double data = 0);

  protected:
    // The next object a bubbling event reaches; display objects answer their parent.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

  private:
    struct Entry {
        std::string type;
        ListenerId id;
        Listener listener;
        bool removed = false;
    };
    void invokeListeners(Event& event);
    void sweep();

    // Entries stay where they are while the vector grows, so a running listener is never moved.
    std::vector<std::unique_ptr<Entry>> entries_;
    ListenerId nextId_ = 1;
    int delivering_ = 0;
    bool needsSweep_ = false;
};

} // namespace pf
