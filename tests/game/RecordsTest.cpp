/*
 * Checks how RoundInfo and UserInfo take in loosely typed values. Each record starts from
 * placeholder values, and setData() merges an object into it, converting every field to its own
 * type. Later merges touch just the fields that arrive with a value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/RoundInfo.h"
#include "game/UserInfo.h"

namespace game {
namespace {

using platform::core::Value;

TEST(RoundInfo, StartValuesAndMerge) {
  RoundInfo r;
  EXPECT_EQ(r.status(), "- - -");
  EXPECT_EQ(r.result(), "- - -");
  EXPECT_EQ(r.unknown(), "false");
  EXPECT_FALSE(r.roadmap().has_value());  // none, not the empty road

  // The countDown of 7.9 is cut to 7 and the text "soon" ends as 0. The empty roadmap is stored as
  // present but empty, which differs from the start state.
  r.setData(Value::object({{"status", "betting"}, {"countDown", 7.9}, {"miName", "u7"}, {"pokerDown", "soon"},
                           {"roadmap", ""}, {"gameCodeName", 12}, {"nobody", "x"}}));
  EXPECT_EQ(r.status(), "betting");
  EXPECT_EQ(r.countdown(), 7);
  EXPECT_EQ(r.miname(), "u7");
  EXPECT_EQ(r.pokerdown(), 0);
  EXPECT_EQ(r.roadmap(), std::optional<std::string>(""));
  EXPECT_EQ(r.gameCodeName(), "12");  // a number becomes its text form

  // Absent keys and keys holding none keep their fields.
  r.setData(Value::object({{"status", Value::null()}, {"countDown", Value()}, {"poker", "S.1,,,,,"}}));
  EXPECT_EQ(r.status(), "betting");
  EXPECT_EQ(r.countdown(), 7);
  EXPECT_EQ(r.poker(), "S.1,,,,,");
}

TEST(UserInfo, StartValuesAndMerge) {
  UserInfo u;
  EXPECT_EQ(u.username(), " - - -");
  EXPECT_EQ(u.kick(), "Y");
  EXPECT_TRUE(std::isnan(u.currencyRate()));
  EXPECT_FALSE(u.currencyPic().has_value());
  EXPECT_TRUE(u.payWay());

  u.setData(Value::object({{"userName", "ann"}, {"credit", "1500.5"}, {"payoff", ""}, {"PayWay", 0},
                           {"currencyPic", "$"}, {"chipList", "10,100"}}));
  EXPECT_EQ(u.username(), "ann");
  EXPECT_EQ(u.credit(), 1500.5);
  EXPECT_EQ(u.payoff(), 0);  // the empty text is 0
  EXPECT_FALSE(u.payWay());
  EXPECT_EQ(u.currencyPic(), std::optional<std::string>("$"));
  EXPECT_EQ(u.chipList(), "10,100");

  // Text that is no number makes credit NaN, and NaN never equals itself, hence isnan().
  u.setData(Value::object({{"credit", "lots"}}));
  EXPECT_TRUE(std::isnan(u.credit()));
  EXPECT_EQ(u.username(), "ann");
}

}  // namespace
}  // namespace game
