/*
 * Tests the view model between the game model and the screen in both directions. Events raised on
 * the fake model come out as hook names in vm->hooks, as alerts, or as events for the host.
 * Commands go the other way through handleLiveEvent, handleCommand and handleBottom and end up in
 * model->calls. The role is looked up in the model when an event or command is handled, so a test
 * can change it between cases without registering again. The logs keep growing, which is why loops
 * clear them before each case.
 */
#include <gtest/gtest.h>

#include "tests/support/EventRecorder.h"
#include "tests/table/FakeVIPModel.h"
#include "tests/table/TableFixture.h"
#include "tests/table/host/RecordingController.h"

namespace table {
namespace {

using game::LiveGameEvent;
using platform::core::Value;
using tabletest::FakeVIPModel;
using tabletest::RecordingController;

class ViewModelBase : public tabletest::TableFixture {
 protected:
  // Registration happens here, so a test body starts with the view model already listening to the
  // model.
  void SetUp() override {
    TableFixture::SetUp();
    vm->setGameMode(model);
  }
  // An absent role and an empty one are different inputs: the idle rules below treat them
  // differently.
  void role(std::optional<std::string> r) { model->role_.userEnterType = std::move(r); }
  static framework::VideoGameEvent cmd(const char* type, Value data = {}) { return framework::VideoGameEvent(type, std::move(data)); }

  std::shared_ptr<FakeVIPModel> model = std::make_shared<FakeVIPModel>();
  std::shared_ptr<RecordingController> vm = std::make_shared<RecordingController>();
};

TEST_F(ViewModelBase, ModelEventsReachTheirHooksUntilTeardown) {
  // A null hook marks an event that must run none. The whole hook list is compared, so a second
  // hook or a doubled one fails as well.
  const std::pair<const char*, const char*> routes[] = {
      {LiveGameEvent::BET_LIMIT, "onBetLimit"},       {LiveGameEvent::STATUS_CHANGED, "onStatusChanged"},
      {LiveGameEvent::ROUND_INFO, "onRoundInfo"},     {LiveGameEvent::USER_INFO, "onUserInfo"},
      {LiveGameEvent::BET_INFO, "onBetInfo"},         {LiveGameEvent::BET_INFO_COMMITTED, "onBetInfoCommitted"},
      {LiveGameEvent::VIDEO_IP, "onVideoIP"},         {LiveGameEvent::FINAL_BET, "onFinalBet"},
      {LiveGameEvent::ON_SETCHIP, "onSetChip"},       {LiveGameEvent::MARQUEE, "onMarquee"},
      {LiveGameEvent::ON_CHK, nullptr},
  };
  vm->setGameMode(model);  // a second registration does not double the hooks
  for (const auto& [type, hook] : routes) {
    vm->hooks.clear();
    model->raise(type);
    const std::vector<std::string> expected = hook ? std::vector<std::string>{hook} : std::vector<std::string>{};
    EXPECT_EQ(vm->hooks, expected) << type;
  }

  // The net status event carries no text here; the view model reads it from the model. A closed
  // connection runs no hook, while a successful one creates the costume first and then configures
  // its listeners.
  model->status_ = "NetConnection.Connect.Closed";
  vm->hooks.clear();
  model->raise(LiveGameEvent::NET_STATUS);
  EXPECT_TRUE(vm->hooks.empty());
  model->status_ = "NetConnection.Connect.Success";
  model->raise(LiveGameEvent::NET_STATUS);
  EXPECT_EQ(vm->hooks, (std::vector<std::string>{"createCostume", "configureCostumeListener"}));

  // Both teardowns are passed on to the model, hence the count of 2. The event raised afterwards
  // must find no listener left.
  vm->removeHandle();
  vm->removeHandle();
  EXPECT_EQ(model->count("removeHandle"), 2u);
  vm->hooks.clear();
  model->raise(LiveGameEvent::ROUND_INFO);
  EXPECT_TRUE(vm->hooks.empty());
}

// Master and host are never warned or closed for idling. A player whose role is absent is treated
// like a seat, but an empty role unloads the whole game instead of closing the table.
TEST_F(ViewModelBase, IdleRulesByRole) {
  struct Case {
    std::optional<std::string> role;
    const char* idleAlerts;  // alerts after IDLE3 and IDLE5
    bool closes;             // qdcloseGame on IDLE_PAUSE
    bool unloads;            // the whole game unloads
  } cases[] = {
      {"Observer", "IDLE_3,IDLE_5", true, false}, {"Seat", "IDLE_3,IDLE_5", true, false},
      {"Master", "", false, false},               {"Host", "", false, false},
      {std::nullopt, "IDLE_3,IDLE_5", true, false}, {"", "IDLE_3,IDLE_5", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role.value_or("<absent>"));
    // Alerts of the case before would otherwise be joined into this case's string.
    panels->calls.clear();
    role(c.role);
    // Recorders made anew for each case start counting from zero, so the expected counts are 0 or
    // 1 whatever ran earlier.
    testsupport::EventRecorder host(*vm, {BacViewModel::QD_CLOSE_GAME});
    testsupport::EventRecorder bus(framework::Kel::bus(), {framework::KelStatusEvent::UNLOAD_GAME});
    model->raise(LiveGameEvent::IDLE3);
    model->raise(LiveGameEvent::IDLE5);
    model->raise(LiveGameEvent::IDLE_PAUSE);
    // Joined after all three idle events, so the comparison also shows that the pause itself adds
    // no alert.
    std::string shown;
    for (const auto& a : alerts()) shown += (shown.empty() ? "" : ",") + a;
    EXPECT_EQ(shown, c.idleAlerts);
    EXPECT_EQ(host.count(BacViewModel::QD_CLOSE_GAME), c.closes ? 1u : 0u);
    EXPECT_EQ(bus.count(framework::KelStatusEvent::UNLOAD_GAME), c.unloads ? 1u : 0u);
  }
}

// The status flag in the event picks the text: true gives the "WAIT" alert, false the "MAX" one.
// The fly deal report has no such flag and one fixed text.
TEST_F(ViewModelBase, MasterCommandReportsAndServerTexts) {
  LiveGameEvent sent(LiveGameEvent::ON_CHG_DEALER), refused(LiveGameEvent::ON_CHG_ROADMAP);
  sent.data = Value::object({{"status", Value(true)}});
  refused.data = Value::object({{"status", Value(false)}});
  vm->onChgDealerMax(sent);
  vm->onChgDealerMax(refused);
  vm->onChgRoadMax(sent);
  vm->onChgRoadMax(refused);
  vm->onFlyDealMax();
  EXPECT_EQ(alerts(), (std::vector<std::string>{"WAIT_CHANGE_DEALER", "MAX_CHANGE_DEALER", "WAIT_CHANGE_ROAD",
                                                "MAX_CHANGE_ROAD", "FLY_DEAL_MAX_THREE"}));

  // Server texts are either shown as they are, translated to another message id, or dropped when
  // unknown. Of these, "zubmanleave" alone also raises MASTER_LEAVE, the event on which the host
  // starts its delayed unload.
  struct Case {
    const char* text;
    const char* alert;
    bool masterLeft;
  } cases[] = {{"Fly_Poker_MAX_Three", "Fly_Poker_MAX_Three", false},
               {"betMaxTime", "BET_MAX_TIME", false},
               {"zubmanleave", "MASTER_LEAVE", true},
               {"somethingElse", nullptr, false}};
  for (const Case& c : cases) {
    panels->calls.clear();
    testsupport::EventRecorder host(*vm, {BacViewModel::MASTER_LEAVE});
    model->errorMsg_ = c.text;
    vm->onErrMsg();
    const std::vector<std::string> expected = c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{};
    EXPECT_EQ(alerts(), expected) << c.text;
    EXPECT_EQ(host.count(BacViewModel::MASTER_LEAVE), c.masterLeft ? 1u : 0u) << c.text;
  }
}

// The area is chosen once, before any chip, and survives the refused attempt: the later onAddBet
// sends area 1 with chip 100 without another betType. A chip value of 0 takes the selection back.
TEST_F(ViewModelBase, ABetNeedsAChipFirst) {
  vm->betType(1);
  vm->onAddBet();
  EXPECT_EQ(alerts(), std::vector<std::string>{"PLEASE_SELECT_CHIP"});
  EXPECT_EQ(model->count("addBet"), 0u);

  auto chip = cmd(framework::VideoGameEvent::CHIP_VALUE, Value::object({{"chipValue", Value(100)}}));
  vm->handleLiveEvent(chip);
  vm->onAddBet();
  EXPECT_EQ(model->calls.back(), "addBet|1|100");
  auto none = cmd(framework::VideoGameEvent::CHIP_VALUE, Value::object({{"chipValue", Value(0)}}));
  vm->handleLiveEvent(none);
  EXPECT_EQ(vm->chipValue(), 0);
}

// Each command is offered to all three routers and the full call list is compared. A command that
// two of them handled would show up twice, and one that none handled would leave the list empty.
TEST_F(ViewModelBase, RoutersMapCommandsToTheModel) {
  role("Seat");
  struct Case {
    const char* type;
    Value data;
    const char* call;  // nullptr: nothing reaches the model
  } cases[] = {
      {framework::VideoGameEvent::ON_SETING_CHIP, Value::object({{"chipValue", Value("5,100,1000")}}), "setChip|5,100,1000"},
      {framework::VideoGameEvent::ON_OPEN_POKER, Value::object({{"pokershow", Value::array({Value("Y"), Value("N")})}}),
       "sendPokerShow|Y,N"},
      {framework::VideoGameEvent::SEND_MIPOKER_INFO, Value::object({{"pokerName", "miPoker2"}, {"moveX", 30}}),
       "sendMipokerInfo|miPoker2"},
      {framework::VideoGameEvent::COMMIT, {}, "commitBet"},
      {framework::VideoGameEvent::CANCEL, {}, "cancelBet"},
      {framework::VideoGameEvent::REBET, {}, "rebet"},
      {framework::VideoGameEvent::UNDO, {}, "undoBet"},
      {framework::VideoGameEvent::EXIT, {}, "exit"},
      {framework::VideoGameEvent::PREFERENCE, {}, "preference"},
      {framework::VideoGameEvent::MESSAGE_HISTORY, {}, "messageHistory"},
      {framework::VideoGameEvent::HELP, {}, "help"},
      {framework::VideoGameEvent::BET_HISTORY, {}, "betHistory"},
      {framework::VideoGameEvent::STOP_BGM, {}, "stopBgm"},
      {framework::VideoGameEvent::HD_ON, {}, nullptr},
      {framework::VideoGameEvent::SELECT_TABLE, {}, nullptr},
  };
  for (const Case& c : cases) {
    model->calls.clear();
    auto e = cmd(c.type, c.data);
    vm->handleLiveEvent(e);
    vm->handleCommand(e);
    vm->handleBottom(e);
    const std::vector<std::string> expected = c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
    EXPECT_EQ(model->calls, expected) << c.type;
  }
}

// The four commands are compared in the order sent, under the names the model uses: CHANGE_ROADBOX
// arrives as changeshuffle and VIP_DEAL as goDeal. Absent and empty roles are refused like a seat.
TEST_F(ViewModelBase, MasterCommandsReachTheModelOnlyForMasterAndHost) {
  struct Case {
    std::optional<std::string> role;
    bool sent;
  } cases[] = {{"Master", true}, {"Host", true}, {"Seat", false}, {"Observer", false}, {std::nullopt, false}, {"", false}};
  for (const Case& c : cases) {
    role(c.role);
    model->calls.clear();
    for (const char* t : {framework::VideoGameEvent::CHANGE_DEALER, framework::VideoGameEvent::CHANGE_ROADBOX, framework::VideoGameEvent::FLY_DEAL,
                          framework::VideoGameEvent::VIP_DEAL}) {
      auto e = cmd(t);
      vm->handleCommand(e);
    }
    const std::vector<std::string> all{"changeDealer", "changeshuffle", "flyDeal", "goDeal"};
    EXPECT_EQ(model->calls, c.sent ? all : std::vector<std::string>{}) << c.role.value_or("<absent>");
  }
}

// The chip list is the same in both replies, so the status alone decides. On "failed" the
// onSetChip hook must not run, since it is what would take over the new set.
TEST_F(ViewModelBase, ARefusedChipSetShowsTheFailureAndChangesNothing) {
  model->raise(LiveGameEvent::ON_SETCHIP, Value::object({{"chiplist", Value("10,100")}, {"status", Value("failed")}}));
  EXPECT_TRUE(vm->hooks.empty());
  EXPECT_EQ(alerts(), std::vector<std::string>{"SELECT_CHIP_FAILED"});
  model->raise(LiveGameEvent::ON_SETCHIP, Value::object({{"chiplist", Value("10,100")}, {"status", Value("ok")}}));
  EXPECT_EQ(vm->hooks, std::vector<std::string>{"onSetChip"});
}

// The host keeps one controller for several tables, so a flag left set at teardown would carry
// over to the next one.
TEST_F(ViewModelBase, TeardownClearsTheToolPanelFlag) {
  vm->setToolPanelSwitch(true);
  vm->removeHandle();
  EXPECT_FALSE(vm->tmpToolPanelSwitch());
}

}  // namespace
}  // namespace table
