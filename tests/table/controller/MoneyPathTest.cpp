// What the server booked is what the table shows: bets pressed on the screen against a game
// server in memory that answers late, out of turn or never; the win or loss of each round; the
// status messages; the chip set; a table whose connection goes silent or is lost.
#include <gtest/gtest.h>

#include <cstdlib>

#include "demo/Screen.h"
#include "framework/kel/Kel.h"
#include "game/VIPModel.h"
#include "platform/display/TextField.h"
#include "table/panels/bets/ChipStackPanel.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/result/BacMp3Player.h"
#include "tests/table/controller/ControllerFixture.h"

namespace table {
namespace {

using platform::core::Value;

class MoneyPathTest : public tabletest::ControllerFixture {
 protected:
  // A finger on the object of that instance name; false when it is not on show.
  bool press(const std::string& name) {
    frame();
    auto o = demo::findShown(*stage, name);
    return o && demo::tap(*stage, *o);
  }
  void placeBet(int area, int chip, int taps) {
    ASSERT_TRUE(press(std::to_string(chip)));
    for (int i = 0; i < taps; ++i) ASSERT_TRUE(press("area" + std::to_string(area)));
  }
  void round(const std::string& status, const std::string& serial, Value payoff, double credit = 5000) {
    update(Value::object({{"status", status}, {"roundSerial", serial}, {"roundNo", "1-3"}, {"countDown", 10},
                          {"miing", "0"}, {"result", "0"}, {"credit", credit}, {"payoff", payoff}}));
  }
  double committedOn(int area) { return ctrl().chipStacks()->stack(area)->commit(); }
  double pendingOn(int area) { return ctrl().chipStacks()->stack(area)->add(); }
  const game::LiveGame& session() { return *model->session(); }
};

TEST_F(MoneyPathTest, ABetAnsweredAfterBettingEndedIsShownAsBooked) {
  enter();
  round("betting", "R1", Value("."));
  placeBet(1, 100, 3);
  ASSERT_TRUE(press("commitBtn"));
  ASSERT_EQ(sentCount("bet"), 1u);

  // Dealing starts with the reply still out: the player is told it is not confirmed.
  round("dealing", "R1", Value("."));
  EXPECT_EQ(alertCount("BET_NOT_CONFIRMED"), 1u);
  EXPECT_EQ(ctrl().betTotal(), "0.00");

  // The server's yes comes now: stake, total and message as for a reply in time.
  server.message("onBet", Value::object({{"b1", 300}, {"bs", 1}}));
  round("dealing", "R1", Value("."), 4700);
  EXPECT_EQ(committedOn(1), 300);
  EXPECT_EQ(ctrl().betTotal(), "300.00");
  EXPECT_TRUE(said("TOTAL_BET 300.00"));
  EXPECT_EQ(session().lastCommittedBets()->getAmount(1), 300);
}

TEST_F(MoneyPathTest, AReplyHeldBackAcrossARoundAnswersNothing) {
  enter();
  round("betting", "R1", Value("."));
  placeBet(1, 100, 1);
  ASSERT_TRUE(press("commitBtn"));
  round("dealing", "R1", Value("."));
  round("waiting", "R1", Value("."));
  round("betting", "R2", Value("."));
  placeBet(2, 1000, 1);
  ASSERT_TRUE(press("commitBtn"));

  // Round 1's answer arrives: the table does not take it for round 2's bet.
  server.message("onBet", Value::object({{"b1", 100}, {"bs", 1}}));
  EXPECT_EQ(committedOn(2), 0);
  EXPECT_EQ(committedOn(1), 0);
  EXPECT_FALSE(ctrl().commandPanel()->isUnlocked());
  EXPECT_TRUE(session().betInFlight());
  server.message("onBet", Value::object({{"b2", 1000}, {"bs", 2}}));
  EXPECT_EQ(committedOn(2), 1000);
  EXPECT_EQ(ctrl().betTotal(), "1000.00");
}

TEST_F(MoneyPathTest, ChipsTappedWhileABetIsInFlightAreNotTaken) {
  enter();
  round("betting", "R1", Value("."));
  placeBet(1, 100, 2);
  ASSERT_TRUE(press("commitBtn"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(press("area1"));
  EXPECT_EQ(pendingOn(1), 200);
  EXPECT_GE(alertCount("BET_IN_FLIGHT"), 1u);

  server.message("onBet", Value::object({{"b1", 200}, {"bs", 1}}));
  EXPECT_EQ(committedOn(1), 200);
  EXPECT_EQ(session().lastCommittedBets()->total(), 200);  // the re-bet set holds only what was sent
  // Once answered, chips go down again.
  ASSERT_TRUE(press("area1"));
  EXPECT_EQ(pendingOn(1), 100);
}

TEST_F(MoneyPathTest, TheWinOrLossShowsOnlyInTheRoundItSettled) {
  enter();
  auto& line = *ctrl().messageLine();
  round("betting", "R1", Value("."));
  round("dealing", "R1", Value("."));
  round("waiting", "R1", Value(500), 5500);  // the settling update
  EXPECT_TRUE(line.win_word()->visible());

  // A server that keeps sending the payoff of round 1 in round 2: no notice comes back, neither
  // when the next bet is accepted (the credit changes) nor at dealing.
  round("betting", "R2", Value(500), 5500);
  placeBet(1, 100, 1);
  ASSERT_TRUE(press("commitBtn"));
  server.message("onBet", Value::object({{"b1", 100}, {"bs", 1}}));
  round("betting", "R2", Value(500), 5400);
  EXPECT_FALSE(line.win_word()->visible());
  EXPECT_TRUE(said("TOTAL_BET 100.00"));
  round("dealing", "R2", Value(500), 5400);
  EXPECT_FALSE(line.win_word()->visible());

  // Its own settlement shows, a loss of the same size as the last win included.
  round("waiting", "R2", Value(-100), 5400);
  EXPECT_TRUE(line.lose_word()->visible());
  // "." after the settling update keeps the notice of this round on show.
  round("waiting", "R2", Value("."), 5400);
  EXPECT_TRUE(line.lose_word()->visible());
}

TEST_F(MoneyPathTest, AnAmountTooWideForItsFieldIsShortenedNotClipped) {
  enter();
  round("betting", "R1", Value("."));
  round("waiting", "R1", Value(1.2345678901234e24), 1.2345678901234e24);
  frame();
  auto& f = *demo::findByName(*ctrl().messageLine()->win_word(), "money_txt");
  auto& field = static_cast<platform::display::TextField&>(f);
  const std::string text = field.text();
  EXPECT_LE(field.textWidth(), field.width()) << text;
  EXPECT_NE(text.find("e24"), std::string::npos) << text;
  // Read back, it is the amount won, not a number ten times smaller.
  EXPECT_NEAR(std::strtod(text.c_str(), nullptr), 1.2345678901234e24, 1e22) << text;
}

TEST_F(MoneyPathTest, EachStatusMessageShowsWhileItsStatusHolds) {
  enter();
  auto& line = *ctrl().messageLine();
  round("betting", "R1", Value("."));
  EXPECT_EQ(messages(), (std::vector<std::string>{"PLEASE_BET"}));
  round("dealing", "R1", Value("."));
  EXPECT_EQ(line.message_txt()->text(), "SHOW");
  loop.advance(1000);

  // The waiting phase: its message at once, and however often the phase is reported (the model
  // repeats it on every odd update) neither the message nor the result voices start again.
  round("waiting", "R1", Value("."));
  EXPECT_EQ(messages(), (std::vector<std::string>{"WAIT_FOR_NEW_GAME"}));
  loop.advance(1500);
  EXPECT_EQ(ctrl().voices().timecount(), 0);
  for (int i = 0; i < 4; ++i) round("waiting", "R1", Value("."));
  EXPECT_EQ(messages(), (std::vector<std::string>{"WAIT_FOR_NEW_GAME"}));
  EXPECT_EQ(ctrl().voices().timecount(), 0);
  loop.advance(1500);
  EXPECT_EQ(ctrl().voices().timecount(), 1);

  // Two seconds into waiting the next round starts: its message shows from its first moment.
  round("betting", "R2", Value("."));
  EXPECT_EQ(messages(), (std::vector<std::string>{"PLEASE_BET"}));
}

TEST_F(MoneyPathTest, EveryTableSessionCanSaveAChipSetAndBet) {
  enter("seat", "anna", "");
  ASSERT_TRUE(press("chipbtnS100"));
  ASSERT_TRUE(press("chipbtnS1000"));
  ASSERT_TRUE(press("saveChipBtn"));
  ASSERT_TRUE(press("saveChipBtn"));  // before the answer: not sent again
  EXPECT_EQ(sentCount("setChipValue"), 1u);
  server.message("onSetChip", Value::object({{"status", "ok"}, {"chipList", "100,1000"}}));
  EXPECT_EQ(ctrl().chipTray()->tmpChipStr(), "100,1000");

  // Another account at the next table picks the same set: it is sent, and the tray fills.
  host->gameStop();
  enter("seat", "bob", "");
  ASSERT_TRUE(press("chipbtnS100"));
  ASSERT_TRUE(press("chipbtnS1000"));
  ASSERT_TRUE(press("saveChipBtn"));
  EXPECT_EQ(sentCount("setChipValue"), 2u);
  server.message("onSetChip", Value::object({{"status", "ok"}, {"chipList", "100,1000"}}));
  EXPECT_TRUE(ctrl().chipTray()->visible());
  ASSERT_TRUE(press("exitBtn"));  // the setting panel closed, as a player leaves it
  round("betting", "R1", Value("."));
  placeBet(1, 100, 1);
  EXPECT_EQ(pendingOn(1), 100);
}

TEST_F(MoneyPathTest, ASilentConnectionClosesTheTableAndTheLobbySaysSo) {
  enter();
  loop.advance(14000);
  EXPECT_EQ(unloaded, 0);
  loop.advance(1000);
  EXPECT_EQ(unloaded, 1);
  EXPECT_EQ(alertCount("The connection to the table was lost."), 1u);
  loop.advance(30000);
  EXPECT_EQ(unloaded, 1);
}

TEST_F(MoneyPathTest, ALostConnectionWithABetOutSaysWhereItsFateShows) {
  enter();
  round("betting", "R1", Value("."));
  placeBet(1, 100, 1);
  ASSERT_TRUE(press("commitBtn"));
  server.status("NetConnection.Connect.Closed");
  EXPECT_EQ(unloaded, 1);
  EXPECT_EQ(alertCount("The connection to the table was lost. Your balance shows what became of your bet."), 1u);
  EXPECT_EQ(alerts().size(), 1u);
}

}  // namespace
}  // namespace table
