// The player's road of the demo, played in-process against the operator simulator on the manual
// clock: the same steps, acting on the same screen, as scripts/demo plays on the real clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "demo/PlayerRoad.h"
#include "lobby/VIPBacAppDemo.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

class RoadE2E : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    lobby::install("assets/art");
    // The biggest stake squeezes: the player's bet on banker.
    house->tableDefaults().squeezeSeconds = 8;
  }
  std::unique_ptr<demo::Driver> play(const demo::RoadOptions& road) {
    startShell();
    demo::Driver::Options o;
    o.outDir = shots.path();
    o.print = [this](const std::string& line) { printed.push_back(line); };
    auto driver = std::make_unique<demo::Driver>(loop.runtime, *stage, demo::playerRoad(*entry, road), o);
    EXPECT_TRUE(drive([&] { return driver->finished(); }, 120000)) << "stopped in step " << driver->current();
    return driver;
  }
  testsupport::TempDir shots;
  std::vector<std::string> printed;
};

TEST_F(RoadE2E, ThePlayerPlaysARoundFromTheLoginViewToTheLogout) {
  // The in-process simulator runs no media server, so the table shows no video.
  demo::RoadOptions road;
  road.video = false;
  auto driver = play(road);
  ASSERT_FALSE(driver->failed()) << driver->failure() << "\n" << ::testing::PrintToString(printed);
  std::vector<std::string> steps;
  for (const auto& line : printed) steps.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "typing", "login", "lobby", "table", "chips", "bet", "cards",
                                             "squeeze", "result", "next round", "leave", "logout", "demo", "demo"}));
  EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + 3),
            (std::vector<std::string>{"start: the login view shows",
                                      "typing: typed account player1@vip and a password of 8 characters",
                                      "login: player1@vip logged in"}));
  // The simulator's feed: six tables, the first in front, and the account's balance.
  EXPECT_EQ(printed[3], "lobby: player1 is in the lobby, balance ¥ 50000.00, 6 tables, 桌 1 in front (dealer Anna)");
  EXPECT_EQ(printed[4], "table: entered 桌 1 as the host, credit ¥ 50000.00");
  EXPECT_EQ(printed[6], "bet: bet 300 on banker accepted, credit ¥ 49700.00");
  // What the round paid back is on the table's credit, and the lobby shows the same balance.
  EXPECT_EQ(printed[8], "squeeze: squeezed the banker's two cards open by touch (2 drags); the server shows them open "
                        "to every seat");
  EXPECT_NE(printed[9].find("the road map has 1 hand"), std::string::npos) << printed[9];
  const double after = std::strtod(printed[10].substr(printed[10].find("credit ¥ ") + std::strlen("credit ¥ ")).c_str(), nullptr);
  EXPECT_TRUE(after == 49700 || after == 50000 || after > 50000) << printed[10];
  char balance[64];
  std::snprintf(balance, sizeof balance, "leave: back in the lobby, balance ¥ %.2f", after);
  EXPECT_EQ(printed[11], balance);
  EXPECT_EQ(printed[12], "logout: logged out, the login view shows again");
  EXPECT_EQ(lastId, "player1@vip");
  EXPECT_EQ(state(), "s_loginView");
  for (const char* file : {"01-login-view.png", "04-lobby.png", "05-table.png", "08-bet.png", "10-squeeze.png",
                           "11-result.png", "12-next-round.png", "13-lobby-after.png", "99-logged-out.png"})
    EXPECT_TRUE(std::filesystem::exists(shots.path() + "/" + file)) << file;
}

TEST_F(RoadE2E, ARefusedLoginStopsTheRoadAtTheLoginStepWithTheAlert) {
  demo::RoadOptions road;
  road.password = "nope";
  auto driver = play(road);
  ASSERT_TRUE(driver->failed());
  EXPECT_EQ(driver->failure().rfind("demo: step \"login\" did not happen: the alert \"", 0), 0u) << driver->failure();
  EXPECT_NE(driver->failure().find(alertText()), std::string::npos);
  EXPECT_FALSE(alertText().empty());
  EXPECT_EQ(state(), "s_loginView");
  EXPECT_TRUE(loop.runtime.quitRequested());
}

// The simulator is killed at a table right after a bet was committed: once the bet's reply has
// come (the credit shows it taken) and once while the reply is still held back by the server.
struct FaultCase {
  const char* name;
  std::int64_t replyDelayMs;
  std::string fate;
};

class RoadFaultE2E : public RoadE2E, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RoadFaultE2E, TheSimulatorLostDuringBettingGivesTheBetsFateOneAlertAndTheLoginAgain) {
  const FaultCase& c = GetParam();
  demo::RoadOptions road;
  road.fault = true;
  road.video = false;
  // The simulator keeps its accounts in a ledger, which its next start reads.
  testsupport::TempDir ledger;
  house::HouseOptions same;
  same.httpPort = house->httpPort();
  same.rtmpPort = house->rtmpPort();
  same.ledger = ledger.file("ledger.json");
  house.reset();
  house = std::make_unique<house::House>(loop.runtime, same);
  ASSERT_TRUE(house->start().ok());
  startShell();
  demo::Driver::Options o;
  o.print = [this](const std::string& line) { printed.push_back(line); };
  demo::Driver driver(loop.runtime, *stage, demo::playerRoad(*entry, road), o);
  ASSERT_TRUE(drive([&] { return driver.finished() || driver.current() == "bet sent"; }, 120000));
  ASSERT_NE(house->gameService(1), nullptr);
  house::game::GameFaults faults;
  faults.betReplyDelayMs = c.replyDelayMs;
  house->gameService(1)->setFaults(faults);
  ASSERT_TRUE(drive([&] { return driver.finished() || driver.current() == "connection lost"; }, 120000));
  // The server has booked the bet; when its reply is on time, the kill waits for the credit.
  ASSERT_TRUE(drive([&] {
    return driver.finished() ||
           (house->gameService(1)->received("bet") >= 1 && (c.replyDelayMs > 0 || driver.counts["bet confirmed"]));
  }, 60000));
  EXPECT_EQ(house->gameService(1)->received("bet"), 1u);
  EXPECT_EQ(house->gameService(1)->stakes("player1"), (std::map<int, double>{{1, 300}}));
  // The simulator goes away; it comes back on the same ports only once the player has tried to
  // log in while it was gone.
  house.reset();
  ASSERT_TRUE(drive([&] { return driver.finished() || driver.counts["tries"] >= 2; }, 120000))
      << driver.current() << " " << driver.failure();
  {
    testsupport::LogCapture log;
    house = std::make_unique<house::House>(loop.runtime, same);
    ASSERT_TRUE(house->start().ok());
    EXPECT_TRUE(log.contains("player1@vip got back a stake of 300.00")) << log.all();
  }
  ASSERT_TRUE(drive([&] { return driver.finished(); }, 120000)) << driver.current();
  ASSERT_FALSE(driver.failed()) << driver.failure();
  ASSERT_EQ(printed.size(), 15u) << ::testing::PrintToString(printed);
  EXPECT_EQ(printed[6], "bet sent: bet 300 on banker committed, credit ¥ 50000.00 before it");
  EXPECT_FALSE(driver.notes["fault alert"].empty());
  EXPECT_EQ(printed[7], "connection lost: the alert \"" + driver.notes["fault alert"] +
                            "\" showed over the login view; the bet of 300 on banker was " + c.fate);
  EXPECT_GE(driver.counts["tries"], 2) << "the first try, with the simulator gone, got in";
  // The loss's alert, then one for each try refused while the simulator was gone: a second alert
  // of the same loss would be one more.
  EXPECT_EQ(driver.counts["alerts closed"], driver.counts["tries"]);
  EXPECT_EQ(printed[8], "login again: player1@vip logged in again at try " + std::to_string(driver.counts["tries"]));
  EXPECT_EQ(printed[9], "after the fault: one alert in all (\"" + driver.notes["fault alert"] +
                            "\"), none after logging in again");
  // The stake was booked either way; its round ended with the simulator, which gave it back.
  EXPECT_EQ(printed[10].rfind("lobby again: player1 is in the lobby, balance ¥ 50000.00,", 0), 0u) << printed[10];
  EXPECT_EQ(printed[11], "nothing lost: balance ¥ 50000.00, the credit before the bet: the stake of 300 came back with "
                         "its round");
  EXPECT_EQ(printed[12], "logout: logged out, the login view shows again");
}

INSTANTIATE_TEST_SUITE_P(
    Bets, RoadFaultE2E,
    ::testing::Values(FaultCase{"ReplyCame", 0, "confirmed before the loss, credit ¥ 49700.00"},
                      FaultCase{"ReplyHeldBack", 600000,
                                "not confirmed: no reply before the loss, reported by the alert"}),
    [](const ::testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.name); });

}  // namespace
