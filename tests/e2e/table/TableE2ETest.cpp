// The table screen against the operator simulator in-process, over loopback, on the manual clock:
// the table host with the VIP controller and the live model plays rounds at a house table as a
// player, an observer and a master would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "cards/SquintCard.h"
#include "framework/kel/Kel.h"
#include "game/VIPModel.h"
#include "platform/core/Log.h"
#include "roads/view/BacVIPAPP_RoadMap.h"
#include "table/BacVIPGameAppMain.h"
#include "table/BacVIPViewModelAppVer2.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/result/BacMp3Player.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/Controls.h"
#include "tools/house/House.h"
#include "video/LiveVideo.h"
#include "video/VideoHDSD.h"

namespace table {
namespace {

using framework::Kel;
using platform::core::Value;

constexpr int kTable = 31;

// One player's table screen: a host with its own model and controller.
struct Client {
  std::shared_ptr<BacVIPGameAppMain> host;
  std::shared_ptr<game::BacVIPModel> model;
  platform::core::Subscription unloads;
  int unloaded = 0;

  BacVIPViewModelAppVer2& ctrl() { return static_cast<BacVIPViewModelAppVer2&>(*host->controller()); }
  const game::RoundInfo& round() { return *model->roundInfo(); }
};

class TableE2E : public kelfakes::KelFixture {
 protected:
  void SetUp() override {
    KelFixture::SetUp();
    logLevel_ = platform::core::log::level();
    platform::core::log::setLevel(platform::core::LogLevel::Error);
    house::HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    o.seed = 11;
    house_ = std::make_unique<house::House>(loop.runtime, o);
    auto& t = house_->tableDefaults();
    t.bettingSeconds = 8;
    t.initingMs = 500;
    t.dealCardMs = 300;
    t.waitingMs = 2000;
    auto started = house_->start();
    ASSERT_TRUE(started.ok()) << started.error().describe();
    initFacade();
    Kel::setFmsIp("127.0.0.1:" + std::to_string(house_->rtmpPort()));
  }
  void TearDown() override {
    for (auto& c : clients_) {
      c->unloads = {};
      c->host->gameStop();
    }
    clients_.clear();
    house_.reset();
    platform::core::log::setLevel(logLevel_);
    KelFixture::TearDown();
  }

  // Logs the account in and opens the table with the role, as the lobby would.
  Client& enter(const std::string& account, const std::string& password, const std::string& role,
                int table = kTable) {
    auto c = std::make_unique<Client>();
    Client* raw = c.get();
    c->host = std::make_shared<BacVIPGameAppMain>(
        [raw](const EnterInfo& info, const std::string& type, const std::string& code, double delay, bool local) {
          raw->model = std::make_shared<game::BacVIPModel>(info.toRole(), type, code, delay, local);
          return raw->model;
        },
        BacVIPGameAppMain::liveController());
    c->unloads = c->host->subscribe(BacVIPGameAppMain::UNLOAD_VIPGAME, [raw](platform::core::Event&) { ++raw->unloaded; });
    stage->addChild(c->host);
    start(*c, account, password, role, table);
    clients_.push_back(std::move(c));
    return *raw;
  }
  void start(Client& c, const std::string& account, const std::string& password, const std::string& role,
             int table = kTable) {
    auto sid = house_->accounts().login(account, "vip", password);
    ASSERT_TRUE(sid.has_value());
    Kel::setSID(*sid);
    Kel::setLineType("1");
    c.host->gameStart("3001", std::to_string(table), role);
    ASSERT_TRUE(pumpUntil([&] { return c.model->roundInfo() && c.model->defaultIp().has_value(); }));
  }
  // Frames without moving the clock until `done`: waits for the house's bytes, never program time.
  bool pumpUntil(const std::function<bool()>& done) { return loop.pumpUntil(done, 10000); }
  // Program time on the manual clock, with the loopback bytes between let through.
  void runFor(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += 100) {
      loop.advance(100);
      for (int k = 0; k < 6; ++k) loop.runtime.runFrame();
    }
  }
  void untilStatus(Client& c, const std::string& word, int maxMs = 60000) {
    for (int t = 0; t < maxMs && c.ctrl().status() != word; t += 100) runFor(100);
    ASSERT_EQ(c.ctrl().status(), word);
  }
  void press(platform::display::DisplayObject& on, const std::string& type, Value data = {}) {
    VideoGameEvent e(type, std::move(data));
    on.dispatchEvent(e);
  }
  // A press of the client's control as its player's mouse makes it (looked up under `under`, else
  // the client's table); the other clients' screens, which share the test's stage, stand aside.
  void pressOn(Client& c, const std::string& name, const platform::display::DisplayObjectContainer* under = nullptr) {
    for (auto& o : clients_)
      if (o.get() != &c) o->host->setVisible(false);
    EXPECT_TRUE(testsupport::pressControl(*stage, under ? *under : *c.host, name)) << name;
    for (auto& o : clients_) o->host->setVisible(true);
  }
  // The player's first chip set: picked in the chooser, saved, the settings panel closed by exit.
  void chooseChips(Client& c, std::initializer_list<const char*> chips) {
    for (const char* chip : chips) pressOn(c, chip, c.ctrl().chipChooser().get());
    pressOn(c, "saveChipBtn", c.ctrl().chipChooser().get());
    pressOn(c, "exitBtn");
  }
  house::game::GameService& service(int table = kTable) { return *house_->gameService(table); }

  std::unique_ptr<house::House> house_;
  std::vector<std::unique_ptr<Client>> clients_;
  platform::core::LogLevel logLevel_{};
};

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

  press(*seat.ctrl().squeezePanel(), VideoGameEvent::SEND_MIPOKER_INFO,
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
  EXPECT_EQ(c.unloaded, 0);
  runFor(3000);
  EXPECT_EQ(c.unloaded, 1);

  // A master leaves, and the player enters another table at once: that table stays open.
  c.host->gameStop();
  start(c, "player1", "pass1111", "seat");
  service().sendErrMsg("zubmanleave");
  runFor(200);
  c.host->gameStop();
  start(c, "player1", "pass1111", "seat", kTable + 1);
  runFor(4000);
  EXPECT_EQ(c.unloaded, 1);
  EXPECT_EQ(c.model->gameCode(), std::optional<std::string>(std::to_string(kTable + 1)));
  EXPECT_TRUE(c.ctrl().wired());
}

}  // namespace
}  // namespace table
