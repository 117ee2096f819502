// From the login view to the game state against the operator simulator: the typed login, its
// failures and time-outs, the lost connection, the return to the application and the hand-off.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/events/KelStatusEvent.h"
#include "framework/utils/DataRecord.h"
#include "platform/net/rtmp/NetConnection.h"
#include "shell/Hall.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Input.h"
#include "tests/support/LogCapture.h"

namespace shelltest {
namespace {

using framework::Kel;

class LoginE2E : public ShellFixture {
 protected:
  // Presses enter and runs until the shell has left s_login; counts the attempt's outcomes.
  void loginAndWait() {
    // A failed ASSERT in here leaves only this helper; the calling test then goes on to its own
    // checks.
    auto& a = main();
    press("f_vipEenterBtn");
    // The press changes the shell's state at once, but the outcome comes later from the loop, even
    // for an empty password. That leaves time to subscribe below before it can be missed.
    ASSERT_EQ(state(), "s_login");
    ASSERT_TRUE(a.attempt());
    // Cleared for each attempt, so that a test with several logins compares only the latest one.
    outcomes.clear();
    subs.push_back(a.attempt()->subscribe(shell::LoginProcessEvent::LoginSuccess,
                                          [this](platform::core::Event&) { outcomes.push_back("success"); }));
    subs.push_back(a.attempt()->subscribe(shell::LoginProcessEvent::LoginError, [this](platform::core::Event& e) {
      outcomes.push_back(e.as<shell::LoginProcessEvent>()->errCode);
    }));
    // The message names the attempt's inner step, which tells more than the shell's s_login when a
    // login hangs.
    ASSERT_TRUE(drive([&] { return state() != "s_login"; })) << "stuck in " << a.attempt()->stateName();
    // Late answers must not make a second outcome.
    loop.advance(12000);
  }
  std::vector<std::string> hallCalls() const {
    std::vector<std::string> out;
    for (const auto& c : house->halls().calls) {
      // The simulator's list also holds calls without this prefix. They are skipped, and the five
      // characters of "Hall:" are cut off the rest.
      if (c.rfind("Hall:", 0) == 0) out.push_back(c.substr(5));
    }
    return out;
  }

  // A success is noted as "success" and a failure as its id, so one comparison covers the kind,
  // the id and the number of outcomes.
  std::vector<std::string> outcomes;
  std::vector<platform::core::Subscription> subs;
};

TEST_F(LoginE2E, TypedAccountReachesTheGameAndOnlyTheAccountIsRemembered) {
  // A phone names itself, so the hall hears its device information too.
  platform::core::Settings::instance().set("device", "phone");
  testsupport::LogCapture log;
  // Started after the log capture, so the start-up lines are searched for secrets as well.
  startShell();
  ASSERT_TRUE(ready());
  EXPECT_EQ(state(), "s_loginView");
  EXPECT_TRUE(view().pwdInput->displayAsPassword());
  EXPECT_TRUE(view().logo->cacheAsBitmap());
  // The box starts without a tick. It is pressed before the login so that there is an account to
  // find in the record afterwards.
  EXPECT_FALSE(view().tick());
  press("f_tickBg", testsupport::Cursor::Hand);
  type("player1@vip", "pass1111");
  loginAndWait();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"success"}));
  EXPECT_EQ(state(), "s_game");
  auto calls = hallCalls();
  // Guards the copy of the first five calls below, which would otherwise run past the end of a
  // shorter list.
  ASSERT_GE(calls.size(), 5u) << ::testing::PrintToString(calls);
  // Only the beginning is fixed: the hall has to know its id, language and device before the login
  // is sent. Later calls may vary.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
            (std::vector<std::string>{"setHallID", "setNewGameInfo", "setLang", "setDeviceInfo", "login"}));
  EXPECT_EQ(gameStatus, (std::vector<std::string>{"InitGame", "StartGame"}));
  EXPECT_EQ(lastId, "player1@vip");
  // The link is the simulator's own with the language added to it.
  EXPECT_EQ(lastZorvi, house->halls().chatLink + "&lang=zh-cn");
  EXPECT_TRUE(main().ui()->game->visible());
  EXPECT_FALSE(view().visible());
  EXPECT_FALSE(main().ui()->cover->visible());
  EXPECT_FALSE(Kel::getSID().empty());
  framework::DataRecord rec("default");
  EXPECT_EQ(rec.getData("recAccount").toText(), "player1@vip");
  // Looks at the raw content of each file and not at the records' keys, so a password stored under
  // an unexpected name is found too.
  for (const auto& file : std::filesystem::directory_iterator(dataDir.path())) {
    std::ifstream in(file.path());
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(body.find("pass1111"), std::string::npos) << file.path();
  }
  const std::string sid = Kel::getSID();
  // The session id is known only now, but the capture holds the lines since before the start, so
  // those of the login itself are checked.
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find("pass1111"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(sid), std::string::npos) << line.text;
  }
}

// One row of the failure table. arrange may be empty when the typed text alone causes the failure;
// errCode is both the expected outcome and the key of the alert's text.
struct FailCase {
  const char* name;
  const char* account;
  const char* password;
  std::function<void(house::House&)> arrange;
  const char* errCode;
};

TEST_F(LoginE2E, EveryFailureEndsOnceWithItsIdTheAlertAndTheViewWithoutPassword) {
  using Set = std::set<std::string>;
  auto memberFault = [](std::string method) {
    // The method name is captured by value, because the returned function runs long after this
    // call has ended.
    return [method](house::House& h) {
      house::Faults f;
      f.fault = Set{method};
      h.setFaults(f);
    };
  };
  // Works on the hall's own faults, where a dropped call gets no answer; memberFault above does
  // the like for a question to the member gateway.
  auto hallDrop = [](std::string method) { return [method](house::House& h) { h.halls().faults.drop.insert(method); }; };
  const std::vector<FailCase> cases = {
      {"empty password", "player1@vip", "", nullptr, "CHECK_PASSWORD"},
      {"empty account", "", "x", nullptr, "CHECK_USERNAME"},
      {"wrong password", "player1@vip", "nope", nullptr, "USERNAME_OR_PASSWORD_ERROR"},
      {"refused without a reason", "player1@vip", "nope", [](house::House& h) { h.halls().loginRefusal = ""; },
       "LOGIN_FAILED"},
      {"unknown hall code", "player1@nohall", "pass1111", nullptr, "USERNAME_OR_PASSWORD_ERROR"},
      {"hall code missing", "player1@", "pass1111", nullptr, "HALLCODE_ERROR"},
      {"no account before @", "@vip", "pass1111", nullptr, "LOGIN_FAILED"},
      {"no @ under Enable", "player1", "pass1111", nullptr, "NOT_ACTIVATED"},
      {"version Disable", "player1@vip", "pass1111", [](house::House& h) { h.accounts().setVersionState("Disable"); },
       "UPDATE_APP"},
      {"version Disable for this device", "player1@vip", "pass1111",
       [](house::House& h) {
         // Only the state of this device's system is set. The general one stays at "Enable", so
         // the row shows that the device's own state wins.
         h.accounts().setVersionState(shell::LoginProcess::deviceOS(framework::Device::os()), "Disable");
       },
       "UPDATE_APP"},
      {"version refused", "player1@vip", "pass1111",
       [](house::House& h) {
         house::Faults f;
         // Here the gateway does answer, but with a refusal. That has an id of its own,
         // CODE_10002013, while no answer to the same question ends with CODE_10002001.
         f.eventFalse = Set{"Member.checkVersion"};
         h.setFaults(f);
       },
       "CODE_10002013"},
      {"area denied", "player1@vip", "pass1111", [](house::House& h) { h.halls().faults.areaDenied = true; },
       "AREA_DENIED"},
      {"login domains down", "player1@vip", "pass1111",
       [](house::House& h) {
         house::Faults f;
         // The domain list arrives, but the check of its domains fails, hence DOMAINLIST_ERROR and
         // not the CODE_10002010 of a list that never came.
         f.failPaths = Set{"/app/flash/zub/game/outlet/ck.json"};
         h.setFaults(f);
       },
       "DOMAINLIST_ERROR"},
      {"hall refuses", "player1@vip", "pass1111", [](house::House& h) { h.halls().faults.refuseConnect = true; },
       "CODE_10002012"},
      {"no version answer", "player1@vip", "pass1111", memberFault("Member.checkVersion"), "CODE_10002001"},
      {"no domain list", "player1@vip", "pass1111", memberFault("Member.getDomainList"), "CODE_10002010"},
      {"domain list without a hall", "player1@vip", "pass1111",
       [](house::House& h) {
         house::Faults f;
         // A list that comes without a hall ends with the same id as no list at all.
         f.noDomains = Set{"Member.getDomainList"};
         h.setFaults(f);
       },
       "CODE_10002010"},
      {"no scheme answer", "player1@vip", "pass1111", memberFault("Member.getServerIP"), "CODE_10002011"},
      {"no login answer", "player1@vip", "pass1111", hallDrop("login"), "CODE_10002007"},
  };
  // One shell serves the whole table, so each row also shows that the shell can log in again after
  // the failure before it.
  startShell();
  ASSERT_TRUE(ready());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything an earlier row may have arranged is put back before this row's own changes. A new
    // kind of fault in the table needs its reset here, or it would leak into the rows that follow.
    house->setFaults({});
    house->halls().faults = {};
    house->halls().loginRefusal = "USERNAME_OR_PASSWORD_ERROR";
    house->accounts().setVersionState("Enable");
    // Empties the device's own state, which would otherwise go on overriding the general "Enable".
    house->accounts().setVersionState(shell::LoginProcess::deviceOS(framework::Device::os()), "");
    if (c.arrange) c.arrange(*house);
    type(c.account, c.password);
    loginAndWait();
    // Exactly one entry: loginAndWait has already let the time for late answers go by.
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.errCode}));
    EXPECT_EQ(state(), "s_loginView");
    EXPECT_EQ(alertText(), Kel::getDictID(c.errCode));
    EXPECT_EQ(view().pwd(), "");
    // The account stays in the form so that only the password has to be typed again.
    EXPECT_EQ(view().id(), c.account);
    EXPECT_FALSE(main().ui()->cover->visible());
    // An alert left open would still be there for the next row and could pass for that row's own.
    closeAlertByPress();
  }
}

TEST_F(LoginE2E, AHallEventOfAnotherClassIsLoggedAndLeftToTheTimeOut) {
  startShell();
  ASSERT_TRUE(ready());
  // With no answer from the server, the attempt waits in its login step, and the event sent below
  // is the only one under that type.
  house->halls().faults.drop.insert("login");
  type("player1@vip", "pass1111");
  press("f_vipEenterBtn");
  // Holds the attempt itself, so its state can still be read whatever the shell does with its own
  // pointer.
  std::shared_ptr<shell::LoginProcess> a = main().attempt();
  ASSERT_TRUE(a);
  subs.push_back(a->subscribe(shell::LoginProcessEvent::LoginError, [this](platform::core::Event& e) {
    outcomes.push_back(e.as<shell::LoginProcessEvent>()->errCode);
  }));
  // This is the attempt's state and not the shell's, which has one of the same name. Only in this
  // step does the attempt wait for ON_LOGIN.
  ASSERT_TRUE(drive([&] { return a->stateName() == "s_login"; })) << "stuck in " << a->stateName();
  // A program fault, not a server's: an event under the hall's login type that is no HallEvent.
  testsupport::LogCapture log;
  // A plain Event with the right type but the wrong class, so reading it as a HallEvent has to
  // fail.
  platform::core::Event wrong(framework::HallEvent::ON_LOGIN);
  Kel::hall()->dispatchEvent(wrong);
  EXPECT_TRUE(log.contains("\"ON_LOGIN\" came as another event class")) << log.all();
  // The event neither ends nor advances the attempt.
  EXPECT_EQ(a->stateName(), "s_login");
  ASSERT_TRUE(drive([&] { return state() != "s_login"; }));
  // The id is the one of a login without an answer, so the time-out was still running and ended
  // the attempt once.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"CODE_10002007"}));
}

TEST_F(LoginE2E, AnAccountWithoutHallCodeLogsInUnderReview) {
  // Under "Enable" an account without "@" ends with NOT_ACTIVATED; under "Review" the same form of
  // account is let through.
  house->accounts().setVersionState("Review");
  startShell();
  ASSERT_TRUE(ready());
  type("review1", "pass4444");
  loginAndWait();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"success"}));
  EXPECT_EQ(state(), "s_game");
}

TEST_F(LoginE2E, ALostOrChangedNetworkInTheGameShowsDisconnectAndTheLoginView) {
  startShell();
  ASSERT_TRUE(ready());
  // Declared outside the loop, so the second device's hall lives on while the shell reacts to
  // being closed.
  std::shared_ptr<shell::Hall> elsewhere;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    type("player1@vip", "pass1111");
    loginAndWait();
    ASSERT_EQ(state(), "s_game");
    if (round == 0) {
      // Round 0: a changed network alone has to end the game, with nothing closed by the server.
      platform::net::rtmp::NetConnection::notifyNetworkChangeAll();
    } else {
      // The same account logs in on another device: the server closes this one's hall.
      elsewhere = std::make_shared<shell::Hall>("app");
      // The subscription belongs to this block, which is why the block waits for the shell to
      // leave the game before it ends.
      auto sub = elsewhere->subscribe(
          framework::HallEvent::NET_STATUS, [&](platform::core::Event& e) {
            // The login can only be sent once the connection stands, so it waits for this status.
            if (e.as<framework::HallEvent>()->status == "NetConnection.Connect.Success")
              elsewhere->login("player1", "pass1111");
          });
      elsewhere->setHallID("32");
      elsewhere->connect(Kel::getDomain() + "kel/");
      // In round 1 the state has then already changed, and the shared wait below returns at once.
      ASSERT_TRUE(drive([&] { return state() != "s_game"; }, 5000));
    }
    ASSERT_TRUE(drive([&] { return state() != "s_game"; }, 5000));
    EXPECT_EQ(state(), "s_loginView");
    EXPECT_EQ(alertText(), Kel::getDictID("DISCONNECT"));
    closeAlertByPress();
  }
}

TEST_F(LoginE2E, ReturningToTheAppRechecksTheSessionAndSendsOnlyStartGame) {
  startShell();
  ASSERT_TRUE(ready());
  type("player1@vip", "pass1111");
  loginAndWait();
  ASSERT_EQ(state(), "s_game");
  // Drops the InitGame and StartGame of the first login, so that only what the return sends is
  // compared.
  gameStatus.clear();
  const std::size_t callsBefore = house->members().calls().size();
  platform::device::Lifecycle::instance().requestLaunch(platform::device::LaunchEvent::STANDARD);
  // The state changes within the launch request itself, before the loop runs again.
  EXPECT_EQ(state(), "s_gameReturnApp");
  EXPECT_TRUE(main().ui()->cover->visible());
  ASSERT_TRUE(drive([&] { return state() != "s_gameReturnApp"; }));
  EXPECT_EQ(state(), "s_game");
  // No second InitGame: the game that is already loaded goes on.
  EXPECT_EQ(gameStatus, (std::vector<std::string>{"StartGame"}));
  // The re-check is one question to the member gateway: does the stored session still live.
  const auto calls = house->members().calls();
  // Counted against the number before the return, so a repeated question or a full new login would
  // show here.
  ASSERT_EQ(calls.size(), callsBefore + 1);
  EXPECT_EQ(calls.back().gateway, house::GatewayKind::Member);
  EXPECT_EQ(calls.back().method, "Member.loginCheck");
  ASSERT_EQ(calls.back().args.size(), 1u);
  EXPECT_EQ(calls.back().args[0].toText(), Kel::getSID());

  // A session the server no longer knows.
  house->accounts().logout(Kel::getSID());
  platform::device::Lifecycle::instance().requestLaunch(platform::device::LaunchEvent::STANDARD);
  ASSERT_TRUE(drive([&] { return state() != "s_gameReturnApp"; }));
  EXPECT_EQ(state(), "s_loginView");
  EXPECT_EQ(alertText(), Kel::getDictID("USER_NOT_LOGIN"));
}

TEST_F(LoginE2E, LeavingTheGameAfterARecheckStillEmptiesTheLoginData) {
  startShell();
  ASSERT_TRUE(ready());
  type("player1@vip", "pass1111");
  loginAndWait();
  ASSERT_EQ(state(), "s_game");
  // The step that matters here: the session passes through a re-check before the game is left.
  platform::device::Lifecycle::instance().requestLaunch(platform::device::LaunchEvent::STANDARD);
  ASSERT_TRUE(drive([&] { return state() != "s_gameReturnApp"; }));
  ASSERT_EQ(state(), "s_game");
  // Keeps the login data itself, so its fields can be read after the shell has gone back to the
  // view.
  const auto info = main().attempt()->getInfo();
  // Without a session id at this point the empty fields below would prove nothing.
  ASSERT_FALSE(info->sid.empty());
  framework::KelStatusEvent unload(framework::KelStatusEvent::UNLOAD_GAME);
  Kel::dispatchEvent(unload);
  EXPECT_EQ(state(), "s_loginView");
  EXPECT_EQ(info->sid, "");
  EXPECT_EQ(info->password, "");
  EXPECT_EQ(info->zorviUrl, "");
}

TEST_F(LoginE2E, LeavingWhileALoginRunsStopsItBeforeTheHallLogsIn) {
  startShell();
  ASSERT_TRUE(ready());
  type("player1@vip", "pass1111");
  view().enter();
  ASSERT_EQ(state(), "s_login");
  // Stops the login midway, at the domain check, when the hall has not been asked to log in yet.
  ASSERT_TRUE(drive([&] { return main().attempt()->stateName() == "s_checkDomain"; }));
  framework::KelStatusEvent unload(framework::KelStatusEvent::UNLOAD_GAME);
  Kel::dispatchEvent(unload);
  EXPECT_EQ(state(), "s_loginView");
  loop.advance(1000);
  // The condition is never true, so this lets the whole time pass and its result means nothing. A
  // step that outlived the stop would have sent its login by then.
  drive([] { return false; }, 12000);
  auto calls = hallCalls();
  // Other hall calls would be allowed; only the login may not appear.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "login"), 0) << ::testing::PrintToString(calls);
  EXPECT_EQ(Kel::getSID(), "") << "no session behind the login view";
  EXPECT_EQ(state(), "s_loginView");
  EXPECT_EQ(alertText(), "") << "a stopped attempt ends without an error";
}

TEST_F(LoginE2E, AccountAndPasswordAreTypedAsInADesktopForm) {
  startShell();
  ASSERT_TRUE(ready());
  auto& v = view();
  // Taken in the stage's coordinates, which is where the click is made; the click goes to the
  // middle of the field.
  const platform::display::Rectangle account = v.idInput->getBounds(stage.get());
  testsupport::click(*stage, account.x + account.width / 2, account.y + account.height / 2);
  EXPECT_TRUE(v.idInput->caretShown()) << "a caret where typing goes";
  stage->textInput("player9@vip");
  // Selects the whole text. Without the selection the next input would be added to the first and
  // give "player9@vipplayer1@vip".
  stage->keyDown(platform::display::Keyboard::A, 0, {.ctrl = true});
  stage->textInput("player1@vip");  // replaces what was selected
  stage->keyDown(platform::display::Keyboard::TAB);
  EXPECT_EQ(stage->focus(), v.pwdInput) << "Tab goes from the account to the password";
  stage->textInput("pass1111");
  EXPECT_EQ(v.id(), "player1@vip");
  EXPECT_EQ(v.pwd(), "pass1111");
  // The caret goes with the focus, so the field left behind shows none.
  EXPECT_FALSE(v.idInput->caretShown());
  // With Shift the same key goes back from the password to the account.
  stage->keyDown(platform::display::Keyboard::TAB, 0, {.shift = true});
  EXPECT_EQ(stage->focus(), v.idInput);
}

TEST_F(LoginE2E, TheLaunchPictureShowsAloneWhileTheStartUpLoads) {
  startShell();
  loop.advance(34);
  // Makes sure that the check of the prompt really falls into the loading time and not after it.
  ASSERT_FALSE(main().ui()) << "still loading";
  ASSERT_TRUE(main().panels());
  EXPECT_FALSE(main().panels()->loadingPrompt->visible());
  ASSERT_TRUE(ready());
}

TEST_F(LoginE2E, ALaunchLinkLogsInWithoutTheView) {
  auto handOff = house->accounts().handOff("player1", "vip");
  ASSERT_TRUE(handOff);
  // Set before the shell starts, so the link is already there at start-up and no launch event is
  // needed.
  platform::core::Settings::instance().set("open-url", "vipbac://login?auth=" + handOff->auth + "&u=" + handOff->u);
  testsupport::LogCapture log;
  startShell();
  ASSERT_TRUE(ready());
  // Either end stops the wait, so a failed hand-off is reported as a wrong state below and not as
  // a time-out.
  ASSERT_TRUE(drive([&] { return state() == "s_game" || state() == "s_loginView"; }));
  EXPECT_EQ(state(), "s_game");
  EXPECT_EQ(gameStatus, (std::vector<std::string>{"InitGame", "StartGame"}));
  EXPECT_FALSE(Kel::getSID().empty());
  // Neither the link's auth text nor the pass phrase may reach the log; both take part in the
  // hand-off.
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(handOff->auth), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(shell::LoginProcess::passPhrase()), std::string::npos) << line.text;
  }

  // A second link mid-game: the old session ends quietly, the new one logs in, no DISCONNECT.
  auto second = house->accounts().handOff("player1", "vip");
  ASSERT_TRUE(second);
  // Kept for comparison, to show that the second link brought a hall of its own and did not log in
  // over the old one.
  auto oldHall = Kel::hall();
  platform::device::Lifecycle::instance().requestLaunch(platform::device::LaunchEvent::OPEN_URL,
                                                        {"vipbac://login?auth=" + second->auth + "&u=" + second->u});
  EXPECT_EQ(state(), "s_web2App");
  ASSERT_TRUE(drive([&] { return state() != "s_web2App"; }));
  EXPECT_EQ(state(), "s_game");
  EXPECT_NE(Kel::hall(), oldHall);
  // The old hall goes away while the shell is in s_web2App. Taken for a lost connection, that
  // would have left the DISCONNECT alert here.
  EXPECT_EQ(alertText(), "");
}

TEST_F(LoginE2E, ABadLaunchLinkReturnsToTheViewSilently) {
  platform::core::Settings::instance().set("open-url", "vipbac://login?auth=bogus");
  startShell();
  ASSERT_TRUE(ready());
  // The hand-off state has to be seen first. Waiting only for the login view would also pass if
  // the link had been ignored.
  ASSERT_TRUE(drive([&] { return state() == "s_web2App"; }, 1000));
  ASSERT_TRUE(drive([&] { return state() == "s_loginView"; }));
  EXPECT_EQ(alertText(), "");
}

TEST_F(LoginE2E, HandOffAndRecheckFailuresEndOnceWithTheirIds) {
  using Set = std::set<std::string>;
  struct Case {
    const char* name;
    std::function<void(house::House&)> arrange;
    bool badAuth;
    const char* errCode;
  };
  // With fault true the question gets no answer; with false it is answered by a refusal. The two
  // end with different ids for Member.decrypt.
  auto member = [](std::string method, bool fault) {
    return [method, fault](house::House& h) {
      house::Faults f;
      (fault ? f.fault : f.eventFalse) = Set{method};
      h.setFaults(f);
    };
  };
  const std::vector<Case> cases = {
      {"activation refused", nullptr, true, "AUTH_ERROR"},
      {"activation without a hall", [](house::House& h) {
         house::Faults f;
         f.noDomains = Set{"Member.MobileActivate"};
         h.setFaults(f);
       },
       false, "CODE_10002005"},
      {"no activation answer", member("Member.MobileActivate", true), false, "CODE_10002004"},
      {"no decryption answer", member("Member.decrypt", true), false, "CODE_10002003"},
      {"decryption refused", member("Member.decrypt", false), false, "LOGIN_FAILED"},
      {"no session login answer", [](house::House& h) { h.halls().faults.drop.insert("loginBySid"); }, false,
       "CODE_10002008"},
  };
  startShell();
  ASSERT_TRUE(ready());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    house->setFaults({});
    house->halls().faults = {};
    // Each row gets its own hand-off, made after the faults are reset and before the row's own are
    // set.
    auto link = house->accounts().handOff("player1", "vip");
    ASSERT_TRUE(link);
    if (c.arrange) c.arrange(*house);
    platform::device::Lifecycle::instance().requestLaunch(
        platform::device::LaunchEvent::OPEN_URL,
        {"vipbac://login?auth=" + (c.badAuth ? std::string("bogus") : link->auth) + "&u=" + link->u});
    // The attempt exists as soon as the request returns, so the subscription below comes before
    // its outcome.
    ASSERT_EQ(state(), "s_web2App");
    outcomes.clear();
    subs.push_back(main().attempt()->subscribe(shell::LoginProcessEvent::LoginError, [this](platform::core::Event& e) {
      outcomes.push_back(e.as<shell::LoginProcessEvent>()->errCode);
    }));
    ASSERT_TRUE(drive([&] { return state() != "s_web2App"; }));
    // Gives late answers their time, so a second outcome would show in the comparison.
    loop.advance(12000);
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.errCode}));
    EXPECT_EQ(state(), "s_loginView");
    EXPECT_EQ(alertText(), "") << "a failed hand-off returns silently";
  }

  // The session re-check: no answer, then no table push.
  house->setFaults({});
  house->halls().faults = {};
  for (const char* errCode : {"TIMEOUT", "DISCONNECT"}) {
    SCOPED_TRACE(errCode);
    house->setFaults({});
    // Set before the login: the account still reaches the game, but the re-check later waits for a
    // table push that does not come.
    house->halls().tablePushMs = 0;
    type("player1@vip", "pass1111");
    loginAndWait();
    ASSERT_EQ(state(), "s_game");
    // Set only after the login, so that just the re-check is affected. In this round it ends at
    // its unanswered question; in the other the question is answered and the missing push ends it
    // with DISCONNECT.
    if (std::string(errCode) == "TIMEOUT") member("Member.loginCheck", true)(*house);
    platform::device::Lifecycle::instance().requestLaunch(platform::device::LaunchEvent::STANDARD);
    outcomes.clear();
    subs.push_back(main().attempt()->subscribe(shell::LoginProcessEvent::LoginError, [this](platform::core::Event& e) {
      outcomes.push_back(e.as<shell::LoginProcessEvent>()->errCode);
    }));
    ASSERT_TRUE(drive([&] { return state() != "s_gameReturnApp"; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{errCode}));
    // Unlike a failed hand-off, a failed re-check tells the player why the game was left.
    EXPECT_EQ(alertText(), Kel::getDictID(errCode));
    EXPECT_EQ(main().attempt()->getInfo()->sid, "") << "the attempt fields are cleared";
    closeAlertByPress();
  }
}

TEST_F(LoginE2E, TheWayBackToTheWebSiteOpensTheMemberLoginWithTheEncryptedSession) {
  using Set = std::set<std::string>;
  testsupport::LogCapture log;
  startShell();
  ASSERT_TRUE(ready());
  type("player1@vip", "pass1111");
  loginAndWait();
  ASSERT_EQ(state(), "s_game");
  // Read while the session is live, to search the opened address and the log for it later.
  const std::string sid = Kel::getSID();
  std::vector<std::string> pages;
  // The page request is caught on the bus, so the test sees the address that would be opened.
  auto sub = Kel::bus().subscribe(framework::KelStatusEvent::NAVIGATE_TO, [&](platform::core::Event& e) {
    pages.push_back(e.as<framework::KelStatusEvent>()->url());
  });
  struct Case {
    const char* name;
    Set eventFalse, fault;
    bool opens;
    const char* alert;
  };
  const std::vector<Case> cases = {
      {"answered", {}, {}, true, ""},
      {"refused", Set{"Member.encrypt"}, {}, false, ""},
      {"no answer", {}, Set{"Member.encrypt"}, false, "CODE_10002002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    house::Faults f;
    f.eventFalse = c.eventFalse;
    f.fault = c.fault;
    house->setFaults(f);
    pages.clear();
    main().returnWeb();
    // A refused encryption brings neither a page nor an alert, so for that row the wait runs out;
    // its result is therefore not checked.
    drive([&] { return !pages.empty() || !alertText().empty(); }, 12000);
    loop.advance(12000);
    if (c.opens) {
      ASSERT_EQ(pages.size(), 1u);
      // With an empty domain the prefix would be just the page's path, and the comparison below
      // would say little.
      ASSERT_FALSE(Kel::getDomainRdA().empty());
      const std::string prefix = Kel::getDomainRdA() + shell::ReturnWeb::LOGIN_PAGE;
      EXPECT_EQ(pages[0].rfind(prefix, 0), 0u) << pages[0];
      // Something has to follow the prefix, namely the encrypted session; the next check makes
      // sure it is not the plain one.
      EXPECT_GT(pages[0].size(), prefix.size());
      EXPECT_EQ(pages[0].find(sid), std::string::npos) << "only the encrypted session leaves";
    } else {
      EXPECT_TRUE(pages.empty());
    }
    // An empty alert text in the row means that no alert may be shown.
    EXPECT_EQ(alertText(), *c.alert ? Kel::getDictID(c.alert) : "");
    if (*c.alert) closeAlertByPress();
  }
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(shell::LoginProcess::passPhrase()), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(sid), std::string::npos) << line.text;
  }
}

TEST_F(LoginE2E, TheTestAndDevelopmentSitesGoStraightToTheLobbyLogin) {
  const std::string site = "http://www.vipbac.example/";
  auto& settings = platform::core::Settings::instance();
  settings.set("test-site", site);
  settings.set("dev-site", site);
  startShell();
  ASSERT_TRUE(ready());
  // The shell's own start-up discovery probes every built-in domain, and the answers after the
  // first may still be on their way: they all arrive before the attempts below are counted.
  ASSERT_TRUE(drive([&] { return state() == "s_loginView"; })) << state();
  // No real count is -1, so the first turn always notes the number and starts the quiet time.
  int seen = -1;
  std::int64_t since = loop.now();
  ASSERT_TRUE(drive([&] {
    const int n = house->requests("/app/flash/zub/game/outlet/ck.json");
    // Every new probe starts the quiet time again; the wait ends only when the count has stood
    // still for 3000 on the loop's clock.
    if (n != seen) seen = n, since = loop.now();
    return loop.now() - since >= 3000;
  }));
  auto vip = house->accounts().hallByCode("vip");
  ASSERT_TRUE(vip);
  for (const bool test : {true, false}) {
    SCOPED_TRACE(test ? "test site" : "development site");
    const auto probes = house->requests("/app/flash/zub/game/outlet/ck.json");
    // Emptied so that the domain found at the end can only come from this attempt and not from the
    // start-up or the round before.
    Kel::setDomain("");
    // Built directly with login data of its own, beside the shell's own attempt, so no login view
    // takes part.
    shell::LoginProcess attempt(main(), std::make_shared<shell::LoginInfo>());
    outcomes.clear();
    subs.push_back(attempt.subscribe(shell::LoginProcessEvent::LoginSuccess,
                                     [this](platform::core::Event&) { outcomes.push_back("success"); }));
    subs.push_back(attempt.subscribe(shell::LoginProcessEvent::LoginError, [this](platform::core::Event& e) {
      outcomes.push_back(e.as<shell::LoginProcessEvent>()->errCode);
    }));
    if (test) attempt.loginToTestSite("player1", "pass1111", vip->hallId);
    else attempt.loginToDevSite("player1", "pass1111", vip->hallId);
    // The first state is already the hall connection; the version and domain steps of a typed
    // login are left out.
    EXPECT_EQ(attempt.stateName(), "s_connectFMS");
    ASSERT_TRUE(drive([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"success"}));
    EXPECT_EQ(Kel::getDomain(), site);
    // Compared with the count taken at the start of the round, which is reliable only because the
    // start-up probes have ended.
    EXPECT_EQ(house->requests("/app/flash/zub/game/outlet/ck.json"), probes) << "no domain probe";
    // Dropped while the attempt still exists, and before the next round subscribes to its own.
    subs.clear();
  }
}

// Counts the layout fits and passes each one on to the base class, so the shell is still laid out
// as usual.
class CountingConfig : public shell::MainConfig {
 public:
  void onSetLayout() override {
    ++fits;
    MainConfig::onSetLayout();
  }
  int fits = 0;
};

TEST_F(LoginE2E, OnceReadyOnlyTheFramePacerFitsTheLayout) {
  // The shell is built by hand here instead of by startShell, because the test needs its own
  // config inside it.
  auto config = std::make_shared<CountingConfig>();
  auto shellMain = std::make_shared<shell::Main>(config);
  stage->addChild(shellMain);
  ASSERT_TRUE(drive([&] { return shellMain->ui() != nullptr; }));
  // Start-up may fit the layout any number of times, so only the change from here on counts.
  const int fits = config->fits;
  // Several resizes in a row, with the loop standing still between them: none may cause a fit by
  // itself.
  for (int i = 0; i < 3; ++i) {
    platform::display::Event resize(platform::display::Event::RESIZE);
    stage->dispatchEvent(resize);
  }
  EXPECT_EQ(config->fits, fits) << "a resize waits for the pacer";
  loop.advance(200);
  // Once time moves, the pacer does the fit. The check asks for at least one more and not for an
  // exact number.
  EXPECT_GT(config->fits, fits);
}

class DownE2E : public ShellFixture {
 protected:
  void SetUp() override {
    // Set before the base class's SetUp runs, so that it is already in force while the fixture is
    // prepared.
    mapHouse = false;
    ShellFixture::SetUp();
    // The operator's web servers do not answer: every built-in domain goes to a closed port.
    for (const char* host : {"www.vipbac.example"}) {
      platform::core::Settings::instance().add("connect-to", std::string(host) + "=127.0.0.1:9");
    }
  }
};

TEST_F(DownE2E, TheNetworkErrorAlertStaysOverTheLoginView) {
  startShell();
  // Waits for the user interface itself, with a longer limit than elsewhere, because each attempt
  // to reach a domain has to fail first.
  ASSERT_TRUE(drive([&] { return entry->main()->ui() != nullptr; }, 40000));
  EXPECT_TRUE(Kel::networkError());
  EXPECT_EQ(state(), "s_loginView");
  // Some time goes by so that anything the login view does on opening would have covered or closed
  // the alert by now.
  loop.advance(1000);
  EXPECT_EQ(alertText(), framework::KelSuperClass::NETWORK_ERROR_TEXT);
}

}  // namespace
}  // namespace shelltest
