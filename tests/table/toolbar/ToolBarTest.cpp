/*
 * Drives the toolbar with synthetic button clicks and checks which panels show and which events
 * leave it. The fixture puts a ToolBarVIPUI on a stage, then attaches a recorder that joins the
 * event names in the order raised and a subscription that keeps the open flag of the panel
 * switches. Tests press buttons, compare the joined names, and clear the recorder when only the
 * later events matter. Links the bar opens arrive separately, through a global listener.
 */
#include <gtest/gtest.h>

#include "framework/events/KelStatusEvent.h"
#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"
#include "table/panels/toolbar/ToolBarVIPUI.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tests/table/TableArt.h"

namespace table {
namespace {

using framework::ButtonEx;

class ToolBar : public kelfakes::KelFixture {
 protected:
  void SetUp() override {
    KelFixture::SetUp();
    tabletest::loadTableArt();
    initFacade();
    frame();
    framework::Kel::addEventListener(framework::KelStatusEvent::NAVIGATE_TO, [this](platform::core::Event& e) {
      opened.push_back(static_cast<framework::KelStatusEvent&>(e).url());
    });
    bar = ToolBarVIPUI::create();
    stage->addChild(bar);
    // Called before the recorder is attached, so an event raised here would not show up in a
    // test's expected names.
    bar->onOrvi("");
    rec = std::make_unique<testsupport::EventRecorder>(
        *bar, std::vector<std::string>{framework::VideoGameEvent::EXIT, framework::VideoGameEvent::TOOLPANEL_SWITCH,
                                       framework::VideoGameEvent::CLOSE_TOOLSET_PANEL, framework::VideoGameEvent::USERINFO_PANEL,
                                       framework::VideoGameEvent::ON_CUSTOM_CHIP, framework::VideoGameEvent::CLOSE_SELECT_PANEL,
                                       framework::VideoGameEvent::BET_HISTORY, framework::VideoGameEvent::HELP});
    // The recorder's joined text holds names only, so the open flag of each switch needs a
    // subscription of its own.
    switches = bar->subscribe(framework::VideoGameEvent::TOOLPANEL_SWITCH, [this](platform::core::Event& e) {
      opens.push_back(static_cast<framework::VideoGameEvent&>(e).data["open"].toBoolean());
    });
  }
  void TearDown() override {
    // The recorder and the subscription hang on the bar, so they go before it, and the bar goes
    // before the base fixture takes down its own state.
    rec.reset();
    switches.reset();
    bar.reset();
    KelFixture::TearDown();
  }
  // Sends the click straight to the button, without a pointer position or a hit test, so where the
  // button lies on the stage plays no part.
  static void press(const std::shared_ptr<ButtonEx>& b) {
    platform::display::MouseEvent e(platform::display::MouseEvent::CLICK);
    b->dispatchEvent(e);
  }

  std::shared_ptr<ToolBarVIPUI> bar;
  std::unique_ptr<testsupport::EventRecorder> rec;
  platform::core::Subscription switches;
  // One flag per TOOLPANEL_SWITCH since SetUp; rec->clear() does not empty it.
  std::vector<bool> opens;
  std::vector<std::string> opened;
};

TEST_F(ToolBar, StartsClosedAndTheServiceColumnHoldsOnlyWebChatLinks) {
  EXPECT_EQ(bar->model(), "VIP");
  EXPECT_FALSE(bar->functionUI()->visible());
  EXPECT_FALSE(bar->toolUI()->visible());
  EXPECT_FALSE(bar->settingUI()->visible());
  // No link: bet history and help take the top two slots.
  ASSERT_EQ(bar->shownToolButtons().size(), 2u);
  EXPECT_EQ(bar->shownToolButtons()[0], bar->betHistoryBtn());
  // The slots are 52 apart: 40 for the first, 92 for the second.
  EXPECT_EQ(bar->betHistoryBtn()->y(), 40);
  EXPECT_EQ(bar->helpBtn()->y(), 92);
  EXPECT_FALSE(bar->zorviBtn()->visible());

  // A link counts when its scheme is http or https in either case, a host follows, and it holds no
  // blank. The shown cases come first, so the first refused one must also take the button away
  // again, from three buttons back to two.
  struct Case {
    const char* link;
    bool shown;
  } cases[] = {{"https://chat.example/room?u=1&lang=en", true}, {"HTTP://chat.example/", true},
               {"javascript:alert(1)", false},                  {"file:///etc/passwd", false},
               {"http://", false},                              {"http:///path", false},
               {"https://a.example/ x", false},                 {"chat.example", false}};
  for (const auto& c : cases) {
    bar->onOrvi(c.link);
    EXPECT_EQ(bar->zorviBtn()->visible(), c.shown) << c.link;
    EXPECT_EQ(bar->shownToolButtons().size(), c.shown ? 3u : 2u) << c.link;
  }
  // The last case of the loop left the button hidden, so a good link is set again before the
  // press.
  bar->onOrvi("https://chat.example/room");
  press(bar->zorviBtn());
  frame();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://chat.example/room"}));
  EXPECT_EQ(rec->joined(), "CLOSE_TOOLSET_PANEL");
}

TEST_F(ToolBar, ExitFirstClosesTheOverlays) {
  press(bar->functionBtn());
  EXPECT_TRUE(bar->functionUI()->visible());
  press(bar->exitBtn());  // only the function column open: exit goes out
  EXPECT_EQ(rec->joined(), "TOOLPANEL_SWITCH,exit");

  rec->clear();
  press(bar->settingBtn());
  EXPECT_TRUE(bar->settingUI()->visible());
  EXPECT_FALSE(bar->functionUI()->visible());
  press(bar->exitBtn());
  EXPECT_FALSE(bar->settingUI()->visible());
  // The settings press gives the first two events. The exit press gives only the last switch: with
  // the settings open it closes them and sends no exit.
  EXPECT_EQ(rec->joined(), "CLOSE_TOOLSET_PANEL,TOOLPANEL_SWITCH,TOOLPANEL_SWITCH");
  // The flags of the whole test: function column opened, settings opened, settings closed by the
  // exit button.
  EXPECT_EQ(opens, (std::vector<bool>{true, true, false}));

  bar->showExitBtnStatus(false);
  rec->clear();
  press(bar->exitBtn());
  EXPECT_EQ(rec->joined(), "");
  EXPECT_EQ(bar->exitBtn()->getChildByNameAs<platform::display::MovieClip>("background")->currentLabel(), "no");
  bar->showExitBtnStatus(true);
  press(bar->exitBtn());
  EXPECT_EQ(rec->joined(), "exit");
}

TEST_F(ToolBar, ColumnsAndTheChipSetButton) {
  press(bar->serviceBtn());
  EXPECT_TRUE(bar->toolUI()->visible());
  EXPECT_EQ(bar->toolbg()->getChildByNameAs<platform::display::TextField>("toolPanelTxt")->text(), "服務");
  press(bar->betHistoryBtn());
  press(bar->memberBtn());
  EXPECT_FALSE(bar->toolUI()->visible());
  // The text runs over all three presses since SetUp, so it also fixes their order.
  EXPECT_EQ(rec->joined(),
            "CLOSE_TOOLSET_PANEL,TOOLPANEL_SWITCH,betHistory,CLOSE_TOOLSET_PANEL,USERINFO_PANEL,TOOLPANEL_SWITCH");

  // The chip-set button latches and releases; a settings press always shows it released.
  rec->clear();
  press(bar->chipSetBtn());
  EXPECT_TRUE(bar->chipSetLatched());
  press(bar->chipSetBtn());
  EXPECT_FALSE(bar->chipSetLatched());
  press(bar->chipSetBtn());
  press(bar->settingBtn());
  EXPECT_FALSE(bar->chipSetLatched());
  // Latching raises ON_CUSTOM_CHIP and releasing by a second press raises CLOSE_SELECT_PANEL. The
  // settings press releases the latch too, but without a second CLOSE_SELECT_PANEL.
  EXPECT_EQ(rec->joined(), "ON_CUSTOM_CHIP,CLOSE_SELECT_PANEL,ON_CUSTOM_CHIP,CLOSE_TOOLSET_PANEL,TOOLPANEL_SWITCH");

  // The change buttons are the master panel's: the toolbar does nothing on them.
  rec->clear();
  press(bar->getChangeDealerBtn());
  press(bar->getChangeRoadBoxBtn());
  EXPECT_EQ(rec->joined(), "");
  EXPECT_TRUE(bar->settingUI()->visible());

  // With false the reset leaves the settings panel, still open from the press above, as it is.
  bar->resetToolPanel(false);
  EXPECT_FALSE(bar->functionUI()->visible());
  EXPECT_FALSE(bar->toolUI()->visible());
  EXPECT_TRUE(bar->settingUI()->visible());
}

TEST_F(ToolBar, TheChooserSitsInTheSettingsPanel) {
  auto chooser = platform::display::Sprite::create("chooser");
  bar->setSelectChipMc(chooser);
  // As a child of the settings panel the chooser needs no show or hide call of its own.
  EXPECT_EQ(chooser->parent(), bar->settingUI().get());
  press(bar->settingBtn());
  press(bar->exitBtn());  // closing the panel hides the chooser with it
  EXPECT_FALSE(bar->settingUI()->visible());
}

}  // namespace
}  // namespace table
