/*
 * Checks the texts and buttons of the info strip, the user sheet and the bet limit sheet. Each
 * test creates a sheet, feeds it through its update calls or a limit source, and reads the fields
 * back by name with textOf. Button tests put the sheet on the stage, attach a CommandLog and then
 * tap, so the log holds just the events those taps raise. Small art clips written in the tests
 * control which fields a sheet finds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "game/BacVipLimiter.h"
#include "table/panels/info/DealerUserInfoPanel.h"
#include "table/panels/limit/BacLimitPanel.h"
#include "tests/table/TableFixture.h"

namespace table {
namespace {

using tabletest::CommandLog;

class InfoSheets : public tabletest::TableFixture {};

TEST_F(InfoSheets, StripShowsRoleTextsAndItsResetKeepsTheTotal) {
  auto strip = DealerInfoApp::create();
  struct Case {
    const char* role;
    // The last two roles must give an empty text; "host" shows that the match is case-sensitive.
    const char* text;
  } cases[] = {{"Host", "MONOPOLY"}, {"Master", "MASTER"}, {"Seat", "SEAT"}, {"Observer", "OBSERVER"}, {"", ""}, {"host", ""}};
  for (const Case& c : cases) {
    // Puts SEAT in the field first, so a role with no text has to clear it. Without this step, the
    // "host" case would pass even if the call did nothing, as the field is already empty by then.
    strip->setTableStatus("Seat");
    strip->setTableStatus(c.role);
    EXPECT_EQ(strip->textOf("vipTableStatus"), c.text) << c.role;
  }
  strip->updateRoundNO("12-34 567");
  strip->updateTableNO("VIP - 8");
  strip->updateCredit("$ 10.00");
  EXPECT_EQ(strip->textOf("roundNO"), "12-34 567");
  strip->reset();
  for (const char* f : {"roundNO", "tableNO", "credit"}) EXPECT_EQ(strip->textOf(f), "") << f;
}

// The base sheet over an art clip that has all six fields, each with a leftover text.
class FullSheet : public DealerUserInfoPanel {
 public:
  explicit FullSheet(std::shared_ptr<platform::display::MovieClip> art) : art_(std::move(art)) {}

 protected:
  // A virtual call from the base's constructor would not reach this override, and art_ would not
  // be set yet. That is why the test calls build() once the object exists.
  void initUI() override { setInfo(art_); }

 private:
  std::shared_ptr<platform::display::MovieClip> art_;
};

TEST_F(InfoSheets, BaseResetEmptiesTheTextsButTheTotalReadsZero) {
  platform::art::ArtLibrary lib;
  ASSERT_TRUE(lib.loadString(R"(<art><symbol name="Sheet">
      <text name="dealerName">d</text><text name="tableNO">t</text><text name="roundNO">r</text>
      <text name="userName">u</text><text name="credit">c</text><text name="totalBet">b</text>
    </symbol></art>)").ok());
  auto sheet = std::make_shared<FullSheet>(lib.create("Sheet"));
  sheet->build();
  // No reset() has been called yet, so build() itself must have removed the leftover letters.
  for (const char* f : {"dealerName", "tableNO", "roundNO", "userName", "credit"}) EXPECT_EQ(sheet->textOf(f), "") << f;
  EXPECT_EQ(sheet->textOf("totalBet"), "0");
  sheet->updateDealerName("Lily");
  sheet->setUserName("anna");
  EXPECT_EQ(sheet->textOf("dealerName"), "Lily");
  EXPECT_EQ(sheet->textOf("userName"), "anna");
  // This time the reset has to clear values set after the build, not the art's own texts.
  sheet->reset();
  EXPECT_EQ(sheet->textOf("userName"), "");
  EXPECT_EQ(sheet->textOf("totalBet"), "0");
}

TEST_F(InfoSheets, UserSheetStartsAtZeroAndItsTabsRaiseTheirEvents) {
  auto sheet = UserInfoApp::create();
  stage->addChild(sheet);
  EXPECT_EQ(sheet->textOf("totalBet"), "0");
  EXPECT_EQ(sheet->textOf("credit"), "");
  EXPECT_EQ(sheet->textOf("totalBetTxt"), "TOTAL_BET_AMOUNT");
  sheet->setUserName("anna");
  sheet->updateCredit("$ 1,000.50");
  sheet->updateTotalBet("$ 20.00");
  // The name field sits inside the account button, so it is read through that child.
  EXPECT_EQ(sheet->accountBtn()->getChildByNameAs<platform::display::TextField>("userName")->text(), "anna");
  EXPECT_EQ(sheet->textOf("credit"), "$ 1,000.50");

  CommandLog log(*sheet, {framework::VideoGameEvent::USERINFO_PANEL, framework::VideoGameEvent::BET_LIMIT_INFO});
  tap(*sheet->accountBtn(), 75, 22);
  tap(*sheet->limitBtn(), 75, 22);
  // Comparing the whole list also fixes the order and one event per tap. The two entries are the
  // events' type strings, and the second is spelled unlike its constant.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"USERINFO_PANEL", "betLimitInfo"}));
}

TEST_F(InfoSheets, LimitSheetTextsForMissingUnboundedAndPlainLimits) {
  auto sheet = BacLimitPanelApp::create(platform::art::ArtLibrary::shared().create("LimitMc"));
  for (const char* f : {"roundBetMax", "roundBetMin", "maxPair", "maxTie", "perfectPairMax"})
    EXPECT_EQ(sheet->textOf(f), "- - -") << f;
  EXPECT_EQ(sheet->textOf("roundBetMaxTxt"), "BAC_MAX");

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Some keys differ from the field they fill: pairMax goes to maxPair, tieMax to maxTie and
  // hightlowMax to hightlow. The largest double and infinity both mean no limit, while NaN means a
  // missing one.
  std::map<std::string, double> limits{{"roundBetMax", std::numeric_limits<double>::max()},
                                       {"roundBetMin", 10},
                                       {"pairMax", 0.5},
                                       {"tieMax", nan},
                                       {"hightlowMax", 5000},
                                       {"eitherPairMax", std::numeric_limits<double>::infinity()}};
  // The count check matters: limits[key] alone would insert 0 for an absent key, and the sheet
  // would be given a limit of zero instead of NaN.
  sheet->setData([&](const std::string& key) { return limits.count(key) ? limits[key] : nan; });
  EXPECT_EQ(sheet->textOf("roundBetMax"), "NO_LIMIT");
  EXPECT_EQ(sheet->textOf("roundBetMin"), "10");
  EXPECT_EQ(sheet->textOf("maxPair"), "0.5");
  EXPECT_EQ(sheet->textOf("maxTie"), "- - -");
  EXPECT_EQ(sheet->textOf("hightlow"), "5000");
  EXPECT_EQ(sheet->textOf("eitherPairMax"), "NO_LIMIT");
  // This key is absent from the map, so it takes the lookup's NaN path and ends with the same
  // dashes as the stored NaN of tieMax.
  EXPECT_EQ(sheet->textOf("perfectPairMax"), "- - -");
}

TEST_F(InfoSheets, LimitSheetReadsTheTablesLimitHolder) {
  auto sheet = BacLimitPanelApp::create(platform::art::ArtLibrary::shared().create("LimitMc"));
  auto limiter = std::make_shared<game::BacVipLimiter>();
  // The record's max, min and pair end up in roundBetMax, roundBetMin and maxPair. A string, a
  // whole number and a fraction are mixed to show that each is displayed as given.
  limiter->setUserInfo(platform::core::Value::object(
      {{"max", platform::core::Value("20000")}, {"min", platform::core::Value(10)}, {"pair", platform::core::Value(2500.5)}}));
  sheet->setData(limiter);
  EXPECT_EQ(sheet->textOf("roundBetMax"), "20000");
  EXPECT_EQ(sheet->textOf("roundBetMin"), "10");
  EXPECT_EQ(sheet->textOf("maxPair"), "2500.5");
  EXPECT_EQ(sheet->textOf("maxTie"), "- - -") << "a limit the record lacks";
  // The typed empty pointer selects the overload that takes a holder, not the one that takes a
  // lookup function.
  sheet->setData(std::shared_ptr<game::LimiterFace>());
  EXPECT_EQ(sheet->textOf("roundBetMax"), "20000") << "no holder changes nothing";
}

TEST_F(InfoSheets, LimitSheetWithoutOptionalFieldsAndItsCloseButton) {
  platform::art::ArtLibrary lib;
  ASSERT_TRUE(lib.loadString(R"(<art><symbol name="LimitMc">
      <text name="roundBetMax"/><text name="roundBetMin"/><text name="maxPair"/><text name="maxTie"/>
      <sprite name="accountBtn"><rect width="50" height="20" fill="#000"/><text name="userName"/></sprite>
      <sprite name="limitBtn" x="60"><rect width="50" height="20" fill="#000"/></sprite>
      <sprite name="closePanelBtn" x="120"><rect width="20" height="20" fill="#F00"/></sprite>
    </symbol></art>)").ok());
  auto sheet = BacLimitPanelApp::create(lib.create("LimitMc"));
  stage->addChild(sheet);
  // Answers 100 for any key, including limits such as perfectPairMax that have no field in this
  // art; the sheet must pass over those and still fill maxTie.
  sheet->setData([](const std::string&) { return 100.0; });
  EXPECT_EQ(sheet->textOf("maxTie"), "100");

  sheet->changeShowStatus();
  ASSERT_TRUE(sheet->limitUI()->visible());
  CommandLog log(*sheet, {framework::VideoGameEvent::BET_LIMIT_INFO});
  tap(*sheet->limitBtn(), 10, 10);
  tap(*sheet->limitBtn(), 10, 10);
  EXPECT_EQ(log.lines.size(), 2u);

  // The close button puts the sheet away whole: shown again, its content is there.
  tap(*sheet, 125, 5);
  // The tap at 125, 5 falls on closePanelBtn, which covers x 120 to 140 and y 0 to 20.
  EXPECT_FALSE(sheet->visible());
  sheet->setVisible(true);
  EXPECT_TRUE(sheet->limitUI()->visible());
}

}  // namespace
}  // namespace table
