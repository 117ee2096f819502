/*
 * Listens for alerts on the facade's bus and passes each one to the native dialog, at once or
 * after initialisation. onAlert either shows the alert or queues it and subscribes to INIT; onInit
 * empties the queue through the same show. init() must have run before alerts are heard, and
 * instance() is null until then.
 */
#include "framework/kel/layout/NativeAlertDialogAlert.h"

#include <memory>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "platform/device/NativeAlert.h"

namespace framework {

namespace {

std::unique_ptr<NativeAlertDialogAlert>& single() {
  static std::unique_ptr<NativeAlertDialogAlert> p;
  return p;
}

}  // namespace

void NativeAlertDialogAlert::init() {
  if (!single()) single().reset(new NativeAlertDialogAlert());
}

NativeAlertDialogAlert* NativeAlertDialogAlert::instance() { return single().get(); }

void NativeAlertDialogAlert::resetForTests() { single().reset(); }

NativeAlertDialogAlert::NativeAlertDialogAlert() {
  alertSub_ = Kel::bus().subscribe(KelStatusEvent::ALERT, [this](platform::core::Event& e) {
    if (auto* k = e.as<KelStatusEvent>()) onAlert(*k);
  });
}

void NativeAlertDialogAlert::onAlert(const KelStatusEvent& e) {
  if (Kel::initialized()) {
    show(e.alertText, e.alertTitle);
    return;
  }
  waiting_.emplace_back(e.alertText, e.alertTitle);
  // One subscription serves the whole queue, so later waiting alerts must not add another.
  if (!initSub_) initSub_ = Kel::bus().subscribe(KelStatusEvent::INIT, [this](platform::core::Event&) { onInit(); });
}

void NativeAlertDialogAlert::onInit() {
  initSub_.reset();
  // The queue is moved out first, so an alert raised while these are shown cannot change the
  // vector being walked.
  auto pending = std::move(waiting_);
  waiting_.clear();
  for (const auto& [message, title] : pending) show(message, title);
}

void NativeAlertDialogAlert::show(const std::string& message, const std::string& title) {
  auto shown = platform::device::showNativeAlert(Kel::getDictID(message), Kel::getDictID(title));
  if (!shown) return;  // no native dialog here: the in-app box stays in use
  Kel::isAlert = false;
  Kel::closeAlert();
}

}  // namespace framework
