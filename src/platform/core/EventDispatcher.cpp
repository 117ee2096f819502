/*
 * Keeps a dispatcher's listeners in one priority-ordered list and calls the matching ones
 * synchronously. Entries are shared between that list and the snapshot of each running dispatch,
 * so every removal path sets an entry's removed flag before dropping it from the list, and the
 * dispatch loop reads that flag. Subscription holds a weak reference plus an id, and removes its
 * listener through the dispatcher.
 */
#include "platform/core/EventDispatcher.h"

#include <algorithm>

namespace platform::core {
namespace {
// Ids come from one counter shared by all dispatchers and start at 1, which leaves 0 to mean "no
// listener" in Subscription.
ListenerId nextListenerId() {
  static ListenerId next = 0;
  return ++next;
}
}  // namespace

Subscription& Subscription::operator=(Subscription&& o) noexcept {
  if (this != &o) {
    // Drops the listener held so far; overwriting the id first would leave it registered with
    // nothing to remove it.
    reset();
    d_ = std::move(o.d_);
    id_ = o.id_;
    o.d_.reset();
    o.id_ = 0;
  }
  return *this;
}

void Subscription::reset() {
  if (id_ && d_) d_->removeEventListener(id_);
  d_.reset();
  id_ = 0;
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  for (auto& e : entries_) e->removed = true;
}

ListenerId EventDispatcher::addEventListener(std::string type, Listener fn, int priority, bool useCapture) {
  auto entry = std::make_shared<Entry>(Entry{nextListenerId(), std::move(type), std::move(fn), priority, useCapture});
  // Keep the list ordered by priority (higher first), equal priorities in registration order.
  auto pos = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->priority < priority; });
  // Read before the move below, which leaves entry null.
  ListenerId id = entry->id;
  // With priorities 10, 5, 0 in the list, a new 5 goes in just before the 0.
  entries_.insert(pos, std::move(entry));
  return id;
}

Subscription EventDispatcher::subscribe(std::string type, Listener fn, int priority, bool useCapture) {
  ListenerId id = addEventListener(std::move(type), std::move(fn), priority, useCapture);
  return Subscription(lifetime_.ref(this), id);
}

bool EventDispatcher::removeEventListener(ListenerId id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if ((*it)->id == id) {
      (*it)->removed = true;
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

void EventDispatcher::removeEventListeners(std::string_view type) {
  std::erase_if(entries_, [&](const auto& e) {
    if (e->type != type) return false;
    e->removed = true;
    return true;
  });
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& e : entries_) e->removed = true;
  entries_.clear();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->type == type; });
}

std::size_t EventDispatcher::listenerCount(std::string_view type) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->type == type; }));
}

bool EventDispatcher::dispatchEvent(Event& e) {
  e.setTarget(this);
  e.setPhase(EventPhase::AtTarget);
  e.resetPropagation();
  // Listeners added with useCapture are not called here.
  invokeListeners(e, false);
  return !e.isDefaultPrevented();
}

bool EventDispatcher::invokeListeners(Event& e, bool capturePhase) {
  // A snapshot: listeners added now wait for the next dispatch. Entries are shared so that a
  // listener removed (or whose dispatcher dies) mid-dispatch stays valid while it runs.
  std::vector<std::shared_ptr<Entry>> snapshot;
  for (const auto& entry : entries_)
    if (entry->type == e.type() && entry->capture == capturePhase) snapshot.push_back(entry);
  // True means the dispatcher still exists, not that a listener ran.
  if (snapshot.empty()) return true;
  auto alive = lifetime_.ref(this);
  for (const auto& entry : snapshot) {
    if (entry->removed) continue;
    e.setCurrentTarget(this);
    entry->fn(e);  // the snapshot keeps the entry alive if the listener removes itself
    // Tests a local, since members are gone once a listener has destroyed the dispatcher.
    if (!alive) return false;
    if (e.immediatePropagationStopped()) break;
  }
  return true;
}

}  // namespace platform::core
