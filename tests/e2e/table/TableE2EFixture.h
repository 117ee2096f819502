#pragma once
// The table screen against the operator simulator in-process, over loopback, on the manual clock:
// one table host per player, each with the VIP controller and the live model, at a house table.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/Kel.h"
#include "game/VIPModel.h"
#include "platform/core/Log.h"
#include "table/BacVIPGameAppMain.h"
#include "table/BacVIPViewModelAppVer2.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "table/panels/chips/SelectChipPanel.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/Controls.h"
#include "tools/house/House.h"

namespace table::e2e {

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
    framework::VideoGameEvent e(type, std::move(data));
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

}  // namespace table::e2e
