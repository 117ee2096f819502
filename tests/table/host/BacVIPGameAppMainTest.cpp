/*
 * Runs the table host through starts, stops and closing notices against a fake model and a
 * recording controller, both handed in through its factory callbacks. What the host does to the
 * model is read from the model's call log, and what it tells the lobby from an EventRecorder
 * listening on the host. Events dispatched on the controller take the place of a running table.
 * Delays pass through loop.advance, so the late unload can be checked on both sides of its due
 * time.
 */
#include <gtest/gtest.h>

#include "game/VIPModel.h"
#include "table/BacVIPGameAppMain.h"
#include "tests/support/EventRecorder.h"
#include "tests/table/FakeVIPModel.h"
#include "tests/table/TableFixture.h"
#include "tests/table/host/RecordingController.h"

namespace table {
namespace {

using tabletest::FakeVIPModel;
using tabletest::RecordingController;

// The match is case-sensitive: "Master" fills no field, just like the empty name. A null
// expectation means the optional is absent, which EXPECT_STREQ tells apart from an empty string.
// Seat and host share login type and vip, so the role text alone separates them.
TEST(EnterInfo, RoleNamesToRecords) {
  struct Case {
    const char* name;
    const char* loginType;
    const char* vip;
    const char* role;
  } cases[] = {{"observer", "upSeat", "2", "Observer"},
               {"seat", "downSeat", "2", "Seat"},
               {"master", "downSeat", "3", "Master"},
               {"host", "downSeat", "2", "Host"},
               {"Master", nullptr, nullptr, nullptr},
               {"", nullptr, nullptr, nullptr}};
  // Takes the optional by reference because the pointer returned points into info, which lives
  // until the end of the loop body. A copy would be gone before the comparison.
  auto text = [](const std::optional<std::string>& v) { return v ? v->c_str() : nullptr; };
  for (const Case& c : cases) {
    const EnterInfo info = EnterInfo::fromRoleName(c.name);
    EXPECT_STREQ(text(info.loginType), c.loginType) << c.name;
    EXPECT_STREQ(text(info.vip), c.vip) << c.name;
    EXPECT_STREQ(text(info.userEnterType), c.role) << c.name;
  }
}

TEST(TableHostModel, TheLiveModelTakesTheRole) {
  auto model = BacVIPGameAppMain::liveModel()(EnterInfo::fromRoleName("master"), "3001", "8", 0, false);
  EXPECT_NE(dynamic_cast<game::BacVIPModel*>(model.get()), nullptr);
  EXPECT_EQ(model->gameType(), std::optional<std::string>("3001"));
}

class TableHost : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // Both factories hand out the same fixture object each time, so comparing pointers could not
    // reveal a second creation; the counters do.
    host = std::make_shared<BacVIPGameAppMain>(
        [this](const EnterInfo&, const std::string&, const std::string&, double, bool) {
          ++modelsMade;
          return model;
        },
        [this] {
          ++controllersMade;
          return controller;
        });
    stage->addChild(host);
  }
  std::shared_ptr<FakeVIPModel> model = std::make_shared<FakeVIPModel>();
  std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
  std::shared_ptr<BacVIPGameAppMain> host;
  int modelsMade = 0, controllersMade = 0;
};

// The second start passes an empty game code, and the host falls back to the one from Kel. The
// value given to onZorvi before the first start is still delivered after the second.
TEST_F(TableHost, TwoTablesInARowReuseTheModelAndTheController) {
  host->onZorvi("https://chat.example/?a=1&lang=en");
  host->gameStart("3001", "8", "master");
  host->gameStop();
  host->gameStart("3001", "", "observer");
  EXPECT_EQ(modelsMade, 1);
  EXPECT_EQ(controllersMade, 1);
  EXPECT_EQ(host->numChildren(), 1);
  EXPECT_EQ(host->controller()->vModel(), model);
  EXPECT_EQ(model->calls, (std::vector<std::string>{"setConnectStatus|Master|3001|8", "connect", "removeHandle",
                                                    "setConnectStatus|Observer|3001|" + host->gameCode(), "connect"}));
  EXPECT_EQ(host->gameCode(), framework::Kel::getGameCode());
  EXPECT_EQ(controller->hooks.back(), "onZorvi|https://chat.example/?a=1&lang=en");
}

TEST_F(TableHost, ClosingNoticesUnloadAndAChangeRequestStopsNothing) {
  testsupport::EventRecorder lobby(*host, {BacVIPGameAppMain::UNLOAD_VIPGAME, BacVIPGameAppMain::CHANGE_VIPGAME});
  host->gameStart("3001", "8", "seat");
  host->gameStart("3001", "8", "seat");  // listeners are not doubled by a second start
  model->closeGame();
  EXPECT_EQ(lobby.joined(), "UNLOAD_VIPGAME");
  EXPECT_EQ(model->count("removeHandle"), 1u);

  // A change request is passed to the lobby without touching the model: removeHandle stands at 1
  // before it and reaches 2 through the close that follows.
  platform::core::Event change(BacViewModel::CHANGE_GAME);
  controller->dispatchEvent(change);
  platform::core::Event close(BacViewModel::QD_CLOSE_GAME);
  controller->dispatchEvent(close);
  EXPECT_EQ(lobby.joined(), "UNLOAD_VIPGAME,CHANGE_VIPGAME,UNLOAD_VIPGAME");
  EXPECT_EQ(model->count("removeHandle"), 2u);
}

TEST_F(TableHost, ALostConnectionSaysWhetherMoneyWasAtStake) {
  for (const bool atStake : {false, true}) {
    SCOPED_TRACE(atStake ? "bet at stake" : "no bet");
    model->betAtStake_ = atStake;
    host->gameStart("3001", "8", "seat");
    model->closeGame();
    // Alerts of the first pass may still be listed in the second, so the last one is the one
    // judged.
    const auto shown = alerts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().find("Your balance shows what became of your bet") != std::string::npos, atStake);
  }
}

TEST_F(TableHost, MasterLeaveUnloadsLaterAndIsCancelledByStopAndByTheNextStart) {
  testsupport::EventRecorder lobby(*host, {BacVIPGameAppMain::UNLOAD_VIPGAME});
  auto masterLeft = [&] {
    platform::core::Event e(BacViewModel::MASTER_LEAVE);
    controller->dispatchEvent(e);
  };
  host->gameStart("3001", "8", "seat");
  masterLeft();
  loop.advance(2000);
  masterLeft();  // pushes the unload back
  loop.advance(2000);
  EXPECT_EQ(lobby.count(BacVIPGameAppMain::UNLOAD_VIPGAME), 0u);
  // The second request came at 2000 ms. Nothing has fired at 4000 and the unload is there by 5100,
  // so it counts from the later request and takes at most 3100 ms.
  loop.advance(1100);
  EXPECT_EQ(lobby.count(BacVIPGameAppMain::UNLOAD_VIPGAME), 1u);
  loop.advance(5000);
  EXPECT_EQ(lobby.count(BacVIPGameAppMain::UNLOAD_VIPGAME), 1u) << "the timer stops at its first tick";

  masterLeft();
  host->gameStop();
  // Dispatched after the stop, so this time it is the next gameStart that has to cancel it. The
  // 5000 ms below outlast the delay.
  masterLeft();
  host->gameStart("3001", "9", "seat");
  loop.advance(5000);
  EXPECT_EQ(lobby.count(BacVIPGameAppMain::UNLOAD_VIPGAME), 1u) << "no unload reaches the next table";
  EXPECT_FALSE(host->masterLeavePending());
}

TEST_F(TableHost, TeardownTwiceIsHarmlessAndALateTimerReachesNobody) {
  host->gameStop();  // before any start: nothing to stop
  host->gameStart("3001", "8", "seat");
  host->gameStop();
  host->gameStop();
  EXPECT_EQ(model->count("removeHandle"), 2u);

  platform::core::Event e(BacViewModel::MASTER_LEAVE);
  controller->dispatchEvent(e);
  // The host is released right after the request, while the controller and the loop live on. A
  // timer still pointing at the host would run into a destroyed object during the advance.
  stage->removeChild(host);
  host.reset();
  loop.advance(5000);
  EXPECT_EQ(model->count("removeHandle"), 2u);
}

}  // namespace
}  // namespace table
