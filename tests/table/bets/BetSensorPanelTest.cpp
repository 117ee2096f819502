/*
 * Checks the panel that turns pointer input over named zones into bet-type events. The event tests
 * put a row of zones on a stage, attach a Heard log and then move and click at stage points, so
 * hit testing and event order are covered together. The last test feeds names straight to the
 * parser and needs no stage.
 */
#include <gtest/gtest.h>

#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "tests/support/Input.h"
#include "tests/table/TableArt.h"

namespace table {
namespace {

using platform::display::MovieClip;
using platform::display::Sprite;

// Three zones in a row, 100 x 50 each, named as given.
std::shared_ptr<MovieClip> zones(std::initializer_list<const char*> names) {
  auto art = MovieClip::create("art");
  double x = 0;
  for (const char* n : names) {
    auto z = Sprite::create(n);
    // The filled rectangle gives the zone its area. With x running 0, 100, 200, a stage point at x
    // 150 falls in the second zone.
    z->graphics().beginFill(0xFFFFFF);
    z->graphics().drawRect(0, 0, 100, 50);
    z->graphics().endFill();
    z->setX(x);
    x += 100;
    art->addChild(z);
  }
  return art;
}

// Logs clicks, overs and outs as "TYPE:betType" in order of arrival. The handlers capture this, so
// a Heard must not be copied or moved while subscribed.
struct Heard {
  std::vector<std::string> log;
  std::vector<platform::core::Subscription> subs;
  explicit Heard(BetSensorPanel& p) {
    for (const char* t : {BetSensorPanelEvent::CLK, BetSensorPanelEvent::OVER, BetSensorPanelEvent::OUT})
      subs.push_back(p.subscribe(t, [this](platform::core::Event& e) {
        log.push_back(e.type() + ":" + std::to_string(static_cast<BetSensorPanelEvent&>(e).betType));
      }));
  }
};

TEST(BetSensorPanel, ZonesReportTheirBetTypeAndDrawNothing) {
  tabletest::Screen s;
  auto panel = BetSensorPanel::create(zones({"b7", "b12", "bx"}));
  s.stage->addChild(panel);
  Heard heard(*panel);
  // The zones are fully transparent, yet the clicks below still reach them.
  EXPECT_EQ(panel->betSensor()->alpha(), 0);

  testsupport::click(*s.stage, 50, 20);    // over b7, press, release
  testsupport::click(*s.stage, 150, 20);   // out of b7, into b12
  testsupport::click(*s.stage, 250, 20);   // a zone without a number: nothing
  // This point is off the row, which ends at x 300 and y 50. Leaving bx adds no "OUT:0" to the
  // log.
  testsupport::pointerMove(*s.stage, 600, 300);
  EXPECT_EQ(heard.log, (std::vector<std::string>{"OVER:7", "CLICK:7", "OUT:7", "OVER:12", "CLICK:12", "OUT:12"}));
}

TEST(BetSensorPanel, HiddenZoneAndRemovedHandlersRaiseNothing) {
  tabletest::Screen s;
  auto panel = BetSensorPanel::create(zones({"b1", "b2"}));
  s.stage->addChild(panel);
  Heard heard(*panel);
  panel->setBetStatus(false, 1);
  panel->setBetStatus(false, 9);  // no such zone: harmless
  testsupport::click(*s.stage, 50, 20);
  EXPECT_TRUE(heard.log.empty());
  panel->setBetStatus(true, 1);
  panel->removeHandle();
  // This click lands on b2, which was never hidden, so the silence can only come from
  // removeHandle().
  testsupport::click(*s.stage, 150, 20);
  EXPECT_TRUE(heard.log.empty());
}

// The type is the run of digits after the first b: "b13b2" gives 13 and "xb3" gives 3. A name with
// no such digits, or with a number too large for an int, gives 0, which stands for no bet type.
TEST(BetSensorPanel, BetTypeOfZoneNames) {
  struct Case {
    const char* name;
    int type;
  } cases[] = {{"b7", 7}, {"b12", 12}, {"b13b2", 13}, {"zone", 0}, {"b", 0}, {"bx", 0}, {"b99999999999", 0}, {"xb3", 3}};
  for (const auto& c : cases) EXPECT_EQ(BetSensorPanel::betTypeOf(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace table
