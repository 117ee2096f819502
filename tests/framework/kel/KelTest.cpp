/*
 * Drives the static Kel facade through a fixture that supplies fake panels, fake halls, a stage
 * and a frame loop. Most tests call initFacade() and then frame(), because the facade only reports
 * itself initialized, and replays what was queued earlier, on the first frame after init. Results
 * are read back in three ways: the facade's getters, events on its bus, and the panels' call log,
 * where each entry is the method name and its arguments joined by bars. Hall tests raise events on
 * a fake connection and look at what the facade's hook stored. Timing tests step the loop's own
 * clock instead of waiting.
 */
#include "framework/kel/Kel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/GameStatusEvent.h"
#include "framework/events/HallEvent.h"
#include "framework/events/KelStatusEvent.h"
#include "framework/kel/KelLocalConnection.h"
#include "platform/device/Lifecycle.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/EventRecorder.h"

using framework::GameStatusEvent;
using framework::HallEvent;
using framework::Kel;
using framework::KelStatusEvent;
using platform::core::Event;
using platform::core::Value;
using platform::display::StageScaleMode;

namespace {

class KelTest : public kelfakes::KelFixture {};

// Getters called before init answer at once with a fallback instead of throwing. Two of the
// fallbacks come from the argument: getDictID gives back the key it was asked for, and
// getLanguageRDA gives back the language passed in.
TEST_F(KelTest, QueriesBeforeInitGiveTheirDefaults) {
  EXPECT_TRUE(Kel::getFmsIp().isUndefined());
  EXPECT_EQ(Kel::getGameCode(), "1");
  EXPECT_EQ(Kel::getConfig(), nullptr);
  EXPECT_EQ(Kel::getWidth(), 0u);
  EXPECT_EQ(Kel::getHeight(), 0u);
  EXPECT_FALSE(Kel::getMusicMute());
  EXPECT_EQ(Kel::getMusicPlayIndex(), -1);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "");
  EXPECT_EQ(Kel::getHallCode("32"), "");
  EXPECT_EQ(Kel::getHallid("abc"), "");
  EXPECT_EQ(Kel::getDictID("DISCONNECT"), "DISCONNECT");
  EXPECT_EQ(Kel::getLanguage(), "tw");
  EXPECT_EQ(Kel::getLanguageRDC(), "defaultLang");
  EXPECT_EQ(Kel::getLanguageRDA("cn"), "cn");
  EXPECT_EQ(Kel::getLangConfig(), nullptr);
  EXPECT_TRUE(Kel::getTotalLangs().empty());
  EXPECT_TRUE(Kel::getParameters().isUndefined());
  EXPECT_FALSE(Kel::initialized());
  EXPECT_FALSE(Kel::networkError());
  EXPECT_DOUBLE_EQ(Kel::getPanelsScale(), 1);
  EXPECT_EQ(Kel::getId(), "");
}

// Calls made too early are held and run in the order they were made, with Init sent after the last
// of them. That is why the ALERT listener still sees initialized() as false while the Init
// listener sees true.
TEST_F(KelTest, CallsBeforeInitReplayOldestFirstOnTheFirstFrameThenInitOnce) {
  std::vector<std::string> order;
  // Both flags start at the opposite of the expected value, so a listener that never ran fails the
  // checks below.
  bool initializedAtAlert = true;
  bool initializedAtInit = false;
  Kel::addEventListener(KelStatusEvent::ALERT, [&](Event& e) {
    initializedAtAlert = Kel::initialized();
    order.push_back("ALERT:" + e.as<KelStatusEvent>()->alertText);
  });
  Kel::addEventListener(KelStatusEvent::UNLOAD_GAME, [&](Event& e) {
    order.push_back("UnloadGame:" + e.as<KelStatusEvent>()->alias());
  });
  Kel::addEventListener(KelStatusEvent::INIT, [&](Event&) {
    initializedAtInit = Kel::initialized();
    order.push_back("Init");
  });

  Kel::createAlert("first", "");
  Kel::muteMusic(true);
  Kel::openLoadingPrompt(true);
  Kel::unloadGame();
  Kel::setFmsIp("10.0.0.1");
  // The five are createAlert, muteMusic, openLoadingPrompt, unloadGame and setFmsIp. The three
  // addEventListener calls take effect at once and are not counted.
  EXPECT_EQ(Kel::deferredCallCount(), 5u);

  initFacade();
  EXPECT_TRUE(panels->calls.empty()) << "nothing replays before the first frame";
  EXPECT_FALSE(Kel::initialized());
  frame();

  // Only three of the five replayed calls reach the panels: unloadGame shows up as a bus event and
  // setFmsIp as the stored ip0 value.
  EXPECT_EQ(panels->calls, (std::vector<std::string>{"createAlert|first||1|1", "muteMusic|1", "openLoadingPrompt|1"}));
  EXPECT_EQ(order, (std::vector<std::string>{"ALERT:first", "UnloadGame:gameDefault", "Init"}));
  EXPECT_FALSE(initializedAtAlert);
  EXPECT_TRUE(initializedAtInit);
  EXPECT_EQ(Kel::getFmsIp().get("ip0").text(), "10.0.0.1");
  EXPECT_EQ(Kel::deferredCallCount(), 0u);

  // Later listeners never hear "Init", and it never comes again.
  int lateInits = 0;
  Kel::addEventListener(KelStatusEvent::INIT, [&](Event&) { ++lateInits; });
  frame();
  frame();
  EXPECT_EQ(lateInits, 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), "Init"), 1);
}

// The second init differs from the first in container, config, size and panels, so if any of the
// checked values were taken over it would show. The width stays 1136 rather than becoming 1.
TEST_F(KelTest, ASecondInitIsIgnored) {
  initFacade(framework::parseXml("<data><first/></data>"));
  auto other = std::make_shared<framework::KelSuperClass>();
  stage->addChild(other);
  Kel::init(other, framework::parseXml("<data><second/></data>"), {}, {}, 1, 1, nullptr);
  EXPECT_TRUE(Kel::getConfig()->document_element().child("first"));
  EXPECT_EQ(Kel::getWidth(), 1136u);
  EXPECT_EQ(Kel::panels(), panels);
}

TEST_F(KelTest, AHallCodeTableSentAsAnArrayKeepsItsNumberedHalls) {
  initFacade();
  // The table mixes list positions 0 to 2 with one named key. Positions are looked up by their
  // number as text, so "2" gives "h2", and the undefined slot 1 reads as an empty string, just as
  // an unknown hall does.
  Kel::setHallCodeTable(Value::array({Value("h0"), Value(), Value("h2")}, {{"3819946", Value("rev")}}));
  EXPECT_EQ(Kel::getHallCode("0"), "h0");
  EXPECT_EQ(Kel::getHallCode("1"), "");
  EXPECT_EQ(Kel::getHallCode("2"), "h2");
  EXPECT_EQ(Kel::getHallCode("3819946"), "rev");
  // The reverse lookup returns the list position as text.
  EXPECT_EQ(Kel::getHallid("h2"), "2");
}

// The facade's display settings win over direct changes to the stage, but only from the next frame
// on. Code that wants a lasting change has to go through the facade's setters.
TEST_F(KelTest, TheRunStepRestoresFrameRateScaleModeAndPanelsOnTop) {
  initFacade();
  frame();
  EXPECT_DOUBLE_EQ(stage->frameRate(), 30);
  EXPECT_EQ(stage->scaleMode(), StageScaleMode::ShowAll);

  // Other code changes the stage; the next frame puts the facade's values back.
  stage->setFrameRate(60);
  stage->addChild(platform::display::Sprite::create("late"));
  // Proves that the new sprite really covers the panels; without this the check after the frame
  // could pass with nothing restored.
  ASSERT_NE(stage->getChildIndex(panels->host), stage->numChildren() - 1);
  frame();
  EXPECT_DOUBLE_EQ(stage->frameRate(), 30);
  EXPECT_EQ(stage->getChildIndex(panels->host), stage->numChildren() - 1);
  EXPECT_DOUBLE_EQ(panels->scale, 1) << "scale 1 outside no-scale mode";

  // No-scale: top-left alignment and the panels scale on the four windows.
  int rescaled = 0;
  Kel::addEventListener("setPanelsScale", [&](Event&) { ++rescaled; });
  Kel::setScaleMode("noScale");
  Kel::setPanelsScale(1.5);
  // The event has already arrived here, before any frame has run.
  EXPECT_EQ(rescaled, 1);
  frame();
  EXPECT_EQ(stage->scaleMode(), StageScaleMode::NoScale);
  EXPECT_EQ(stage->align(), "TL");
  EXPECT_DOUBLE_EQ(panels->scale, 1.5);
  stage->setScaleMode(StageScaleMode::ExactFit);
  frame();
  EXPECT_EQ(stage->scaleMode(), StageScaleMode::NoScale);

  // A facade mode of exact fit never lasts to the end of a frame.
  Kel::setScaleMode("exactFit");
  frame();
  // The facade was asked for exactFit, yet the stage ends the frame in ShowAll.
  EXPECT_EQ(stage->scaleMode(), StageScaleMode::ShowAll);
  Kel::setScaleMode("showAll");
  frame();
  // Leaving no-scale mode also has to clear the "TL" alignment that it set.
  EXPECT_EQ(stage->align(), "");
}

// Reading the hall creates it on demand, under an empty name, and later reads return the same
// object. From then on a current hall exists, so setHall throws and leaves it in place.
TEST_F(KelTest, TheFirstReadOfHallMakesOneUnnamedConnection) {
  auto h = Kel::hall();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Kel::hall(), h);
  EXPECT_EQ(hallsMade, (std::vector<std::string>{""}));
  // The inner catch checks the message and rethrows, so that EXPECT_THROW can still check the
  // exception type.
  EXPECT_THROW(
      {
        try {
          Kel::setHall(std::make_shared<kelfakes::FakeHall>());
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Error:Duplicate Kel.hall definition.");
          throw;
        }
      },
      std::logic_error);
  EXPECT_EQ(Kel::hall(), h);
}

// A hall given before the first read is used as it is: hallsMade stays empty even after
// Kel::hall() has been called. The login event then shows that the hook was attached to it,
// without init.
TEST_F(KelTest, AHallSetWhenNoneIsCurrentIsHooked) {
  auto h = std::make_shared<kelfakes::FakeHall>();
  Kel::setHall(h);
  EXPECT_EQ(Kel::hall(), h);
  EXPECT_TRUE(hallsMade.empty());
  h->sid_ = "S1";
  h->raise(HallEvent::ON_LOGIN_BY_SID, "Login.Success");
  EXPECT_EQ(Kel::getSID(), "S1");
}

// A successful login copies the session id, line type and address from the hall into the facade.
// Logout and a closed connection clear only the session id; the other two values outlive it.
TEST_F(KelTest, TheHallHookFollowsLoginLogoutAndClose) {
  initFacade();
  frame();
  // The cast gives access to the fake's fields and raise(), which the facade's hall type does not
  // offer here.
  auto h = std::dynamic_pointer_cast<kelfakes::FakeHall>(Kel::hall());
  h->sid_ = "SID-1";
  h->lineType_ = "L2";
  h->ip_ = "10.1.1.1";

  // The hook was added first, so a later listener already sees the new session id.
  std::string seenByLater;
  h->addEventListener(HallEvent::ON_LOGIN, [&](Event&) { seenByLater = Kel::getSID(); });

  h->raise(HallEvent::ON_LOGIN, "Login.Failed");
  // The hall already holds "SID-1", so the empty result shows that the status decides, not the
  // presence of an id.
  EXPECT_EQ(Kel::getSID(), "");
  h->raise(HallEvent::ON_LOGIN, "Login.Success");
  EXPECT_EQ(seenByLater, "SID-1");
  EXPECT_EQ(Kel::getSID(), "SID-1");
  EXPECT_EQ(Kel::getLineType(), "L2");
  EXPECT_EQ(Kel::getFmsIp().get("ip0").text(), "10.1.1.1");

  // Each row gives an event, its status and the session id expected afterwards. A network change
  // and a failed login by session id must leave a running session alone.
  struct Case {
    const char* type;
    const char* status;
    const char* sidAfter;
  } cases[] = {
      {HallEvent::ON_LOGOUT, "", ""},
      {HallEvent::NET_STATUS, "NetConnection.Connect.Closed", ""},
      {HallEvent::NET_STATUS, "NetConnection.Connect.NetworkChange", "SID-1"},
      {HallEvent::ON_LOGIN_BY_SID, "Login.Failed", "SID-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.status);
    // Set again for each row, since an earlier row may have cleared it.
    Kel::setSID("SID-1");
    h->raise(c.type, c.status);
    EXPECT_EQ(Kel::getSID(), c.sidAfter);
    EXPECT_EQ(Kel::getLineType(), "L2");
    EXPECT_EQ(Kel::getFmsIp().get("ip0").text(), "10.1.1.1");
  }

  // A connected hall is told the lobby server's code of the current language again.
  h->langs.clear();
  h->raise(HallEvent::NET_STATUS, "NetConnection.Connect.Success");
  EXPECT_EQ(h->langs, (std::vector<std::string>{"tw"}));
}

// Replacing the connection must detach the hook as well as close the old one. Otherwise a late
// login event from the old hall would overwrite the session id of the new one, which is what
// raising "OLD" on it tries out.
TEST_F(KelTest, RenewHallUnhooksAndClosesTheOldConnection) {
  initFacade();
  frame();
  auto first = std::dynamic_pointer_cast<kelfakes::FakeHall>(Kel::hall());
  main->renewHall("app");
  auto second = std::dynamic_pointer_cast<kelfakes::FakeHall>(Kel::hall());
  ASSERT_NE(first, second);
  EXPECT_EQ(hallsMade, (std::vector<std::string>{"", "app"}));
  EXPECT_EQ(first->closed, 1);
  EXPECT_EQ(second->closed, 0);

  first->sid_ = "OLD";
  first->raise(HallEvent::ON_LOGIN, "Login.Success");
  EXPECT_EQ(Kel::getSID(), "") << "the old connection no longer reaches the hook";
  EXPECT_EQ(first->listenerCount(HallEvent::ON_LOGIN), 0u);
  second->sid_ = "NEW";
  second->raise(HallEvent::ON_LOGIN, "Login.Success");
  EXPECT_EQ(Kel::getSID(), "NEW");
}

TEST_F(KelTest, JumpMessagesOfALoginQueueOneAlertEachInOrder) {
  initFacade();
  frame();
  auto h = std::dynamic_pointer_cast<kelfakes::FakeHall>(Kel::hall());
  // Three messages, of which two become alerts: contents of "-" mean no message. The third holds a
  // backslash followed by n, and backslashes before its quotes, as plain characters; the alert
  // shows a real line break and bare quotes.
  Value msgs = Value::array({Value::object({{"Contents", "-"}}), Value::object({{"Contents", "plain text"}}),
                             Value::object({{"Contents", "two\\nwords and a \\\"quote\\\""}})});
  Value data = Value::object({{"JumpMsg", msgs}});

  h->raise(HallEvent::ON_LOGIN_BY_SID, "Login.Success", data);
  EXPECT_EQ(Kel::queuedAlertCount(), 0u) << "only a password login carries jump messages";

  h->raise(HallEvent::ON_LOGIN, "Login.Success", data);
  EXPECT_EQ(Kel::queuedAlertCount(), 2u);
  EXPECT_TRUE(panels->calls.empty()) << "queued, not immediate";
  frame();
  EXPECT_EQ(panels->calls, (std::vector<std::string>{"createAlert|plain text||1|0"}));
  frame();
  // One queued alert is shown at a time. The second stays queued through this frame because the
  // first box has not been closed.
  EXPECT_EQ(panels->calls.size(), 1u) << "the next waits while the box is visible";
  Kel::closeAlert();
  frame();
  // The log now holds the first createAlert, the closeAlert and the second createAlert, so the new
  // box is at index 2.
  ASSERT_EQ(panels->calls.size(), 3u);
  EXPECT_EQ(panels->calls[2], "createAlert|two\nwords and a \"quote\"||1|0");
}

TEST_F(KelTest, ForwardersPassTheirArgumentsToThePanels) {
  initFacade();
  frame();
  // Each row pairs one facade call with the single log entry it must produce, which also pins the
  // default arguments: playMusicIndex(2) logs a second argument of 1. stopMusic has no entry of
  // its own and arrives as muteMusic with 1.
  struct Case {
    std::function<void()> call;
    const char* expected;
  } cases[] = {
      {[] { Kel::openLoadingPrompt(); }, "openLoadingPrompt|0"},
      {[] { Kel::closeLoadingPrompt(); }, "closeLoadingPrompt"},
      {[] { Kel::setLoadingPromptProgress(40); }, "setLoadingPromptProgress|40"},
      {[] { Kel::closeLoadingPromptProgress(); }, "closeLoadingPromptProgress"},
      {[] { Kel::muteMusic(false); }, "muteMusic|0"},
      {[] { Kel::stopMusic(); }, "muteMusic|1"},
      {[] { Kel::volumeSet(70); }, "volumeSet|70"},
      {[] { Kel::playMusicIndex(2); }, "playMusicIndex|2|1"},
      {[] { Kel::playMusic("live01", false); }, "playMusic|live01|0"},
      {[] { Kel::playMusicList({"live01", "live02"}, false); }, "playMusicList|live01,live02|0"},
      {[] { Kel::musicControlPanelOpen(true); }, "openMusicPanel"},
      {[] { Kel::musicControlPanelClose(); }, "closeMusicPanel"},
      {[] { Kel::openCreditExchange("u1", 10.5, 20, "1,2", ""); }, "openCreditExchange|u1|10.5|20|1,2|"},
      {[] { Kel::openBalanceExchange(1, 2, 3); }, "openBalanceExchange|1|2|3"},
      {[] { Kel::closeExchange(); }, "closeExchange"},
      {[] { Kel::closeAlert(); }, "closeAlert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Cleared for each row, so the comparison also catches a call that forwards more than once.
    panels->calls.clear();
    c.call();
    EXPECT_EQ(panels->calls, (std::vector<std::string>{c.expected}));
  }
  // These values come from the panels, not from what was last set: the table above set the volume
  // to 70, yet 42 is returned.
  EXPECT_EQ(Kel::getVolume(), 42);
  EXPECT_EQ(Kel::getMusicPlayIndex(), 3);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live03");
  EXPECT_TRUE(Kel::getMusicMute());
}

// Unlike muteMusic, a volume set before init is dropped. It is neither stored nor queued, so the
// panels receive nothing on the first frame either.
TEST_F(KelTest, VolumeNeedsTheFacadeAndIsNotQueued) {
  Kel::volumeSet(50);
  EXPECT_EQ(Kel::getVolume(), 0);
  EXPECT_EQ(Kel::deferredCallCount(), 0u);
  initFacade();
  frame();
  EXPECT_EQ(panels->count("volumeSet"), 0u);
}

// Each program control call sends its bus event before it returns, so the captured values can be
// checked without running a frame. With no argument, unloadGame uses the alias "gameDefault".
TEST_F(KelTest, BusEventsOfProgramControl) {
  initFacade();
  frame();
  testsupport::EventRecorder rec(Kel::bus(), {KelStatusEvent::UNLOAD_GAME, KelStatusEvent::GAMECODE_CHANGE,
                                              KelStatusEvent::SET_GAME_SIZE});
  std::string alias, code;
  std::int32_t w = 0, h = 0;
  Kel::addEventListener(KelStatusEvent::UNLOAD_GAME, [&](Event& e) { alias = e.as<KelStatusEvent>()->alias(); });
  Kel::addEventListener(KelStatusEvent::GAMECODE_CHANGE,
                        [&](Event& e) { code = e.as<KelStatusEvent>()->gamecode(); });
  Kel::addEventListener(KelStatusEvent::SET_GAME_SIZE, [&](Event& e) {
    w = e.as<KelStatusEvent>()->w;
    h = e.as<KelStatusEvent>()->h;
  });
  Kel::unloadGame();
  EXPECT_EQ(alias, "gameDefault");
  Kel::unloadGame("lobby");
  EXPECT_EQ(alias, "lobby");
  Kel::setGameCode("7");
  EXPECT_EQ(code, "7");
  EXPECT_EQ(Kel::getGameCode(), "7");
  // Changing the game code also updates the local connection, so the two stay in step.
  EXPECT_EQ(Kel::localConnection()->gameCode(), "7");
  Kel::setGameSize(800, 600);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(rec.joined(), "UnloadGame,UnloadGame,GameCodeChange,SET_GAME_SIZE");

  int exiting = 0;
  auto sub = platform::device::Lifecycle::instance().subscribe(platform::device::Lifecycle::EXITING,
                                                               [&](Event&) { ++exiting; });
  Kel::exit();
  EXPECT_EQ(exiting, 1);
  EXPECT_TRUE(loop.runtime.quitRequested());
  // The lifecycle is one shared instance, so it is reset here to keep the exit from carrying over
  // into other tests.
  platform::device::Lifecycle::instance().resetForTests();
}

// The name is "Kel", the wall clock in milliseconds and a number of one to five digits. With a
// clock of 1000, "Kel100042" leaves "42" once the first 3 + 4 characters are cut off.
TEST_F(KelTest, TheLocalChannelNameIsKelWallClockAndANumber) {
  initFacade();
  const std::string& name = Kel::localConnection()->kelName();
  std::string wall = std::to_string(loop.runtime.wallMs());
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  ASSERT_EQ(name.rfind("Kel" + wall, 0), 0u) << name;
  std::string rest = name.substr(3 + wall.size());
  ASSERT_FALSE(rest.empty());
  EXPECT_LE(rest.size(), 5u);
  EXPECT_TRUE(rest == "0" || rest[0] != '0') << "no leading zeros: " << rest;
}

// Arguments may be listed in call or passed as an array to apply, and apply without an array calls
// the function with none, so the sum is 0. A function that is not exposed and one that throws both
// give undefined; the exception does not reach the caller.
TEST_F(KelTest, CallReachesFunctionsTheContainerExposes) {
  main->exposeFunction("sum", [](const std::vector<Value>& args) {
    double s = 0;
    for (const auto& a : args) s += a.toNumber();
    return Value(s);
  });
  main->exposeFunction("boom", [](const std::vector<Value>&) -> Value { throw std::runtime_error("inside"); });
  // Queued before init, as apply with a list, and replayed.
  Kel::call("test", "sum", {Value(1), Value(2)});
  EXPECT_EQ(Kel::deferredCallCount(), 1u);
  initFacade();
  frame();
  EXPECT_EQ(Kel::call("test", "sum", {Value(1), Value(2)}).toNumber(), 3);
  EXPECT_EQ(Kel::apply("test", "sum", Value::array({Value(4)})).toNumber(), 4);
  EXPECT_EQ(Kel::apply("test", "sum").toNumber(), 0);
  EXPECT_TRUE(Kel::call("test", "missing").isUndefined());
  EXPECT_TRUE(Kel::call("test", "boom").isUndefined());
}

// After setRepeatStart, guarded calls throw instead of doing their work, and closeAlert is seen to
// remove both children of the container first. Plain stored values such as the session id are not
// guarded.
TEST_F(KelTest, RepeatStartEmptiesTheContainerOnEveryGuardedCall) {
  initFacade();
  frame();
  main->addChild(platform::display::Sprite::create("a"));
  main->addChild(platform::display::Sprite::create("b"));
  Kel::setRepeatStart();
  EXPECT_THROW(
      {
        try {
          Kel::closeAlert();
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Kel repeat start, check whether the program has been opened.");
          throw;
        }
      },
      std::logic_error);
  EXPECT_EQ(main->numChildren(), 0);
  EXPECT_THROW(Kel::getGameCode(), std::logic_error);
  // Free values still work.
  Kel::setSID("x");
  EXPECT_EQ(Kel::getSID(), "x");
}

// Auto-close is checked once per frame, so the box closes on the first frame more than 3000 ms
// after it was shown. At 30 frames a second that is at most about 34 ms late, which gives the
// upper bound.
TEST_F(KelTest, AutoCloseClosesOnTheFirstFrameAfterItsTime) {
  initFacade();
  frame();
  Kel::createAlert("bet error", "", framework::Close::Shown, framework::Modal::Yes, 3000);
  // Read before any frame runs, so it is the moment the alert was made. The wait below gives up
  // 5000 ms later, so a close that never comes fails the test instead of hanging it.
  std::int64_t shownAt = loop.now();
  while (panels->count("closeAlert") == 0 && loop.now() < shownAt + 5000) frame();
  ASSERT_EQ(panels->count("closeAlert"), 1u);
  EXPECT_GT(loop.now() - shownAt, 3000);
  EXPECT_LE(loop.now() - shownAt, 3000 + 34);
  // 200 frames take over six seconds, twice the delay, so a timer that had been armed again would
  // fire in that time.
  for (int i = 0; i < 200; ++i) frame();
  EXPECT_EQ(panels->count("closeAlert"), 1u) << "re-armed to never";
}

// There is one pending close time, and the latest alert replaces it. The first alert still has
// 2000 ms to go when the second sets 0, meaning no auto-close, and nothing closes in the next ten
// seconds.
TEST_F(KelTest, ALaterAlertWithoutAutoCloseCancelsAPendingOne) {
  initFacade();
  frame();
  Kel::createAlert("closes in 3 s", "", framework::Close::Shown, framework::Modal::Yes, 3000);
  loop.advance(1000);
  Kel::createAlert("stays", "", framework::Close::Shown, framework::Modal::Yes, 0);
  loop.advance(10000);
  EXPECT_EQ(panels->count("closeAlert"), 0u);
}

// An event built without a payload still carries an empty object, so its getters fall back instead
// of failing. Game code and language are read from the facade in both cases, which is why "99" and
// "us" in the payload have no effect.
TEST_F(KelTest, KelStatusEventGettersGiveDefaultsWithoutPayload) {
  KelStatusEvent bare(KelStatusEvent::ALERT_ClICK_CLOSE_BTN);
  EXPECT_EQ(bare.type(), "AlertClickCloseBtn");
  EXPECT_EQ(bare.alias(), "");
  EXPECT_EQ(bare.frame(), "");
  EXPECT_TRUE(bare.args().isUndefined());
  EXPECT_EQ(bare.bytesLoaded(), 0u);
  EXPECT_EQ(bare.bytesTotal(), 0u);
  EXPECT_EQ(bare.url(), "");
  EXPECT_EQ(bare.exchangeCredit(), 0);
  EXPECT_EQ(bare.exchangeRatio(), "");
  EXPECT_EQ(bare.gamecode(), "1");
  EXPECT_EQ(bare.language(), "tw");
  EXPECT_EQ(bare.w, 0);
  EXPECT_TRUE(bare.data.isObject());
  EXPECT_FALSE(bare.bubbles());

  KelStatusEvent full(KelStatusEvent::CREDIT_EXCHANGE_ENTER,
                      Value::object({{"exchangeCredit", 1500.9}, {"exchangeRatio", "1:10"}, {"url", "http://x/"},
                                     {"bytesTotal", 9}, {"gamecode", "99"}, {"language", "us"}}));
  // The fraction is cut off, not rounded: 1500.9 gives 1500.
  EXPECT_EQ(full.exchangeCredit(), 1500);
  EXPECT_EQ(full.exchangeRatio(), "1:10");
  EXPECT_EQ(full.url(), "http://x/");
  EXPECT_EQ(full.bytesTotal(), 9u);
  EXPECT_EQ(full.gamecode(), "1") << "the facade's code, not the payload's";
  EXPECT_EQ(full.language(), "tw");
}

// A clone keeps the type and the two flags but none of the fields set afterwards, so a listener
// handed a copy finds zorvi, id and gameType empty.
TEST_F(KelTest, GameStatusEventCopiesCarryOnlyTypeAndFlags) {
  GameStatusEvent e(GameStatusEvent::StartGame, true, false);
  e.zorvi = "http://chat/?lang=zh-cn";
  e.id = "player@abc";
  e.gameType = "3001";
  auto copy = e.clone();
  EXPECT_EQ(copy->type(), "GameStatus:StartGame");
  EXPECT_TRUE(copy->bubbles());
  EXPECT_FALSE(copy->cancelable());
  EXPECT_EQ(copy->zorvi, "");
  EXPECT_EQ(copy->id, "");
  EXPECT_EQ(copy->gameType, "");
  EXPECT_EQ(e.toString(), "[GameStatus type=\"GameStatus:StartGame\" bubbles=true cancelable=false eventPhase=0]");
  EXPECT_STREQ(GameStatusEvent::InitGame, "GameStatus:InitGame");
  EXPECT_STREQ(GameStatusEvent::EndGame, "GameStatus:EndGame");
}

// Each value is first moved away from its default, such as isAlert to false, so the checks show a
// real reset.
TEST_F(KelTest, ResetForTestsForgetsEverything) {
  initFacade();
  frame();
  Kel::setSID("s");
  Kel::setDomain("http://d/");
  Kel::isAlert = false;
  Kel::globle().set("k", Value(1));
  std::size_t callbacks = framework::AppRun::totalRun().size();
  Kel::resetForTests();
  EXPECT_FALSE(Kel::initialized());
  EXPECT_EQ(Kel::getSID(), "");
  EXPECT_EQ(Kel::getDomain(), "");
  EXPECT_TRUE(Kel::isAlert);
  EXPECT_FALSE(Kel::globle().has("k"));
  EXPECT_EQ(Kel::panels(), nullptr);
  // Compared with the earlier count rather than with zero, because the run list may hold callbacks
  // that are not the facade's. Exactly one, its run step, must go.
  EXPECT_EQ(framework::AppRun::totalRun().size(), callbacks - 1) << "the run step is gone";
}

}  // namespace
