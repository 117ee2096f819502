/*
 * Turns launch requests, focus changes and quitting into events on one shared instance. launch()
 * builds its request from the settings, while requestLaunch() takes it from the caller; both
 * dispatch synchronously, so listeners must be added before.
 */
#include "platform/device/Lifecycle.h"

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

namespace platform::device {

std::string LaunchEvent::query() const {
  if (arguments.empty()) return {};
  const std::string& link = arguments.front();
  auto q = link.find('?');
  if (q == std::string::npos) return {};
  auto end = link.find('#', q + 1);
  return link.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
}

Lifecycle& Lifecycle::instance() {
  static Lifecycle* life = new Lifecycle();  // lives to the end of the process
  return *life;
}

LaunchEvent Lifecycle::launchRequest() const {
  const std::string link = core::Settings::instance().get("open-url");
  if (link.empty()) return LaunchEvent(LaunchEvent::STANDARD, {});
  return LaunchEvent(LaunchEvent::OPEN_URL, {link});
}

void Lifecycle::launch() {
  LaunchEvent e = launchRequest();
  dispatchEvent(e);
}

void Lifecycle::requestLaunch(const std::string& reason, std::vector<std::string> arguments) {
  LaunchEvent e(reason, std::move(arguments));
  dispatchEvent(e);
}

void Lifecycle::activate() {
  if (active_) return;
  // Set before dispatching, so listeners read the new state and a nested activate() returns at
  // once.
  active_ = true;
  core::Event e(ACTIVATE);
  dispatchEvent(e);
}

void Lifecycle::deactivate() {
  if (!active_) return;
  active_ = false;
  core::Event e(DEACTIVATE);
  dispatchEvent(e);
}

void Lifecycle::quit() {
  quit_ = true;
  core::Event e(EXITING);
  dispatchEvent(e);
  // Comes after the event so listeners run before the stop request; without a current loop, only
  // the flag and event remain.
  if (auto* rt = core::Runtime::current()) rt->requestQuit();
}

void Lifecycle::resetForTests() {
  removeAllEventListeners();
  active_ = false;
  keepAwake_ = false;
  quit_ = false;
}

}  // namespace platform::device
