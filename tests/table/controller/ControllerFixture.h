/*
 * Runs a real host, model and controller against a fake server. SetUp gives the host a model
 * factory that plugs in the fake link and keeps the model for the test; enter() then starts a
 * table and plays the login messages, and has to come before ctrl() or model is used. After that,
 * update() and its relatives speak for the server, raise() speaks for a panel, and the counting
 * helpers read what was sent and shown.
 */
#pragma once
// The table controller on the live table model, with the game server in memory: the host starts
// a table for a role, the server's login chain and round updates come from the test, and the
// client's requests are read back from the fake server.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/Kel.h"
#include "game/VIPModel.h"
#include "platform/core/Log.h"
#include "table/BacVIPGameAppMain.h"
#include "table/BacVIPViewModelAppVer2.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "platform/display/TextField.h"
#include "tests/game/FakeLink.h"
#include "tests/table/TableFixture.h"

namespace tabletest {

class ControllerFixture : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // The voices and the video servers of these tests do not exist: their warnings are noise.
    logLevel = platform::core::log::level();
    platform::core::log::setLevel(platform::core::LogLevel::Error);
    framework::Kel::setSID("SID-1");
    framework::Kel::setLineType("1");
    framework::Kel::setFmsIp("media.example");
    host = std::make_shared<table::BacVIPGameAppMain>(
        [this](const table::EnterInfo& info, const std::string& type, const std::string& code, double delay,
               bool local) {
          auto m = std::make_shared<game::BacVIPModel>(info.toRole(), type, code, delay, local);
          // The link factory is set before the host gets the model, so that its connection goes to
          // the fake server.
          m->setLinkFactory(server.factory());
          model = m;
          return m;
        },
        table::BacVIPGameAppMain::liveController());
    stage->addChild(host);
    unloads = host->subscribe(table::BacVIPGameAppMain::UNLOAD_VIPGAME, [this](platform::core::Event&) { ++unloaded; });
  }
  void TearDown() override {
    // The unload counter is let go first, so that stopping the host cannot count. The host stops
    // while the model is still held, and the base fixture, which owns the stage, goes last.
    unloads = {};
    if (host) host->gameStop();
    host.reset();
    model.reset();
    platform::core::log::setLevel(logLevel);
    TableFixture::TearDown();
  }

  // Enters table 25 as the role and runs the server's login chain.
  void enter(const std::string& roleName = "seat", const std::string& name = "anna",
             const std::string& chipList = "10,100,1000") {
    host->gameStart("3001", "25", roleName);
    // The replies follow the order of a login: connection, login, user, table limits, video
    // servers. The credit of 5000 and the limits of 100 to 5000 are the numbers later checks rest
    // on.
    server.status("NetConnection.Connect.Success");
    server.message("onLogin");
    server.message("onUserInfo", platform::core::Value::object({{"userName", name},
                                                                 {"credit", 5000},
                                                                 {"chipList", chipList},
                                                                 {"chipFilter", "10,50,100,500,1000,5000"}}));
    server.message("onTableList", platform::core::Value::object({{"vip", "2"}, {"min", 100}, {"max", 5000}}));
    server.message("onVideoLink", platform::core::Value::object({{"ip0", "v0"}, {"ip1", "v1"}, {"ip2", "v2"}}));
  }
  void update(platform::core::Value u) { server.message("onUpdate", std::move(u)); }
  void betting(const std::string& serial = "R1", const std::string& roundNo = "1-3") {
    update(platform::core::Value::object({{"status", "betting"}, {"roundSerial", serial}, {"roundNo", roundNo},
                                          {"countDown", 20}, {"miing", "0"}, {"result", "0"}}));
  }
  // Seats are numbered from 1 in list order, so two pairs fill seat1 and seat2; the other seats
  // are left out of the message.
  void seats(std::initializer_list<std::pair<std::string, std::string>> list) {
    platform::core::Value v = platform::core::Value::object();
    int n = 1;
    for (const auto& [id, name] : list)
      v.set("seat" + std::to_string(n++), platform::core::Value::object({{"userID", id}, {"userName", name}}));
    server.message("onVtableUpdate", v);
  }
  // The cast is unchecked and relies on the liveController() that SetUp gave the host.
  table::BacVIPViewModelAppVer2& ctrl() { return static_cast<table::BacVIPViewModelAppVer2&>(*host->controller()); }
  void raise(platform::display::DisplayObject& on, const std::string& type, platform::core::Value data = {}) {
    framework::VideoGameEvent e(type, std::move(data));
    on.dispatchEvent(e);
  }
  // Counts everything sent since the test began or since server.sent was last cleared.
  std::size_t sentCount(const std::string& action) const { return server.sentOf(action).size(); }

  // The message on the line now and the ones waiting behind it.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    auto& line = *ctrl().messageLine();
    if (line.runmsg()) out.push_back(line.message_txt()->text());
    for (const auto& m : line.tmpAryMsg()) out.push_back(m);
    return out;
  }
  bool said(const std::string& text) {
    const auto all = messages();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // Alerts add up over the test, so a repeated alert is expected as a rising total.
  std::size_t alertCount(const std::string& text) {
    const auto a = alerts();
    return static_cast<std::size_t>(std::count(a.begin(), a.end(), text));
  }

  // Declared before the model and the host, so it is destroyed after them.
  gametest::FakeServer server;
  std::shared_ptr<game::BacVIPModel> model;
  std::shared_ptr<table::BacVIPGameAppMain> host;
  platform::core::Subscription unloads;
  int unloaded = 0;
  platform::core::LogLevel logLevel{};
};

}  // namespace tabletest
