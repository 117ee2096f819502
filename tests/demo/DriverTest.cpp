// The demo driver on a bare stage: it finds what is shown by name, taps and types where a finger
// would, keeps to each step's limit of program time and names the step that did not happen.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo/Driver.h"
#include "demo/Screen.h"
#include "platform/display/Display.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Runs the demo's search, tap and typing helpers, and then whole scripts of steps, on a stage
// whose clock moves when a test advances its loop. The fixture gives each test its own loop,
// stage, output directory and list of printed lines; the drivers write to the last two through
// `options()`. One test calls the helpers directly, the others build a `demo::Driver` and read its
// state, its lines and the runtime's quit request between advances.
std::shared_ptr<display::Sprite> button(const std::string& name, double x, double y) {
  auto s = display::Sprite::create();
  s->setName(name);
  s->graphics().beginFill(0xFDD835);
  s->graphics().drawRect(0, 0, 100, 40);
  s->setPosition(x, y);
  return s;
}

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override { stage = display::Stage::create(loop.runtime); }
  demo::Driver::Options options() {
    demo::Driver::Options o;
    o.outDir = out.path();
    // The callback holds `this`, so a driver made with these options must not print after the
    // fixture is gone; the tests keep their drivers local.
    o.print = [this](const std::string& line) { printed.push_back(line); };
    return o;
  }
  // Declared before the stage, so it is destroyed after it: the stage was created on this loop's
  // runtime.
  testsupport::ManualLoop loop;
  std::shared_ptr<display::Stage> stage;
  testsupport::TempDir out;
  std::vector<std::string> printed;
};

TEST_F(DriverTest, FindsAndTapsOnlyWhatIsShown) {
  // The same name twice: under a hidden panel (first in the tree) and on the screen.
  auto hidden = display::Sprite::create();
  hidden->setVisible(false);
  auto covered = button("enter", 0, 0);
  hidden->addChild(covered);
  stage->addChild(hidden);
  auto panel = display::Sprite::create();
  panel->setPosition(300, 200);
  auto live = button("enter", 20, 10);
  panel->addChild(live);
  stage->addChild(panel);
  int coveredClicks = 0, liveClicks = 0;
  auto a = covered->subscribe(display::MouseEvent::CLICK, [&](core::Event&) { ++coveredClicks; });
  auto b = live->subscribe(display::MouseEvent::CLICK, [&](core::Event&) { ++liveClicks; });

  // The search by name takes the first match in the tree whether it shows or not; the search for
  // shown objects passes over it to the live one.
  EXPECT_EQ(demo::findByName(*stage, "enter"), covered);
  EXPECT_EQ(demo::findShown(*stage, "enter"), live);
  EXPECT_FALSE(demo::tap(*stage, *covered));
  EXPECT_TRUE(demo::tap(*stage, *live));  // its middle is at (370, 230) on the stage
  EXPECT_EQ(liveClicks, 1);
  EXPECT_EQ(coveredClicks, 0);
  // The button's own alpha is untouched, so this checks that an invisible parent hides its
  // children from the search as well.
  panel->setAlpha(0);
  EXPECT_EQ(demo::findShown(*stage, "enter"), nullptr);
  EXPECT_EQ(demo::findByName(*stage, "absent"), nullptr);

  auto field = display::TextField::create("f_idInput");
  field->setType(display::TextFieldType::Input);
  field->setPosition(100, 400);
  field->setWidth(300);
  field->setHeight(30);
  stage->addChild(field);
  EXPECT_TRUE(demo::typeInto(*stage, *field, "player1@vip"));
  EXPECT_EQ(field->text(), "player1@vip");
  // A piece from the middle of the text is enough for a match.
  EXPECT_EQ(demo::findText(*stage, "r1@v"), field);
  // A label takes no focus, so nothing is typed into it.
  auto label = display::TextField::create("label");
  label->setPosition(100, 500);
  label->setWidth(300);
  label->setHeight(30);
  stage->addChild(label);
  EXPECT_FALSE(demo::typeInto(*stage, *label, "x"));
  EXPECT_EQ(label->text(), "");
}

TEST_F(DriverTest, EachStepActsOnceThenWaitsWithinItsLimit) {
  bool seen = false;
  int acted = 0, laterActed = 0;
  std::vector<demo::Step> steps;
  demo::Step first;
  first.name = "login";
  first.awaited = "the lobby";
  first.limitMs = 5000;
  first.act = [&](demo::Driver&) { ++acted; };
  first.done = [&](demo::Driver&) { return seen; };
  first.report = [](demo::Driver&) { return std::string("entered"); };
  first.snapshot = "login.png";
  steps.push_back(first);
  // A copy keeps what is not set again, here the limit of 5000 ms.
  demo::Step second = first;
  second.name = "table";
  second.awaited = "the table screen";
  second.act = [&](demo::Driver&) { ++laterActed; };
  second.done = [](demo::Driver&) { return false; };
  second.snapshot = "";
  steps.push_back(second);
  // Shares the second step's `act`, so `laterActed` would reach 2 if this step ever began.
  demo::Step never = second;
  never.name = "leave";
  steps.push_back(never);
  demo::Driver driver(loop.runtime, *stage, steps, options());

  loop.advance(3000);
  EXPECT_EQ(acted, 1);
  EXPECT_TRUE(printed.empty());
  seen = true;
  // One short advance covers the whole hand-over: the condition is seen, the line printed, the
  // picture written and the next step's action run.
  loop.advance(100);
  EXPECT_EQ(printed, (std::vector<std::string>{"login: entered"}));
  EXPECT_TRUE(std::filesystem::file_size(out.path() + "/login.png") > 0);
  EXPECT_EQ(laterActed, 1);

  // The limit counts from the step's own beginning.
  loop.advance(4900);
  // The clock stands at 3000 + 100 + 4900 = 8000 ms, but "table" began within the 100 ms advance
  // and is at most 5000 ms old.
  EXPECT_FALSE(driver.finished());
  EXPECT_FALSE(loop.runtime.quitRequested());
  // Brings the step's age to at least 5100 ms, past its limit.
  loop.advance(200);
  ASSERT_TRUE(driver.failed());
  EXPECT_EQ(driver.failure(), "demo: step \"table\" did not happen: the table screen not seen within 5000 ms");
  EXPECT_EQ(printed.back(), driver.failure());
  EXPECT_TRUE(loop.runtime.quitRequested());
  EXPECT_TRUE(std::filesystem::exists(out.path() + "/failed.png"));
  loop.advance(20000);
  EXPECT_EQ(laterActed, 1) << "no step after the failed one begins";
  EXPECT_EQ(printed.size(), 2u);
  ASSERT_EQ(driver.figures().size(), 1u);
  EXPECT_EQ(driver.figures()[0].step, "login");
}

TEST_F(DriverTest, AStepCanEndTheScriptAtOnceAndAWindowStaysOpenWhenAllHappened) {
  std::vector<demo::Step> steps(1);
  steps[0].name = "login";
  steps[0].done = [](demo::Driver& d) {
    d.fail("the alert \"wrong password\" showed instead");
    return false;
  };
  {
    demo::Driver driver(loop.runtime, *stage, steps, options());
    loop.advance(40);
    EXPECT_EQ(driver.failure(), "demo: step \"login\" did not happen: the alert \"wrong password\" showed instead");
  }

  // A failed step asks its runtime to quit, so the second half needs a fresh loop for its check
  // that no quit was requested.
  testsupport::ManualLoop other;
  auto otherStage = display::Stage::create(other.runtime);
  steps[0].done = [](demo::Driver&) { return true; };
  auto o = options();
  o.quitWhenDone = false;
  demo::Driver driver(other.runtime, *otherStage, steps, o);
  other.advance(200);
  EXPECT_TRUE(driver.finished());
  EXPECT_FALSE(driver.failed());
  EXPECT_FALSE(other.runtime.quitRequested());
  // Index 0 still holds the first driver's failure, as both print to the same list; "done" is what
  // a step without a report prints.
  EXPECT_EQ(printed[1], "login: done");
  EXPECT_EQ(printed[2], "demo: every step happened");
}

}  // namespace
