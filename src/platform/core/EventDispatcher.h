#pragma once
// Synchronous events. Listeners are called by priority (higher first), then in the order they
// were added. A dispatch is safe when a listener adds or removes listeners (added ones wait for
// the next dispatch, removed ones are not called) or destroys the dispatcher's owner.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WeakRef.h"

namespace platform::core {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
 public:
  explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
      : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
  virtual ~Event() = default;
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  bool cancelable() const { return cancelable_; }

  EventPhase eventPhase() const { return phase_; }
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }

  void stopPropagation() { stopped_ = true; }
  void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
  bool propagationStopped() const { return stopped_; }
  bool immediatePropagationStopped() const { return stoppedNow_; }
  void preventDefault() {
    if (cancelable_) prevented_ = true;
  }
  bool isDefaultPrevented() const { return prevented_; }

  template <class T>
  T* as() { return dynamic_cast<T*>(this); }
  template <class T>
  const T* as() const { return dynamic_cast<const T*>(this); }

  // Set by the dispatching side (the dispatcher itself, or the display tree's propagation).
  void setPhase(EventPhase p) { phase_ = p; }
  void setTarget(EventDispatcher* t) { target_ = t; }
  void setCurrentTarget(EventDispatcher* t) { currentTarget_ = t; }
  void resetPropagation() { stopped_ = stoppedNow_ = false; }

 private:
  std::string type_;
  bool bubbles_ = false;
  bool cancelable_ = false;
  bool stopped_ = false;
  bool stoppedNow_ = false;
  bool prevented_ = false;
  EventPhase phase_ = EventPhase::None;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
};

using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

// Removes its listener when it goes away, unless the dispatcher went first.
class Subscription {
 public:
  Subscription() = default;
  Subscription(WeakRef<EventDispatcher> d, ListenerId id) : d_(std::move(d)), id_(id) {}
  Subscription(Subscription&& o) noexcept { *this = std::move(o); }
  Subscription& operator=(Subscription&& o) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }
  void reset();
  ListenerId id() const { return id_; }
  explicit operator bool() const { return id_ != 0 && d_; }

 private:
  WeakRef<EventDispatcher> d_;
  ListenerId id_ = 0;
};

class EventDispatcher {
 public:
  EventDispatcher();
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  ListenerId addEventListener(std::string type, Listener fn, int priority = 0, bool useCapture = false);

  // A listener that receives the event as its own class; events of another class are ignored.
  template <class E>
  ListenerId on(std::string type, std::function<void(E&)> fn, int priority = 0) {
    return addEventListener(std::move(type), [fn = std::move(fn)](Event& e) {
      if (auto* typed = dynamic_cast<E*>(&e)) fn(*typed);
    }, priority);
  }

  // The same as addEventListener, with a guard that removes the listener when destroyed.
  [[nodiscard]] Subscription subscribe(std::string type, Listener fn, int priority = 0, bool useCapture = false);

  bool removeEventListener(ListenerId id);
  void removeEventListeners(std::string_view type);
  void removeAllEventListeners();
  bool hasEventListener(std::string_view type) const;
  std::size_t listenerCount(std::string_view type) const;

  // Dispatches to this object's own listeners; the display tree overrides it to add capture and
  // bubble phases. Returns false when a listener prevented the default.
  virtual bool dispatchEvent(Event& e);

  // A weak handle that expires when this dispatcher is destroyed.
  std::weak_ptr<void> aliveToken() const { return lifetime_.token(); }

 protected:
  // Calls this object's listeners of e.type() for one phase. Returns false when the dispatcher
  // was destroyed by one of them, in which case the caller must not touch `this` again.
  bool invokeListeners(Event& e, bool capturePhase);

 private:
  struct Entry {
    ListenerId id;
    std::string type;
    Listener fn;
    int priority;
    bool capture;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Lifetime lifetime_;
};

}  // namespace platform::core
