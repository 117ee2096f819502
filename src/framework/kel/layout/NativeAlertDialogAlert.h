#pragma once
// Mirrors every alert of the platform into the device's native alert dialog. On a device where
// that dialog works, the first one shown switches the in-app alert box off for the rest of the
// run (and closes the box, which the same alert has just opened); where it fails, as on the
// desktop and without a window, nothing changes and the in-app box stays in use.
//
// Alerts raised before the facade is initialised wait, in order, for its "Init".
//
// One instance for the whole run, made by init(); the loop's thread only.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace framework {

class KelStatusEvent;

class NativeAlertDialogAlert {
 public:
  // Creates the single instance; a second call does nothing.
  static void init();
  static NativeAlertDialogAlert* instance();
  // Drops the instance and its listeners.
  static void resetForTests();

  // The alerts waiting for "Init": (message, title), oldest first.
  const std::vector<std::pair<std::string, std::string>>& waiting() const { return waiting_; }

  NativeAlertDialogAlert(const NativeAlertDialogAlert&) = delete;
  NativeAlertDialogAlert& operator=(const NativeAlertDialogAlert&) = delete;

 private:
  NativeAlertDialogAlert();
  void onAlert(const KelStatusEvent& e);
  void onInit();
  void show(const std::string& message, const std::string& title);

  std::vector<std::pair<std::string, std::string>> waiting_;
  platform::core::Subscription alertSub_, initSub_;
};

}  // namespace framework
