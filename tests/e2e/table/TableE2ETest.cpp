// The table screen against the operator simulator in-process, over loopback, on the manual clock:
// the table host with the VIP controller and the live model plays rounds at a house table as a
// player, an observer and a master would.
#include <gtest/gtest.h>

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "cards/SquintCard.h"
#include "roads/view/BacVIPAPP_RoadMap.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/result/BacMp3Player.h"
#include "tests/e2e/table/TableE2EFixture.h"
#include "video/LiveVideo.h"
#include "video/VideoHDSD.h"

namespace table {
namespace {

using namespace table::e2e;

TEST_F(TableE2E, ASeatedPlayerPlaysARound) {
  Client& c = enter("player1", "pass1111", "seat");
  auto& ctrl = c.ctrl();
  EXPECT_EQ(ctrl.limitMin(), 100);
  EXPECT_TRUE(ctrl.wired());
  const auto& view = *ctrl.videoPanel()->video0;
  ASSERT_TRUE(view.nc);
  EXPECT_NE(view.nc->uri().find("/video/daabdb"), std::string::npos) << view.nc->uri();

  // The account has no chip set yet: it chooses one, and the tray fills on the server's word.
  chooseChips(c, {"100", "1000", "10000"});
  ASSERT_TRUE(pumpUntil([&] { return ctrl.chipTray()->tmpChipStr() == "100,1000,10000"; })) << ctrl.chipTray()->tmpChipStr();

  untilStatus(c, "betting");
  const std::string serial = c.round().roundSerial();
  const std::string roadBefore = ctrl.roadMap()->roads().saveRoad();
  for (const char* control : {"100", "b1", "b2", "commitBtn"}) pressOn(c, control);
  ASSERT_TRUE(pumpUntil([&] { return ctrl.betTotal() == "200.00"; }));
  EXPECT_EQ(c.model->userInfo()->credit(), 49800);
  EXPECT_EQ(service().betsReceived("player1"), 1u);

  untilStatus(c, "dealing");
  EXPECT_TRUE(ctrl.pokerPanel()->visible());
  untilStatus(c, "waiting");
  int lit = 0;
  for (int area = 1; area <= 13; ++area) lit += ctrl.lights()->light(area) && ctrl.lights()->light(area)->visible();
  EXPECT_GE(lit, 1);
  EXPECT_NE(ctrl.roadMap()->roads().saveRoad(), roadBefore);
  // The points and the winner: one voice each 1500 ms from the start of "waiting".
  EXPECT_TRUE(ctrl.voices().announcing());
  EXPECT_EQ(ctrl.voices().timecount(), -1);
  loop.advance(1500);
  EXPECT_EQ(ctrl.voices().timecount(), 0);
  loop.advance(1500);
  EXPECT_EQ(ctrl.voices().timecount(), 1);
  loop.advance(1500);
  EXPECT_EQ(ctrl.voices().timecount(), 2);
  EXPECT_FALSE(ctrl.voices().announcing());

  untilStatus(c, "betting");
  EXPECT_NE(c.round().roundSerial(), serial);
  EXPECT_EQ(c.unloaded, 0);
}

TEST_F(TableE2E, TheHeartbeatLostClosesTheTableOnce) {
  Client& c = enter("player1", "pass1111", "seat");
  runFor(2000);
  service().setFaults({true, 0, ""});
  // The table is still open 14 s after the fault is set and closed at 16 s, which brackets the
  // client's patience. The further 16 s would be enough for a second expiry, and the count must
  // stay at 1.
  runFor(14000);
  EXPECT_EQ(c.unloaded, 0);
  runFor(2000);
  EXPECT_EQ(c.unloaded, 1);
  runFor(16000);
  EXPECT_EQ(c.unloaded, 1);
}

TEST_F(TableE2E, IdlenessClosesAnObserverNeverAMaster) {
  Client& watcher = enter("watch1", "pass7777", "observer");
  Client& master = enter("master1", "pass3333", "master");
  // The master's status drives the loop, because the watcher's table is expected to close on the
  // way. Waiting for "betting" and then "waiting" makes every pass a new round; twelve are the
  // upper limit.
  for (int round = 0; round < 12 && watcher.unloaded == 0; ++round) {
    untilStatus(master, "betting");
    untilStatus(master, "waiting");
  }
  EXPECT_EQ(watcher.unloaded, 1);
  EXPECT_EQ(master.unloaded, 0);
}

TEST_F(TableE2E, TheSqueezeReachesTheWatcher) {
  house_->tableDefaults().squeezeSeconds = 5;
  Client& seat = enter("player1", "pass1111", "seat");
  Client& watcher = enter("watch1", "pass7777", "observer");
  chooseChips(seat, {"1000"});
  untilStatus(seat, "betting");
  ASSERT_TRUE(pumpUntil([&] { return seat.ctrl().chipTray()->tmpChipStr() == "1000"; }));
  for (const char* control : {"1000", "b2", "commitBtn"}) pressOn(seat, control);
  ASSERT_TRUE(pumpUntil([&] { return seat.ctrl().betTotal() == "1000.00"; }));

  // The house gives the squeeze to the biggest stake: this seat, on the player's side.
  for (int t = 0; t < 20000 && !(seat.ctrl().tmpKeyman() == "Y" && seat.ctrl().squeezePanel()->visible()); t += 100)
    runFor(100);
  ASSERT_EQ(seat.ctrl().miMode(), "v");
  ASSERT_TRUE(watcher.ctrl().squeezePanel()->visible());
  EXPECT_EQ(watcher.ctrl().miMode(), "noV");

  press(*seat.ctrl().squeezePanel(), framework::VideoGameEvent::SEND_MIPOKER_INFO,
        Value::object({{"pokerName", "miPoker1"}, {"originX", 10}, {"originY", 230}, {"moveX", 60}, {"moveY", 180},
                       {"openOk", 0}, {"arleadyShow1", "undefined"}, {"arleadyShow", "undefined"}}));
  ASSERT_TRUE(pumpUntil([&] { return !watcher.model->pushMiData().isUndefined(); }));
  EXPECT_EQ(watcher.model->pushMiData().get("moveX").toNumber(), 60);
  EXPECT_TRUE(watcher.ctrl().squeezePanel()->miPoker1()->replaying() ||
              watcher.ctrl().squeezePanel()->miPoker2()->replaying());

  // A tap opens the squeezed card: one "OpenPoker" with the six flags.
  const std::size_t before = service().received("OpenPoker");
  seat.ctrl().pokerPanel()->OnOpenPoker(1);
  runFor(200);
  EXPECT_EQ(service().received("OpenPoker"), before + 1);
  EXPECT_EQ(seat.model->roundInfo()->pokershow().substr(0, 1), "Y");
}

TEST_F(TableE2E, MasterLeaveUnloadsLaterAndSparesTheNextTable) {
  Client& c = enter("player1", "pass1111", "seat");
  service().sendErrMsg("zubmanleave");
  runFor(200);
  // 200 ms after the message the table is still open, and 3 s later it has closed once: the unload
  // is deferred, which is what makes the second half of the test necessary.
  EXPECT_EQ(c.unloaded, 0);
  runFor(3000);
  EXPECT_EQ(c.unloaded, 1);

  // A master leaves, and the player enters another table at once: that table stays open.
  c.host->gameStop();
  start(c, "player1", "pass1111", "seat");
  service().sendErrMsg("zubmanleave");
  runFor(200);
  // The player leaves within the delay, while the unload for the first table is still due. The
  // host is reused, so a leftover timer would hit the new table.
  c.host->gameStop();
  start(c, "player1", "pass1111", "seat", kTable + 1);
  // Longer than the 3200 ms within which the first table closed, so a surviving unload would have
  // fired by now. The count of 1 comes from the first half of the test.
  runFor(4000);
  EXPECT_EQ(c.unloaded, 1);
  EXPECT_EQ(c.model->gameCode(), std::optional<std::string>(std::to_string(kTable + 1)));
  EXPECT_TRUE(c.ctrl().wired());
}

}  // namespace
}  // namespace table
