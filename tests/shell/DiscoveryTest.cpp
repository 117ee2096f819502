// Domain and scheme probes, and the hall connections' own sessions, against the operator
// simulator over loopback; the login process's first step on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/utils/AppRun.h"
#include "platform/core/Settings.h"
#include "shell/CheckDomain.h"
#include "shell/Hall.h"
#include "shell/Hall2.h"
#include "shell/LoginProcess.h"
#include "shell/SNet.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/house/House.h"

namespace shell {
namespace {

using framework::HallEvent;
using platform::core::Event;

constexpr const char* kDead = "127.0.0.1:9";  // nothing listens there

// Gives each test its own simulator on loopback, reached through `live`, together with a loop
// whose program time moves only when the test advances it. Network answers arrive in real time, so
// tests advance the clock to make timers due and then call settle() to let the sockets catch up.
class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    framework::AppRun::resetForTests();
    framework::Kel::resetForTests();
    auto& s = platform::core::Settings::instance();
    s.set("data-dir", dir.path());
    // Port 0 lets the system pick a free port, so the real number can be read only after start()
    // has succeeded. That is why `live` and the connect-to entries are filled in below it.
    house::HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    house = std::make_unique<house::House>(loop.runtime, o);
    ASSERT_TRUE(house->start().ok());
    for (const std::string& m : house->connectTo()) s.add("connect-to", m);
    live = "127.0.0.1:" + std::to_string(house->httpPort());
  }
  // Runs even when the ASSERT in SetUp fails. The simulator goes first, while the loop it was
  // built on still exists. The connect-to entries were added one by one to a process-wide object,
  // so leaving them would hand this test's ports to the next one.
  void TearDown() override {
    house.reset();
    framework::Kel::resetForTests();
    framework::AppRun::resetForTests();
    platform::core::Settings::instance().clear("data-dir");
    platform::core::Settings::instance().clear("connect-to");
  }
  // Frames at standing program time until `done` (or a short real wait for late answers).
  bool settle(const std::function<bool()>& done, int realMs = 3000) { return loop.pumpUntil(done, realMs); }

  // Records both outcomes of a probe in one list, in order of arrival, so a test can check which
  // domain won and that nothing followed. The handlers capture `this`, so an instance must stay
  // where it was built. `subs` is declared after `got` and is therefore destroyed before the list
  // the handlers write to.
  struct Outcomes {
    explicit Outcomes(CheckDomain& c) {
      subs.push_back(c.subscribe(CheckDomainEvent::Check, [this](Event& e) {
        got.push_back("Check:" + e.as<CheckDomainEvent>()->url());
      }));
      subs.push_back(c.subscribe(CheckDomainEvent::NoDomain, [this](Event&) { got.push_back("NoDomain"); }));
    }
    std::vector<std::string> got;
    std::vector<platform::core::Subscription> subs;
  };

  testsupport::TempDir dir;
  testsupport::ManualLoop loop;
  std::unique_ptr<house::House> house;
  std::string live;
};

TEST_F(Discovery, FifteenLoadsASecondAndTheFirstAnswerWins) {
  std::string list;
  // The simulator at position 3 and again at 15 to 19; nothing answers at the others.
  for (int i = 0; i < 20; ++i) list += std::string(i ? "*" : "") + (i == 3 || i >= 15 ? live : std::string(kDead));
  auto check = CheckDomain::create(list, "*");
  Outcomes out(*check);
  loop.advance(34);
  ASSERT_TRUE(settle([&] { return !out.got.empty(); }));
  EXPECT_EQ(out.got, (std::vector<std::string>{"Check:" + live}));
  loop.advance(2000);
  // The condition is never true, so this spends the full 300 ms of real time and its result is
  // ignored. It gives a stray request or second event the chance to show up before the counts are
  // read.
  settle([] { return false; }, 300);
  EXPECT_EQ(house->requests(CheckDomain::PROBE_PATH), 1u) << "the five of the second second never load";
  EXPECT_EQ(out.got.size(), 1u);
}

TEST_F(Discovery, PositionsCountEmptyPiecesAndAllFailuresGiveOneNoDomain) {
  std::string list;
  for (int i = 0; i < 14; ++i) list += std::string(kDead) + "*";
  // The list ends in "**" plus the live domain: 14 dead pieces at 0 to 13, an empty piece at 14,
  // the live one at 15. If empty pieces were skipped, the live domain would move to 14 and load
  // with the first fifteen.
  auto late = CheckDomain::create(list + "*" + live, "*");
  Outcomes lateOut(*late);
  auto dead = CheckDomain::create(std::string(kDead) + "*" + kDead, "*");
  Outcomes deadOut(*dead);
  loop.advance(34);
  // Waits for 14 answers, not 15, because the empty piece holds a position but has nothing to
  // load.
  settle([&] { return late->answers() == 14 && !deadOut.got.empty(); });
  EXPECT_TRUE(lateOut.got.empty()) << "the domain at position 15 waits a second";
  EXPECT_EQ(deadOut.got, (std::vector<std::string>{"NoDomain"}));
  loop.advance(1000);
  ASSERT_TRUE(settle([&] { return !lateOut.got.empty(); }));
  EXPECT_EQ(lateOut.got, (std::vector<std::string>{"Check:" + live}));
  EXPECT_EQ(deadOut.got.size(), 1u);
}

TEST_F(Discovery, TheSchemeProbeAnswersOnce) {
  std::vector<std::string> answers, deadAnswers;
  SNet::getHttps(live, [&](const std::string& a) { answers.push_back(a); });
  SNet::getHttps(kDead, [&](const std::string& a) { deadAnswers.push_back(a); });
  ASSERT_TRUE(settle([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, (std::vector<std::string>{"http"}));
  // A failure may depend on both a real socket error and a program-time limit, so each round moves
  // the clock a second and then waits up to 200 ms for real. It gives up after 30 rounds, and the
  // check below then fails on an empty list.
  for (int i = 0; i < 30 && deadAnswers.empty(); ++i) {
    loop.advance(1000);
    settle([&] { return !deadAnswers.empty(); }, 200);
  }
  EXPECT_EQ(deadAnswers, (std::vector<std::string>{"NetError"}));
  loop.advance(20000);
  settle([] { return false; }, 200);
  EXPECT_EQ(deadAnswers.size(), 1u);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(Discovery, AClosedHallTellsNobodyAndLeavesNoSessionOnTheServer) {
  auto hall = std::make_shared<Hall>("app");
  std::vector<std::string> codes;
  auto sub = hall->subscribe(
      HallEvent::NET_STATUS, [&](Event& e) { codes.push_back(e.as<HallEvent>()->status); });
  hall->setHallID("32");
  hall->connect("http://" + live + "/kel/");
  ASSERT_TRUE(settle([&] { return !codes.empty(); }));
  EXPECT_EQ(codes, (std::vector<std::string>{"NetConnection.Connect.Success"}));
  EXPECT_EQ(hall->ip(), house->accounts().site().mediaServer);
  auto* service = house->services().find("Hall/service.app");
  ASSERT_TRUE(service);
  EXPECT_EQ(service->clients(), 1u);

  // The facade replaces it: unhooked, then closed, silently.
  framework::Kel::setHall(hall);
  // The local `hall` still owns the old object here, so the client count can reach 0 only through
  // an explicit close, not through destruction. `sub` is also still held, which lets the last
  // check catch a status sent on closing.
  framework::Kel::renewHall(std::make_shared<Hall>("app"));
  ASSERT_TRUE(settle([&] { return service->clients() == 0; }));
  settle([] { return false; }, 200);
  EXPECT_EQ(codes.size(), 1u);
}

TEST_F(Discovery, TheVipHallLogsInWithTheLobbySessionAndClosesQuietly) {
  const auto sid = house->accounts().login("player1", "vip", "pass1111");
  ASSERT_TRUE(sid);
  Hall2 vip;
  std::vector<std::string> heard;
  std::vector<platform::core::Subscription> subs;
  for (const char* t : {HallEvent::NET_STATUS, HallEvent::ON_LOGIN_BY_SID, HallEvent::LIMIT_LIST,
                        HallEvent::LOBBY_SETTING, HallEvent::ZORVI_URL, HallEvent::HALL_INFO, HallEvent::GAME_INFO}) {
    // One handler serves all seven types and appends the status only where there is one, as in
    // "ON_LOGIN_BY_SID|Login.Success". LIMIT_LIST is listened for but not expected, so its arrival
    // among the first events would break the exact comparison.
    subs.push_back(vip.subscribe(t, [&](Event& e) {
      auto& he = *e.as<HallEvent>();
      heard.push_back(he.type() + (he.status.empty() ? "" : "|" + he.status));
      // The login is sent from inside the connect event, since loginBySid() is dropped until the
      // connection is open.
      if (he.status == "NetConnection.Connect.Success") vip.loginBySid();
    }));
  }
  vip.connect(house->accounts().site().mediaServer, *sid);
  ASSERT_TRUE(settle([&] { return heard.size() >= 6; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"NET_STATUS|NetConnection.Connect.Success", "ON_LOGIN_BY_SID|Login.Success",
                                             "LOBBY_SETTING", "ZORVI_URL", "HALL_INFO", "GAME_INFO"}));
  auto* service = house->services().find("HallVip/");
  ASSERT_TRUE(service);
  vip.close();
  vip.loginBySid();  // dropped: not open
  ASSERT_TRUE(settle([&] { return service->clients() == 0; }));
  EXPECT_EQ(heard.size(), 6u);
}

TEST_F(Discovery, AnEmptyPasswordEndsAfter100MsWithoutTrafficAndOnlyOnce) {
  framework::KelSuperClass main;
  LoginProcess p(main, std::make_shared<LoginInfo>());
  std::vector<std::string> errors;
  auto sub = p.subscribe(LoginProcessEvent::LoginError,
                         [&](Event& e) { errors.push_back(e.as<LoginProcessEvent>()->errCode); });
  p.login("player1@vip", "");
  p.login("player1@vip", "pass1111");  // ignored while the attempt runs
  // 67 ms is short of the 100 ms delay and the next step reaches 134 ms, so the error must fall
  // between the two checks.
  loop.advance(67);
  EXPECT_TRUE(errors.empty());
  loop.advance(67);
  EXPECT_EQ(errors, (std::vector<std::string>{"CHECK_PASSWORD"}));
  EXPECT_EQ(p.stateName(), "s_wait");
  loop.advance(20000);
  EXPECT_EQ(errors.size(), 1u);
  // The second login carried a valid password; had it been queued or started, it would have shown
  // up here as probe requests.
  EXPECT_EQ(house->requests(CheckDomain::PROBE_PATH), 0u);
}

}  // namespace
}  // namespace shell
