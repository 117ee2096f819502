// The plain tray keeps its arrows and pages through a chip set longer than its slots; the
// table's own tray never does, so this runs on a bare subclass with plain shapes for art.
#include <gtest/gtest.h>

#include "platform/display/Events.h"
#include "table/panels/chips/CustomChipPanel.h"
#include "tests/support/Harness.h"

namespace table {
namespace {

using platform::display::Sprite;

class BareTray : public CustomChipPanel {
 protected:
  void initChipHook() override {
    customChipUI_ = Sprite::create("customChipUI");
    addChild(customChipUI_);
    for (double v : ladder()) {
      auto chip = framework::ButtonEx::create();
      chip->graphics().beginFill(0x888888);
      chip->graphics().drawRect(0, 0, 50, 50);
      chip->setName(platform::core::numberToText(v));
      customChipUI_->addChild(chip);
      chipListMC_.push_back(chip);
    }
  }
  void initArrowHook() override {
    leftArrow_ = Sprite::create("leftArrow");
    rightArrow_ = Sprite::create("rightArrow");
    customChipUI_->addChild(leftArrow_);
    customChipUI_->addChild(rightArrow_);
    customBtn_ = Sprite::create("customBtn");
    addChild(customBtn_);
  }
};

std::string window(const CustomChipPanel& t) {
  std::string out;
  for (const auto& c : t.chipList())
    if (c->visible()) out += (out.empty() ? "" : ",") + c->name();
  return out;
}

TEST(ChipTrayPaging, ArrowsPageThroughTheSetAndShowTheChoice) {
  testsupport::ManualLoop loop;
  auto tray = std::make_shared<BareTray>();
  tray->build();
  tray->setChipNum(3, 50, 25);
  tray->arrageChip("1,5,10,50,100,500,1000,5000", 1, 10000);
  EXPECT_EQ(window(*tray), "1,5,10");
  EXPECT_FALSE(tray->leftArrow()->visible());
  EXPECT_TRUE(tray->rightArrow()->visible());

  auto press = [](const std::shared_ptr<platform::display::DisplayObject>& o) {
    platform::display::MouseEvent e(platform::display::MouseEvent::CLICK);
    o->dispatchEvent(e);
  };
  press(tray->chipList()[1]);
  EXPECT_EQ(tray->selectValue(), 5);

  press(tray->rightArrow());
  EXPECT_EQ(window(*tray), "50,100,500");
  EXPECT_TRUE(tray->leftArrow()->visible());
  EXPECT_TRUE(tray->rightArrow()->visible());
  EXPECT_FALSE(tray->customBtn()->visible());
  press(tray->rightArrow());  // past the end: the last three
  EXPECT_EQ(window(*tray), "500,1000,5000");
  EXPECT_FALSE(tray->rightArrow()->visible());
  EXPECT_TRUE(tray->customBtn()->visible());
  press(tray->leftArrow());
  EXPECT_EQ(window(*tray), "10,50,100");
  press(tray->leftArrow());  // back to the first page, the chosen chip still shown chosen
  EXPECT_EQ(window(*tray), "1,5,10");
  EXPECT_FALSE(tray->leftArrow()->visible());
  EXPECT_FALSE(tray->chipList()[1]->autoMouseStatus());
  EXPECT_EQ(tray->chipList()[1]->currentButtonStatus(), "over");
}

}  // namespace
}  // namespace table
