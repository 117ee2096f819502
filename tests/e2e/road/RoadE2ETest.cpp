// The player's road of the demo, played in-process against the operator simulator on the manual
// clock: the same steps, acting on the same screen, as scripts/demo plays on the real clock.
#include <filesystem>

#include "demo/PlayerRoad.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TempDir.h"

namespace {

class RoadE2E : public shelltest::ShellFixture {
 protected:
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

TEST_F(RoadE2E, ThePlayerLogsInByTypingOnTheLoginView) {
  auto driver = play({});
  ASSERT_FALSE(driver->failed()) << driver->failure();
  ASSERT_GE(printed.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + 3),
            (std::vector<std::string>{"start: the login view shows",
                                      "typing: typed account player1@vip and a password of 8 characters",
                                      "login: player1@vip logged in"}));
  EXPECT_EQ(state(), "s_game");
  EXPECT_EQ(lastId, "player1@vip");
  loop.advance(100);  // the last screen is drawn a frame after its step
  for (const char* file : {"01-login-view.png", "02-login-typed.png", "03-game.png"})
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

TEST_F(RoadE2E, TheSimulatorLostAndBackGivesOneAlertAndTheLoginAgain) {
  demo::RoadOptions road;
  road.fault = true;
  startShell();
  demo::Driver::Options o;
  o.print = [this](const std::string& line) { printed.push_back(line); };
  demo::Driver driver(loop.runtime, *stage, demo::playerRoad(*entry, road), o);
  ASSERT_TRUE(drive([&] { return driver.finished() || driver.current() == "connection lost"; }, 120000));
  // The simulator goes away; it comes back on the same ports only once the player has tried to
  // log in while it was gone.
  house::HouseOptions same;
  same.httpPort = house->httpPort();
  same.rtmpPort = house->rtmpPort();
  house.reset();
  ASSERT_TRUE(drive([&] { return driver.finished() || driver.counts["tries"] >= 2; }, 120000))
      << driver.current() << " " << driver.failure();
  house = std::make_unique<house::House>(loop.runtime, same);
  ASSERT_TRUE(house->start().ok());
  ASSERT_TRUE(drive([&] { return driver.finished(); }, 120000)) << driver.current();
  ASSERT_FALSE(driver.failed()) << driver.failure();
  ASSERT_EQ(printed.size(), 8u) << ::testing::PrintToString(printed);
  EXPECT_EQ(printed[3], "connection lost: the alert \"" + driver.notes["fault alert"] + "\" showed over the login view");
  EXPECT_FALSE(driver.notes["fault alert"].empty());
  EXPECT_GE(driver.counts["tries"], 2) << "the first try, with the simulator gone, got in";
  EXPECT_EQ(printed[4], "login again: player1@vip logged in again at try " + std::to_string(driver.counts["tries"]));
  EXPECT_EQ(printed[5], "after the fault: one alert in all (\"" + driver.notes["fault alert"] +
                           "\"), none after logging in again");
  EXPECT_EQ(state(), "s_game");
}

}  // namespace
