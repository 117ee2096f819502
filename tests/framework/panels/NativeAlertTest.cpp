#include <gtest/gtest.h>

#include "framework/kel/Kel.h"
#include "framework/kel/layout/NativeAlertDialogAlert.h"
#include "tests/framework/panels/PanelsFixture.h"

namespace {

using framework::Kel;
using framework::NativeAlertDialogAlert;

class NativeMirror : public panelstest::PanelsFixture {
 protected:
  // Plays a device whose native dialog works.
  void nativeDialogs() {
    platform::device::setNativeAlertHandler([this](const std::string& m, const std::string& t) -> platform::core::Result<void> {
      dialogs.push_back(t + "|" + m);
      return {};
    });
  }
  framework::XmlDocMap dictionary() {
    framework::XmlDocMap d;
    d.set("us", framework::parseXml("<data><DISCONNECT>Disconnected</DISCONNECT><TITLE>Notice</TITLE></data>"));
    return d;
  }
  std::vector<std::string> dialogs;
};

TEST_F(NativeMirror, InitIsMadeOnce) {
  NativeAlertDialogAlert::init();
  auto* first = NativeAlertDialogAlert::instance();
  NativeAlertDialogAlert::init();
  EXPECT_EQ(NativeAlertDialogAlert::instance(), first);
  EXPECT_EQ(Kel::bus().listenerCount("ALERT"), 1u);
}

class NativeMirrorFails : public NativeMirror, public ::testing::WithParamInterface<const char*> {};

TEST_P(NativeMirrorFails, TheInAppBoxStaysInUse) {
  platform::device::setProfile(platform::device::profileNamed(GetParam()));
  NativeAlertDialogAlert::init();
  Kel::createAlert("early", "");  // before the facade is ready: replayed on its first frame
  start(1, dictionary());
  EXPECT_TRUE(panels->alertPanel->visible());
  EXPECT_EQ(panels->alertPanel->textField()->text(), "early");
  Kel::createAlert(Kel::getDictID("DISCONNECT"), "");
  settle();
  EXPECT_TRUE(Kel::isAlert);
  EXPECT_TRUE(panels->alertPanel->visible());
  EXPECT_EQ(panels->alertPanel->textField()->text(), "Disconnected");
}

INSTANTIATE_TEST_SUITE_P(Profiles, NativeMirrorFails, ::testing::Values("desktop", "phone", "tablet"));

TEST_F(NativeMirror, AlertsBeforeInitBecomeNativeDialogsInOrderAfterIt) {
  nativeDialogs();
  NativeAlertDialogAlert::init();
  Kel::createAlert("DISCONNECT", "TITLE");
  Kel::createAlert("second", "");
  Kel::createAlert("third", "");
  // The facade only queues them: nothing is announced yet.
  ASSERT_EQ(NativeAlertDialogAlert::instance()->waiting().size(), 0u);
  std::vector<std::string> order;
  auto initSeen = Kel::bus().subscribe("Init", [&](platform::core::Event&) { order.push_back("Init"); });
  auto alertSeen = Kel::bus().subscribe("ALERT", [&](platform::core::Event&) { order.push_back("ALERT"); });
  start(0, dictionary());
  frame();
  EXPECT_EQ(order, (std::vector<std::string>{"ALERT", "ALERT", "ALERT", "Init"}));
  // Shown as dictionary texts (an id that is none stays as it is), oldest first.
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Notice|Disconnected", "|second", "|third"}));
  EXPECT_TRUE(NativeAlertDialogAlert::instance()->waiting().empty());
  EXPECT_EQ(Kel::bus().listenerCount("Init"), 1u);  // the mirror's own listener is gone
  // The first dialog switched the box off and closed the alert it had opened.
  EXPECT_FALSE(Kel::isAlert);
  settle();
  EXPECT_FALSE(panels->alertPanel->visible());
  // From now on alerts go to the native dialog only.
  Kel::createAlert("later", "");
  EXPECT_EQ(dialogs.back(), "|later");
  EXPECT_FALSE(panels->alertPanel->visible());
}

TEST_F(NativeMirror, AnAlertAfterInitIsShownAtOnce) {
  nativeDialogs();
  start();
  NativeAlertDialogAlert::init();
  Kel::createAlert("now", "T");
  EXPECT_EQ(dialogs, std::vector<std::string>{"T|now"});
  EXPECT_TRUE(panels->alertPanel->visible());  // opened by the facade, closing already
  settle();
  EXPECT_FALSE(panels->alertPanel->visible());
}

}  // namespace
