#pragma once
// The one per-frame callback registry of the program. Everything that polls (timers, the
// facade's run loop, panels, the shell) registers a callback and is called once per frame, in
// registration order.
//
// A callback is a handle: the registry compares handles, so the same handle added twice is one
// entry. The registry holds it weakly: the object that keeps the handle owns the registration,
// and once the handle is gone the callback is never called again, so a destroyed owner cannot be
// called into even if it forgot to remove itself.
//
// Each loop (Runtime) has a registry of its own, which the static operations reach through
// Runtime::current(): a new loop starts with none of the old one's callbacks.

#include <functional>
#include <memory>
#include <vector>

namespace framework {

class AppRun {
 public:
  using Callback = std::shared_ptr<std::function<void()>>;

  // A handle for `fn`, to keep in the object that registers it.
  static Callback callback(std::function<void()> fn) { return std::make_shared<std::function<void()>>(std::move(fn)); }

  // Appends the callback unless it is registered already (then its place is kept).
  static void addFunction(const Callback& fn);
  // Removes the callback; nothing happens when it is not registered.
  static void removeFunction(const Callback& fn);
  static bool isRun(const Callback& fn);
  // The registered callbacks in walk order.
  static std::vector<Callback> totalRun();

  // Drops every callback of the current loop. (A test's own loop starts empty anyway.)
  static void resetForTests();

  AppRun() = delete;
};

}  // namespace framework
