// The login view as the shell builds it, against the simulator: each of its controls pressed by
// the mouse through the stage, with the cursor the player sees over it.
#include <gtest/gtest.h>

#include "framework/utils/DataRecord.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Controls.h"
#include "tests/support/Input.h"

namespace shelltest {
namespace {

using testsupport::Cursor;

class LoginControls : public ShellFixture {};

TEST_F(LoginControls, EveryControlOfTheLoginViewTakesItsPress) {
  startShell();
  ASSERT_TRUE(ready());
  ASSERT_TRUE(drive([&] { return state() == "s_loginView"; }));
  auto& v = view();
  framework::DataRecord rec("default");
  struct Row {
    const char* control;
    Cursor cursor;
    std::function<bool()> effect;
  };
  const Row rows[] = {
      {"f_idInput", Cursor::Any, [&] { return stage->focus() == v.idInput; }},
      {"f_pwdInput", Cursor::Any, [&] { return stage->focus() == v.pwdInput && v.pwdInput->displayAsPassword(); }},
      // The box ticks and unticks, storing the account each time; the tick mark itself lets the
      // press through to the box.
      {"f_tickBg", Cursor::Hand, [&] { return v.tick() && rec.getData("recAccount").toText().empty(); }},
      {"f_tickBg", Cursor::Hand, [&] { return !v.tick(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.control);
    EXPECT_TRUE(testsupport::pressControl(*stage, v, r.control, r.cursor));
    EXPECT_TRUE(r.effect()) << "the press of " << r.control << " did not do its part";
  }
  type("player1@vip", "pass1111");
  press("f_tickBg", Cursor::Hand);
  EXPECT_EQ(rec.getData("recAccount").toText(), "player1@vip");
  // The tick mark lets a press at its middle through to the box.
  const auto mark = v.tickIcon->getBounds(stage.get());
  EXPECT_EQ(stage->hitTarget(mark.x + mark.width / 2, mark.y + mark.height / 2), v.tickBg);
  testsupport::click(*stage, mark.x + mark.width / 2, mark.y + mark.height / 2);
  EXPECT_FALSE(v.tick());
  press("f_tickBg");
  press("f_vipEenterBtn");
  EXPECT_EQ(state(), "s_login");
  EXPECT_EQ(rec.getData("recAccount").toText(), "player1@vip");
  ASSERT_TRUE(drive([&] { return state() == "s_game"; })) << state();
}

}  // namespace
}  // namespace shelltest
