// The start-up chain against the operator simulator in-process, over loopback: configuration,
// both archives and the hall-code table fetched by the client's own loaders, then "Init".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/utils/AppRun.h"
#include "platform/core/Settings.h"
#include "platform/display/Stage.h"
#include "platform/net/http/HttpClient.h"
#include "tests/framework/kel/KelFakes.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/house/House.h"

using framework::Kel;
using framework::KelStatusEvent;
using framework::KelSuperClass;
using platform::core::Event;

namespace {

// The simulator counts arrivals per path, so requests(kConfigPath) tells what reached the server,
// while requestsSent() tells what the client sent.
constexpr const char* kConfigPath = "/app/flash/publicvxk/common/config.xml";

// Client and simulator share one manual loop in one process. Pumping lets sockets progress with
// program time standing still; re-request timers move on when a test calls advance().
class StartupE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kel and AppRun keep static state, so both are reset before and after a test; a call or
    // listener left over from another test would upset the exact event lists compared below.
    framework::AppRun::resetForTests();
    Kel::resetForTests();
    platform::core::Settings::instance().set("data-dir", dataDir.path());
    house::HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    house = std::make_unique<house::House>(loop.runtime, o);
    auto started = house->start();
    // A fatal failure here skips the test body, but TearDown still runs, so it has to cope with
    // main and stage being null.
    ASSERT_TRUE(started.ok()) << started.error().describe();
    stage = platform::display::Stage::create(loop.runtime);
    // The same fake is handed out however often panels are asked for, so its call list covers the
    // whole test. The hall factory makes a new fake per call and keeps the latest; hall is null
    // until then.
    KelSuperClass::setPanelsFactory([this](const std::string&) { return panels; });
    Kel::setHallFactory([this](const std::string&) {
      hall = std::make_shared<kelfakes::FakeHall>();
      return hall;
    });
    Kel::addEventListener(KelStatusEvent::INIT, [this](Event&) { events.push_back("Init"); });
    Kel::addEventListener(KelStatusEvent::ALERT, [this](Event& e) {
      events.push_back("ALERT:" + static_cast<KelStatusEvent&>(e).alertText);
    });
    Kel::addEventListener(KelStatusEvent::LANGUAGE_CHANGE, [this](Event&) { events.push_back("LanguageChange"); });
    main = std::make_shared<KelSuperClass>();
    stage->addChild(main);
  }
  void TearDown() override {
    main.reset();
    stage.reset();
    Kel::resetForTests();
    framework::AppRun::resetForTests();
    // The simulator waits for the connections that are still open when it stops.
    platform::net::http::HttpClient::shared().closeIdleConnections();
    house.reset();
    platform::core::Settings::instance().clear("data-dir");
  }

  std::string state() const { return main->sstatus.statusData(main->sstatus.nowStatus())->note; }
  bool initSent() const { return std::find(events.begin(), events.end(), "Init") != events.end(); }
  // Runs frames (program time stands still) until the chain has left `name`.
  bool waitBeyond(const std::string& name) {
    return loop.pumpUntil([&] { return state() != name; });
  }
  // An answer counts whether it was good or damaged, so callers check state() afterwards. A loader
  // that does not exist yet means waiting on, not a null dereference.
  bool waitAnswered() {
    return loop.pumpUntil([&] { return main->loader() && main->loader()->pending() == 0; });
  }
  // Moves program time on by `ms`, in whole frames.
  void advance(std::int64_t ms) { loop.advance(ms); }

  testsupport::TempDir dataDir;
  // Declared before house, stage and main, which are built on its runtime, so it is destroyed
  // after them.
  testsupport::ManualLoop loop;
  std::unique_ptr<house::House> house;
  std::shared_ptr<platform::display::Stage> stage;
  std::shared_ptr<KelSuperClass> main;
  std::shared_ptr<kelfakes::FakePanels> panels = std::make_shared<kelfakes::FakePanels>();
  std::shared_ptr<kelfakes::FakeHall> hall;
  std::vector<std::string> events;
};

TEST_F(StartupE2E, TheChainLoadsEverythingAndSendsInit) {
  main->initKel(house->httpUrl("/"));
  ASSERT_TRUE(loop.pumpUntil([&] { return initSent(); }, 10000)) << "stuck in " << state();
  EXPECT_EQ(state(), "s_run");
  // Compared before setLang() below, which would add a LanguageChange.
  EXPECT_EQ(events, (std::vector<std::string>{"Init"}));
  EXPECT_FALSE(Kel::networkError());
  EXPECT_TRUE(Kel::getConfig()->document_element().child("bgm").child("music"));
  EXPECT_EQ(Kel::getTotalLangs().size(), 3u);
  EXPECT_EQ(Kel::getHallCode("32"), "vip");
  EXPECT_EQ(Kel::getHallid("gold"), "77");
  Kel::setLang("cn");
  EXPECT_EQ(Kel::getDictID("CHECK_USERNAME"), "请输入账号。");
  EXPECT_EQ(Kel::getLanguageRDC(), "zh-cn");
  EXPECT_EQ(hall->langs.back(), "zh-cn");
  // One request is enough because pumping lets no program time pass, so the 250 ms re-request
  // never falls due.
  EXPECT_EQ(house->requests(kConfigPath), 1u);
  EXPECT_EQ(panels->count("setRepertoire"), 1u);
}

TEST_F(StartupE2E, CallsMadeBeforeInitAreReplayedOldestFirst) {
  Kel::createAlert("before one", "");
  Kel::setLang("cn");
  Kel::createAlert("before two", "", framework::Close::Shown, framework::Modal::No);
  Kel::muteMusic(true);
  main->initKel(house->httpUrl("/"));
  ASSERT_TRUE(loop.pumpUntil([&] { return initSent(); }, 10000)) << "stuck in " << state();
  // The language change shows up here and the muting in the panels' calls; the two alerts appear
  // in both lists and tie the orders together. The panels get their repertoire ahead of the
  // replayed calls.
  EXPECT_EQ(events, (std::vector<std::string>{"ALERT:before one", "LanguageChange", "ALERT:before two", "Init"}));
  EXPECT_EQ(panels->calls, (std::vector<std::string>{"setRepertoire", "createAlert|before one||1|1",
                                                     "createAlert|before two||1|0", "muteMusic|1"}));
  EXPECT_EQ(Kel::getLanguage(), "cn");
}

TEST_F(StartupE2E, DelayedAnswersAreRequestedAgainEvery250MsAndOnlyTheFirstCounts) {
  house::Faults slow;
  slow.delayMs = 600;
  house->setFaults(slow);
  main->initKel(house->httpUrl("/"));
  advance(600);  // program time passes while the first answer is still on its way
  // Sent at the start, after 250 ms and after 500 ms; a fourth would be due at 750 ms.
  EXPECT_EQ(main->requestsSent("s_loadConfig"), 3u);
  ASSERT_TRUE(waitBeyond("s_loadConfig"));
  EXPECT_EQ(state(), "s_loadLang");
  EXPECT_EQ(main->loader()->pending(), 1u) << "the two later configuration requests were dropped";
  // Dropping a request on the client does not take it back from the line: the simulator still sees
  // all three.
  ASSERT_TRUE(loop.pumpUntil([&] { return house->requests(kConfigPath) == 3; }));
  house->setFaults({});
  ASSERT_TRUE(loop.pumpUntil([&] { return initSent(); }, 10000)) << "stuck in " << state();
  EXPECT_EQ(main->requestsSent("s_loadConfig"), 3u);
  EXPECT_EQ(main->requestsSent("s_loadLang"), 1u) << "no program time passed after the configuration";
}

TEST_F(StartupE2E, BadXmlAndRefusedHallCodesAreRetried) {
  house::Faults bad;
  bad.badXml = {"config.xml"};
  // Set from the start but without effect until the configuration gets through, as hall codes are
  // asked for later in the chain.
  bad.eventFalse = {"Member.getLoginCode"};
  house->setFaults(bad);
  main->initKel(house->httpUrl("/"));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(waitAnswered());
    EXPECT_EQ(state(), "s_loadConfig");
    // 300 ms is past one 250 ms interval but short of two, so a round adds one request: 1 + 2 = 3
    // after the loop.
    advance(300);
  }
  EXPECT_EQ(main->requestsSent("s_loadConfig"), 3u);
  bad.badXml.clear();
  house->setFaults(bad);
  // A request already on its way may still be answered damaged: the next re-request is good.
  for (int i = 0; i < 5 && state() == "s_loadConfig"; ++i) {
    ASSERT_TRUE(waitAnswered());
    // Checked again because the answer may just have moved the chain on; advancing then would send
    // extra requests for the later steps and spoil the hall-code count of 2 below.
    if (state() == "s_loadConfig") advance(300);
  }
  // Waiting for the state alone would stop with the first hall-code request still open; nothing
  // pending means its refusal has arrived.
  ASSERT_TRUE(loop.pumpUntil([&] { return state() == "s_loadHallCode" && main->loader()->pending() == 0; }));
  EXPECT_EQ(state(), "s_loadHallCode");
  advance(300);
  ASSERT_TRUE(waitAnswered());
  EXPECT_EQ(state(), "s_loadHallCode");
  EXPECT_EQ(main->requestsSent("s_loadHallCode"), 2u);
  house->setFaults({});
  advance(300);
  ASSERT_TRUE(loop.pumpUntil([&] { return initSent(); }, 10000)) << "stuck in " << state();
  EXPECT_EQ(Kel::getHallCode("32"), "vip");
}

TEST_F(StartupE2E, WithTheHouseDownTheNetworkErrorAlertComesBeforeInitAtTheLimit) {
  // Taken while the simulator still runs, so the client gets a real address at which nobody
  // answers any more.
  std::string base = house->httpUrl("/");
  house->stop();
  main->initKel(base);
  advance(KelSuperClass::NETWORK_LIMIT_MS);
  // Reaching the limit exactly is not yet over it: the chain gives up on the frame after.
  EXPECT_EQ(state(), "s_loadConfig");
  EXPECT_GT(main->requestsSent("s_loadConfig"), 100u);
  EXPECT_FALSE(initSent());
  advance(34);  // one frame more
  EXPECT_EQ(events, (std::vector<std::string>{std::string("ALERT:") + KelSuperClass::NETWORK_ERROR_TEXT, "Init"}));
  EXPECT_TRUE(Kel::networkError());
  EXPECT_EQ(main->loader()->pending(), 0u);
  // No language archive was loaded, so a lookup gives back the id itself.
  EXPECT_EQ(Kel::getDictID("CHECK_USERNAME"), "CHECK_USERNAME");
}

}  // namespace
