#pragma once
// The application's life cycle: launch requests (standard, or by a link of the application's URL
// scheme), activation and deactivation, keeping the device awake, and quitting.
//
// The launch request of this run is open-URL when the setting "open-url" holds a link (the
// hand-off from the member web site), standard otherwise. The backends report activation
// (the window gains or loses the focus) and later launch requests; the shell listens.
//
// Program-wide; the loop's thread only. Events go out on the instance itself.

#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace platform::device {

class LaunchEvent : public core::Event {
 public:
  static constexpr const char* LAUNCH = "launch";
  // The reasons of a launch request.
  static constexpr const char* STANDARD = "standard";
  static constexpr const char* OPEN_URL = "openUrl";

  LaunchEvent(std::string why, std::vector<std::string> args)
      : core::Event(LAUNCH), reason(std::move(why)), arguments(std::move(args)) {}

  std::string reason;
  // For open-URL: the link as it came, as the first argument.
  std::vector<std::string> arguments;

  // The query of the first argument: the text after its first "?" up to any "#", undecoded
  // ("" when there is none).
  std::string query() const;
};

class Lifecycle : public core::EventDispatcher {
 public:
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  // Sent just before the loop is asked to stop.
  static constexpr const char* EXITING = "exiting";

  static Lifecycle& instance();

  // The launch request of this run (from the setting "open-url").
  LaunchEvent launchRequest() const;
  // Sends the launch request of this run; the program calls it once its listeners are in place.
  void launch();
  // A later launch request (the application brought to the front, or opened by a link again).
  void requestLaunch(const std::string& reason, std::vector<std::string> arguments = {});

  // Each sends its event only when the state changes; the application starts inactive.
  void activate();
  void deactivate();
  bool active() const { return active_; }

  // Whether the device should keep its screen on; the window backend follows it.
  void setKeepAwake(bool on) { keepAwake_ = on; }
  bool keepAwake() const { return keepAwake_; }

  // Sends "exiting" and asks the current loop to stop after its frame.
  void quit();
  bool quitRequested() const { return quit_; }

  // Back to the start state, without listeners.
  void resetForTests();

 private:
  Lifecycle() = default;
  bool active_ = false;
  bool keepAwake_ = false;
  bool quit_ = false;
};

}  // namespace platform::device
