/*
 * Walks the main object through its start-up chain, from waiting over the configuration,
 * languages, dictionaries and hall codes to the running state, or to the network error fallback.
 * The fixture puts in a fake loader and a panel factory; start() then sends the first request, and
 * each accepted answer moves the chain one state on. Advancing the loop moves the program time
 * that governs repeated requests and the overall limit, while a single frame lets the facade
 * finish its initialisation. Alerts and "Init" go into one list, so their order can be checked.
 */
#include "framework/kel/KelSuperClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/layout/Device.h"
#include "framework/kel/panels/Panels.h"
#include "framework/utils/DataRecord.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ZipMaker.h"

using framework::Kel;
using framework::KelStatusEvent;
using framework::KelSuperClass;
using testsupport::makeZip;
using platform::core::Event;
using platform::core::Value;

namespace {

// The music element tells this loaded configuration from the one the fallback builds, which has
// none.
const char* kConfig = "<data><bgm><music label=\"live01\">music/a.mp3</music></bgm><program/></data>";

class KelSuperClassTest : public kelfakes::KelFixture {
 protected:
  void SetUp() override {
    KelFixture::SetUp();
    // The loader must be in place before start(), which sends the first request at once.
    main->setLoader(loader);
    KelSuperClass::setPanelsFactory([this](const std::string& path) {
      // Each path is noted, so a test can see how often the factory ran and with which base path.
      panelPaths.push_back(path);
      return panels;
    });
    Kel::addEventListener(KelStatusEvent::INIT, [this](Event&) { events.push_back("Init"); });
    // The text is part of the entry, so one comparison checks the order and the wording together.
    Kel::addEventListener(KelStatusEvent::ALERT, [this](Event& e) {
      events.push_back("ALERT:" + e.as<KelStatusEvent>()->alertText);
    });
  }

  // States are compared by the name noted at their registration, which makes a failure readable.
  std::string state() const { return main->sstatus.statusData(main->sstatus.nowStatus())->note; }
  void start(const std::string& path = "http://dom.test/") {
    stage->addChild(main);
    main->initKel(path);
  }
  // The cn entry is stored uncompressed and the others are compressed, so both kinds are read. The
  // order of the entries becomes the order of the languages.
  static std::vector<std::uint8_t> langZip() {
    return makeZip({{"tw.xml", "<data><gameGroup/></data>"},
                    {"cn.xml", "<data><gameGroup/></data>", false},
                    {"us.xml", "<data><gameGroup/></data>"}});
  }
  static std::vector<std::uint8_t> dictZip() {
    return makeZip({{"cn.xml", "<data><HELLO>ni hao</HELLO><TWICE>1</TWICE><TWICE>2</TWICE></data>"},
                    {"us.xml", "<data><HELLO>hello</HELLO></data>"}});
  }
  // The data object maps hall ids to codes: "32" has the code "abc". The event flag says whether
  // the result counts.
  static Value hallCodes(bool event) {
    return Value::object({{"event", event}, {"data", Value::object({{"32", "abc"}, {"45", "xyz"}})}});
  }
  // Answers every state of the chain with good data, up to the facade's initialisation.
  void answerAll() {
    // The order is fixed by the chain: an accepted answer sends the next request, which is then
    // the oldest one waiting. The kind of each answer has to fit the state reached.
    loader->answerText(std::string(kConfig));
    loader->answerBytes(langZip());
    loader->answerBytes(dictZip());
    loader->answerRemote(hallCodes(true));
  }

  std::shared_ptr<kelfakes::FakeLoader> loader = std::make_shared<kelfakes::FakeLoader>();
  std::vector<std::string> panelPaths;
  std::vector<std::string> events;
};

TEST_F(KelSuperClassTest, ConstructionRegistersTheStatesInOrderAndWaits) {
  const char* names[] = {"s_wait",         "s_startInit",        "s_getSystemPath", "s_loadConfig",
                         "s_loadLang",     "s_loadDict",         "s_loadHallCode",  "s_loadKelUpdateVer",
                         "s_kelInit",      "s_run",              "s_netError"};
  const framework::SStatus::State* states[] = {&main->s_wait,       &main->s_startInit, &main->s_getSystemPath,
                                               &main->s_loadConfig, &main->s_loadLang,  &main->s_loadDict,
                                               &main->s_loadHallCode, &main->s_loadKelUpdateVer,
                                               &main->s_kelInit,    &main->s_run,       &main->s_netError};
  // The serial number follows the order of registration, so a state added in between shifts those
  // after it, and both tables have to change alike.
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(main->sstatus.statusData(*states[i])->sn, i);
    EXPECT_EQ(main->sstatus.statusData(*states[i])->note, names[i]);
  }
  EXPECT_EQ(main->sstatus.statusName(), "KelSuperClass");
  EXPECT_EQ(state(), "s_wait");
  // A record opened under the same name sees what the main object's constructor saved there: both
  // values exist and are empty.
  framework::DataRecord kel("KEL");
  EXPECT_EQ(kel.getData("drLang"), Value(""));
  EXPECT_EQ(kel.getData("drDict"), Value(""));
}

TEST_F(KelSuperClassTest, ARecordValueAlreadyThereIsKept) {
  // The fixture's main object has already filled in the empty values. This overwrites one of them,
  // and the second construction must leave it alone.
  framework::DataRecord("KEL").saveData("drLang", Value("cn"));
  auto second = std::make_shared<KelSuperClass>();
  framework::DataRecord kel("KEL");
  EXPECT_EQ(kel.getData("drLang"), Value("cn"));
  EXPECT_EQ(kel.getData("drDict"), Value(""));
}

TEST_F(KelSuperClassTest, TheChainLoadsEverythingAndInitialisesTheFacade) {
  start();
  ASSERT_EQ(loader->urls.size(), 1u);
  // The rnd part is the program time at the moment of sending, here still 0.
  EXPECT_EQ(loader->urls[0], "http://dom.test/app/flash/publicvxk/common/config.xml?rnd=0");
  answerAll();
  // No time passes between the answers, so no request is repeated and each document address ends
  // in rnd=0. The gateway call carries no such query.
  EXPECT_EQ(loader->urls, (std::vector<std::string>{
                              "http://dom.test/app/flash/publicvxk/common/config.xml?rnd=0",
                              "http://dom.test/app/flash/publicvxk/common/langxml.orz?rnd=0",
                              "http://dom.test/app/flash/publicvxk/common/dict.orz?rnd=0",
                              "http://dom.test/kel/amfphp/gateway.php#Member.getLoginCode",
                          }));
  EXPECT_EQ(state(), "s_run");
  EXPECT_EQ(panelPaths, (std::vector<std::string>{"http://dom.test/"}));
  EXPECT_EQ(panels->repertoire, main->config);
  EXPECT_EQ(stage->getChildIndex(panels->host), stage->numChildren() - 1) << "the panels above the main object";
  // The version is the wall clock in milliseconds, not the program time used for rnd.
  EXPECT_EQ(Kel::getKelUpdateVer(), std::to_string(loop.runtime.wallMs()));
  EXPECT_FALSE(Kel::initialized()) << "Init comes on the facade's first frame";
  EXPECT_TRUE(events.empty());

  frame();
  EXPECT_EQ(events, (std::vector<std::string>{"Init"}));
  EXPECT_FALSE(Kel::networkError());
  EXPECT_EQ(Kel::getTotalLangs(), (std::vector<std::string>{"tw", "cn", "us"}));
  EXPECT_EQ(Kel::getHallCode("32"), "abc");
  // The reverse lookup, from a code back to its hall id.
  EXPECT_EQ(Kel::getHallid("xyz"), "45");
  EXPECT_EQ(Kel::getConfig(), main->config);
  EXPECT_EQ(Kel::getWidth(), 1136u);
  EXPECT_EQ(Kel::getSystemPath(), "");
  EXPECT_TRUE(Kel::getParameters().isObject());
  Kel::setLang("cn");
  // The cn dictionary has TWICE two times, and the later element counts.
  EXPECT_EQ(Kel::getDictID("TWICE"), "2");

  // The limit was cancelled: nothing happens at 30 s.
  loop.advance(31000);
  EXPECT_EQ(events, (std::vector<std::string>{"Init"}));
  EXPECT_EQ(state(), "s_run");
}

TEST_F(KelSuperClassTest, SlowAnswersAreRequestedAgainEvery250MsAndTheFirstAnswerWins) {
  start();
  // The first request goes out at 0. Repeats need a gap of more than 250 ms and are sent on a
  // frame, so the third leaves by 568 ms at the latest and a fourth cannot come before 750 ms.
  loop.advance(600);
  ASSERT_EQ(main->requestsSent("s_loadConfig"), 3u) << "two more requests while the first is unanswered";
  ASSERT_EQ(loader->times.size(), 3u);
  for (std::size_t i = 1; i < loader->times.size(); ++i) {
    std::int64_t gap = loader->times[i] - loader->times[i - 1];
    EXPECT_GT(gap, 250);
    EXPECT_LE(gap, 250 + 34) << "at most one frame late";
  }
  EXPECT_EQ(loader->live.size(), 3u) << "earlier requests are not cancelled by a re-request";

  // The middle request is answered to show that any waiting request of the state may settle it.
  // The first and the third are the two that get cancelled.
  loader->answerText(std::string(kConfig), 1);
  EXPECT_EQ(state(), "s_loadLang");
  EXPECT_EQ(loader->cancelled, 2) << "the requests left behind are cancelled";
  ASSERT_EQ(loader->live.size(), 1u);
  EXPECT_EQ(loader->live[0].kind, "bytes");
  loop.advance(1000);
  EXPECT_EQ(main->requestsSent("s_loadConfig"), 3u);
  // With gaps of at most 284 ms, requests are sent by 0, 284, 568 and 852 ms after the state
  // began, which makes at least four within the second.
  EXPECT_GE(main->requestsSent("s_loadLang"), 4u);
}

TEST_F(KelSuperClassTest, AnswersAfterTheirStateAreDropped) {
  loader->honourCancel = false;  // as if the transport could not be stopped in time
  start();
  // Long enough for one repeat, so a second configuration request is waiting when the first is
  // answered.
  loop.advance(300);
  ASSERT_EQ(loader->live.size(), 2u);
  loader->answerText(std::string("<data><first/></data>"));
  ASSERT_EQ(state(), "s_loadLang");
  // The stale request is older than the new language request and so is still first in the list.
  // Its answer must neither replace the configuration nor move the chain.
  loader->answerText(std::string("<data><second/></data>"));
  EXPECT_TRUE(main->config->document_element().child("first"));
  EXPECT_EQ(state(), "s_loadLang");
}

TEST_F(KelSuperClassTest, UnacceptableConfigurationAnswersAreRetried) {
  start();
  struct Case {
    const char* name;
    platform::core::Result<std::string> answer;
  } cases[] = {
      {"does not parse", std::string("<data><open></data>")},
      {"empty", std::string("")},
      {"load error", platform::core::makeError("io", "refused")},
      {"timeout", platform::core::makeError("timeout", "")},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Answering removed the one waiting request, and a rejected answer does not send another at
    // once; the repeat waits for its usual time.
    ASSERT_EQ(loader->live.size(), 1u);
    std::size_t before = main->requestsSent("s_loadConfig");
    loader->answerText(c.answer);
    EXPECT_EQ(state(), "s_loadConfig");
    // 300 ms cover one gap of at most 284 ms but not two, which take more than 500 ms, so exactly
    // one request is added.
    loop.advance(300);
    EXPECT_EQ(main->requestsSent("s_loadConfig"), before + 1);
  }
  loader->answerText(std::string(kConfig));
  EXPECT_EQ(state(), "s_loadLang");
}

TEST_F(KelSuperClassTest, EachFailingAddressIsWarnedOnceAndItsRetriesAtDebugLevel) {
  testsupport::LogCapture log;
  using platform::core::LogLevel;
  auto warnings = [&](const std::string& fragment) {
    return std::count_if(log.lines().begin(), log.lines().end(), [&](const auto& l) {
      return l.level == LogLevel::Warn && l.text.find(fragment) != std::string::npos;
    });
  };
  start();
  // Three failures in a row: the first gives the warning and the other two give the debug lines
  // counted below.
  for (int i = 0; i < 3; ++i) {
    loader->answerText(platform::core::makeError("io", "refused"));
    loop.advance(300);
  }
  EXPECT_EQ(warnings("config.xml"), 1);
  // The rnd value differs from one retry to the next, so the once-only rule cannot depend on the
  // full address.
  EXPECT_FALSE(log.contains("rnd=")) << "the address is logged without its changing query";
  EXPECT_GE(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const auto& l) { return l.level == LogLevel::Debug && l.text.find("config.xml") != std::string::npos; }),
            2);
  loader->answerText(std::string(kConfig));
  // Three bytes that are no archive count as a failure of the address, just like a refused
  // connection.
  loader->answerBytes(std::vector<std::uint8_t>{1, 2, 3});
  loop.advance(300);
  loader->answerBytes(std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_EQ(warnings("langxml.orz"), 1) << "another address gets a line of its own";
}

TEST_F(KelSuperClassTest, AHallCodeResultWithEventFalseChangesNothingAndIsRetried) {
  start();
  loader->answerText(std::string(kConfig));
  loader->answerBytes(langZip());
  loader->answerBytes(dictZip());
  ASSERT_EQ(state(), "s_loadHallCode");
  // The rejected result carries a code on purpose, so that the check for hall "1" below would find
  // it if it had been taken over.
  loader->answerRemote(Value::object({{"event", false}, {"data", Value::object({{"1", "bad"}})}}));
  EXPECT_EQ(state(), "s_loadHallCode");
  loop.advance(300);
  loader->answerRemote(platform::core::makeError("fault", "gateway down"));
  EXPECT_EQ(state(), "s_loadHallCode");
  loop.advance(300);
  // The first request plus one after each of the two waits; an event of false and a fault are
  // treated alike.
  EXPECT_EQ(main->requestsSent("s_loadHallCode"), 3u);
  loader->answerRemote(hallCodes(true));
  frame();
  // An unknown hall id gives an empty text.
  EXPECT_EQ(Kel::getHallCode("1"), "");
  EXPECT_EQ(Kel::getHallCode("32"), "abc");
}

TEST_F(KelSuperClassTest, ADamagedArchiveKeepsTheEntriesReadBeforeItAndStays) {
  start();
  loader->answerText(std::string(kConfig));
  // The us entry is stored uncompressed, so its text stands unchanged in the archive and the
  // search below can find it.
  std::vector<std::uint8_t> damaged = makeZip({{"tw.xml", "<data><tw/></data>"},
                                               {"cn.xml", "<data><cn/></data>"},
                                               {"us.xml", "<data><uuuuuuuuuuuuuuuuuuuuuuuu/></data>", false}});
  std::string marker = "uuuuuuuuuuuu";
  auto at = std::search(damaged.begin(), damaged.end(), marker.begin(), marker.end());
  // Must hold before the iterator is used, since writing through the end iterator is undefined.
  ASSERT_NE(at, damaged.end());
  *(at + 3) ^= 0x01;  // stored bytes that no longer match their check sum
  // One flipped bit turns a "u" of the element name into a "t". The document would still parse, so
  // the check sum is what rejects the entry.
  loader->answerBytes(damaged);
  EXPECT_EQ(state(), "s_loadLang");
  EXPECT_EQ(main->objLang.codes(), (std::vector<std::string>{"tw", "cn"}));

  loop.advance(300);
  // The entries come in another order this time: us is new and goes to the end, while tw is
  // replaced in its old place, which gives tw, cn, us.
  loader->answerBytes(makeZip({{"us.xml", "<data><us/></data>"}, {"tw.xml", "<data><tw2/></data>"}}));
  EXPECT_EQ(state(), "s_loadDict");
  EXPECT_EQ(main->objLang.codes(), (std::vector<std::string>{"tw", "cn", "us"}));
  EXPECT_TRUE(main->objLang.get("tw")->document_element().child("tw2")) << "a later entry replaces";

  // An entry that is no XML fails the same way; a good answer then fills the dictionary.
  loader->answerBytes(makeZip({{"us.xml", "not xml at all"}}));
  EXPECT_EQ(state(), "s_loadDict");
  loop.advance(300);
  loader->answerBytes(makeZip({{"us.xml.bak", "<data/>"}}));
  EXPECT_EQ(main->objDict.codes(), (std::vector<std::string>{"us"})) << "the code is the name up to its first dot";
}

TEST_F(KelSuperClassTest, WithoutServersTheFallbackAlertsAndInitialisesAtTheLimit) {
  start();
  loop.advance(KelSuperClass::NETWORK_LIMIT_MS);
  // Reaching the limit changes nothing by itself; the fallback runs on the following frame.
  EXPECT_EQ(state(), "s_loadConfig");
  EXPECT_TRUE(events.empty());
  frame();
  EXPECT_EQ(state(), "s_run");
  // The queued alert is replayed before "Init", in the same frame as the fallback.
  EXPECT_EQ(events, (std::vector<std::string>{std::string("ALERT:") + KelSuperClass::NETWORK_ERROR_TEXT, "Init"}));
  // The configuration is handed over before the alert is shown.
  EXPECT_EQ(panels->calls, (std::vector<std::string>{
                              "setRepertoire", std::string("createAlert|") + KelSuperClass::NETWORK_ERROR_TEXT + "||1|1"}));
  EXPECT_TRUE(Kel::networkError());
  EXPECT_TRUE(loader->live.empty()) << "pending loads are cancelled";

  pugi::xml_node root = main->config->document_element();
  EXPECT_STREQ(root.name(), "data");
  EXPECT_TRUE(root.child("bgm"));
  EXPECT_TRUE(root.child("program"));
  EXPECT_FALSE(root.child("bgm").child("music"));
  // The fallback supplies its own three languages, and their order differs from the one in the
  // test archives.
  EXPECT_EQ(main->objLang.codes(), (std::vector<std::string>{"us", "cn", "tw"}));
  EXPECT_EQ(main->objDict.codes(), (std::vector<std::string>{"us", "cn", "tw"}));
  pugi::xml_node group = main->objLang.get("cn")->document_element().child("gameGroup");
  int hallCount = 0, types = 0, games = 0;
  // Games may stand under a type or directly under a hall, so both levels are counted before the
  // total is expected to be 0.
  for (pugi::xml_node h : group.children("hall")) {
    ++hallCount;
    EXPECT_STREQ(h.attribute("name").value(), "");
    for (pugi::xml_node t : h.children("type")) {
      ++types;
      games += static_cast<int>(std::distance(t.children("game").begin(), t.children("game").end()));
    }
    games += static_cast<int>(std::distance(h.children("game").begin(), h.children("game").end()));
  }
  EXPECT_EQ(hallCount, 5);
  EXPECT_EQ(types, 4);
  EXPECT_EQ(games, 0);
  // The fallback dictionaries are empty, so a lookup finds nothing and gives the id back.
  EXPECT_FALSE(main->objDict.get("us")->document_element().first_child());
  EXPECT_EQ(Kel::getDictID("DISCONNECT"), "DISCONNECT");
  EXPECT_EQ(Kel::getHallCode("32"), "");
}

TEST_F(KelSuperClassTest, TheLimitCountsFromConstructionAndTheChainDoesNotRunTwice) {
  stage->addChild(main);
  // 29,000 ms pass before initKel and 1,100 ms after it. That is over 30 seconds since
  // construction, although the chain itself ran for little more than one.
  loop.advance(29000);
  main->initKel("http://dom.test/");
  EXPECT_EQ(loader->urls.size(), 1u);
  loop.advance(1100);
  EXPECT_EQ(state(), "s_run");
  EXPECT_TRUE(Kel::networkError());
  // Repeats were sent in the meantime, so the count is noted here and not given as a fixed number.
  std::size_t requests = loader->urls.size();
  main->initKel("http://other.test/");
  loop.advance(1000);
  EXPECT_EQ(loader->urls.size(), requests);
}

TEST_F(KelSuperClassTest, InitKelRunsOnceAndWaitsForTheStage) {
  // The path is kept, but the chain does not start until the object is on the stage.
  main->initKel("http://first.test/");
  EXPECT_TRUE(loader->urls.empty()) << "not on the stage yet";
  main->initKel("http://second.test/");
  // Adding the object is enough to start the chain, and it uses the path of the first call.
  stage->addChild(main);
  ASSERT_EQ(loader->urls.size(), 1u);
  EXPECT_EQ(loader->urls[0].rfind("http://first.test/", 0), 0u);
  EXPECT_EQ(main->customPath, "http://first.test/");
}

TEST_F(KelSuperClassTest, WithoutABasePathTheMemberSiteAndProgramFolderServe) {
  Kel::setDomain("http://member.test/");
  stage->addChild(main);
  main->initKel();
  // The configuration was requested at 0 and the archives follow at 100, which shows in their rnd
  // parts. 100 ms is below the repeat gap, so the list keeps four entries.
  loop.advance(100);
  loader->answerText(std::string(kConfig));
  loader->answerBytes(langZip());
  loader->answerBytes(dictZip());
  ASSERT_EQ(loader->urls.size(), 4u);
  // Without a base path the configuration comes from under the member site's kel folder, while the
  // archives use addresses relative to the program.
  EXPECT_EQ(loader->urls[0], "http://member.test/kel/app/flash/publicvxk/common/config.xml?rnd=0");
  EXPECT_EQ(loader->urls[1], "common/langxml.orz?rnd=100");
  EXPECT_EQ(loader->urls[2], "common/dict.orz?rnd=100");
  EXPECT_EQ(loader->urls[3], "http://member.test/kel/amfphp/gateway.php#Member.getLoginCode");
}

TEST_F(KelSuperClassTest, OnTheStageTheDeviceHoldsTheMainObjectAndItsStage) {
  // Cleared first, so that the values seen afterwards must come from adding the object to the
  // stage.
  framework::Device::resetForTests();
  EXPECT_EQ(framework::Device::main(), nullptr);
  stage->addChild(main);
  EXPECT_EQ(framework::Device::main(), main);
  EXPECT_EQ(framework::Device::stage(), stage);
  // Cleared again, so that this test's stage does not remain in state shared by the whole class.
  framework::Device::resetForTests();
}

TEST_F(KelSuperClassTest, WithoutAFactoryThePlatformPanelHostIsBuilt) {
  KelSuperClass::setPanelsFactory(nullptr);
  start();
  answerAll();
  frame();
  // The cast gives null for the fixture's fake panels, so the next line proves that the real host
  // was built.
  auto host = std::dynamic_pointer_cast<framework::Panels>(Kel::panels());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->customPath, "http://dom.test/");
  EXPECT_EQ(stage->getChildIndex(host.get()), stage->numChildren() - 1);
  Kel::createAlert("shown in the box", "");
  EXPECT_TRUE(host->alertVisible());
  Kel::closeAlert();
  // The real box fades out over several frames, unlike the fake one, which hides at once by
  // default.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FALSE(host->alertVisible());
}

TEST_F(KelSuperClassTest, RenewHallMakesTheNamedHallCurrent) {
  auto first = Kel::hall();
  main->renewHall("app");
  // The empty name belongs to the hall made first, before the renewal.
  EXPECT_EQ(hallsMade, (std::vector<std::string>{"", "app"}));
  EXPECT_NE(Kel::hall(), first);
  // The test still holds the old hall, so it can see that the hall was closed exactly once when it
  // was replaced.
  EXPECT_EQ(std::dynamic_pointer_cast<kelfakes::FakeHall>(first)->closed, 1);
}

}  // namespace
