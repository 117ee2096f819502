/*
 * Checks the message line, which shows one text at a time and moves on by timer, and the result
 * panel, which lights areas for a result code. Messages sent while one is showing wait in a capped
 * list, and the line hides once the list runs out. The tests move a virtual clock in steps of the
 * display time and read what is visible after each step.
 */
#include <gtest/gtest.h>

#include "table/panels/message/MessageTxtPanel.h"
#include "tests/table/TableFixture.h"

namespace table {
namespace {

class MessageLine : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    line = MessageTxtApp::create();
    stage->addChild(line);
  }
  // A text counts as shown only while the line is visible and running, since the field may still
  // hold an old text after hiding.
  std::string onShow() const { return line->visible() && line->runmsg() ? line->message_txt()->text() : "-"; }
  // What shows at each 4000 ms step from now, until the line hides.
  std::vector<std::string> shows(int steps) {
    // The first entry is what shows before any time passes, so the result has one entry more than
    // steps; callers pass the expected size minus one.
    std::vector<std::string> out{onShow()};
    for (int i = 0; i < steps; ++i) {
      loop.advance(MessageTxtPanel::MESSAGE_MS);
      out.push_back(onShow());
    }
    return out;
  }
  std::shared_ptr<MessageTxtApp> line;
};

// A new message is dropped only if it equals the last one waiting. In A, B, B the second B goes;
// in A, B, C, B the last waiting is C, so B stays. In A, A nothing waits yet, so A shows twice.
TEST_F(MessageLine, MessagesWaitTheirTurnAndRepeatsAreDropped) {
  struct Case {
    std::vector<std::string> sent;
    std::vector<std::string> seen;
  } cases[] = {
      {{"A", "B", "C"}, {"A", "B", "C", "-"}},
      {{"A", "B", "B"}, {"A", "B", "-"}},
      {{"A", "B", "C", "B"}, {"A", "B", "C", "B", "-"}},
      {{"A", "A"}, {"A", "A", "-"}},
  };
  for (const Case& c : cases) {
    line->reset();
    for (const auto& m : c.sent) line->onMessage(m);
    EXPECT_EQ(shows(static_cast<int>(c.seen.size()) - 1), c.seen) << c.sent.size();
  }
}

TEST_F(MessageLine, TheWaitingListIsCappedAndEmptiedByReset) {
  line->onMessage("first");
  for (std::size_t i = 0; i < MessageTxtPanel::MAX_WAITING + 10; ++i) line->onMessage("m" + std::to_string(i));
  EXPECT_EQ(line->tmpAryMsg().size(), MessageTxtPanel::MAX_WAITING);
  // The newest message is kept at the cap, so older ones make room for it; with ten too many, ten
  // earlier ones are gone.
  EXPECT_EQ(line->tmpAryMsg().back(), "m" + std::to_string(MessageTxtPanel::MAX_WAITING + 9));

  line->reset();
  EXPECT_FALSE(line->visible());
  // Two display times are long enough for a timer left over from before the reset to bring back an
  // old message.
  loop.advance(MessageTxtPanel::MESSAGE_MS * 2);
  EXPECT_FALSE(line->visible()) << "nothing left from before the reset";
  line->onMessage("next table");
  EXPECT_EQ(onShow(), "next table");
}

TEST_F(MessageLine, NoticesHideTheMessageArt) {
  line->onMessage("PLEASE_BET");
  EXPECT_TRUE(line->marqueeTxt()->visible());
  line->setWinCredit("250");
  line->showWinWord(true);
  line->onMessage("SHOW");
  EXPECT_FALSE(line->marqueeTxt()->visible());
  EXPECT_EQ(line->win_word()->getChildByNameAs<platform::display::TextField>("money_txt")->text(), "250");
  line->resetShowTxt();
  EXPECT_FALSE(line->win_word()->visible());
  EXPECT_FALSE(line->win_word()->mouseEnabled());
  line->onMessage("");
  loop.advance(MessageTxtPanel::MESSAGE_MS * 3);
  EXPECT_FALSE(line->visible());
}

TEST_F(MessageLine, ALineDestroyedWithATimerPendingIsNotReached) {
  line->onMessage("A");
  stage->removeChild(line);
  // The test's own reference must go too, or the line would outlive its removal from the stage and
  // the timer would still find it. Reaching the end without a crash is the whole check.
  line.reset();
  loop.advance(MessageTxtPanel::MESSAGE_MS * 2);
  SUCCEED();
}

class ResultLights : public tabletest::TableFixture {
 protected:
  std::string lit() const {
    std::string out;
    // Areas count from 1 up to and including AREAS, so the list matches the area numbers in the
    // cases.
    for (int a = 1; a <= BacResultPanel::AREAS; ++a)
      if (auto l = panel->light(a); l && l->visible()) out += (out.empty() ? "" : ",") + std::to_string(a);
    return out;
  }
  // The art is loaded by the fixture, so the panel is made only after it.
  std::shared_ptr<BacResultPanel> panel =
      (tabletest::loadTableArt(), BacResultPanel::create(platform::art::ArtLibrary::shared().create("ResultAll")));
};

// Zero and negative codes light nothing. The reset before each code keeps the areas of the
// previous one from adding to it.
TEST_F(ResultLights, CodesLightTheirAreas) {
  struct Case {
    int code;
    const char* areas;
  } cases[] = {{1, "1,6"}, {8, "2,4,5,6,12"}, {24, "3,4,5,7,12"}, {97, "1,6,13"}, {14, "1,4,7,12"},
               {-1, ""},   {-5, ""},         {0, ""}};
  for (const Case& c : cases) {
    panel->reset();
    panel->showResult(c.code);
    EXPECT_EQ(lit(), c.areas) << c.code;
  }
}

TEST_F(ResultLights, CheckLightClearsOnlyAShownResult) {
  // A light switched on by hand is not a shown result, so checkLight leaves area 3 alone. After
  // showResult(1) there is one, and the same call clears every light, area 3 included.
  panel->light(3)->setVisible(true);
  panel->checkLight();
  EXPECT_EQ(lit(), "3");
  panel->showResult(1);
  panel->checkLight();
  EXPECT_EQ(lit(), "");
  panel->showResult(5);
  EXPECT_TRUE(panel->light(2)->isPlaying());
  EXPECT_EQ(panel->light(2)->currentFrame(), 1);
}

}  // namespace
}  // namespace table
