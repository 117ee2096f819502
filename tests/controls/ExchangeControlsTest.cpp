// The credit and balance exchange views as the client installs them, opened through the facade:
// their buttons pressed by the mouse at their middle through the stage, with the hand cursor
// over the slider's knob.
#include <gtest/gtest.h>

#include <functional>

#include "exchange/ExchangeViews.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Controls.h"

namespace exchangetest {
namespace {

using testsupport::Cursor;

class ExchangeControls : public ExchangeFixture {
 protected:
  struct Row {
    const char* control;
    Cursor cursor;
    std::function<bool()> effect;
  };
  void run(const platform::display::DisplayObjectContainer& view, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.control);
      EXPECT_TRUE(testsupport::pressControl(*stage, view, r.control, r.cursor));
      frame();
      settle();
      if (r.effect) {
        EXPECT_TRUE(r.effect()) << "the press of " << r.control << " did not do its part; notices "
                                << ::testing::PrintToString(notices);
      }
    }
  }
  bool noticed(const std::string& notice) { return !notices.empty() && notices.back() == notice; }
};

TEST_F(ExchangeControls, EveryButtonOfBothViewsTakesItsPress) {
  openCredit(6000, 0, "1:1");
  auto& credit = *panel->creditView();
  run(credit, {
                  {"f_btn0", Cursor::Any, [&] { return credit.credit() == 500; }},
                  {"f_btn1", Cursor::Any, [&] { return credit.credit() == 5500; }},
                  // The toggle shows the slider at the maximum.
                  {"f_moreBtn", Cursor::Any, [&] { return credit.sliderShown() && credit.credit() == 6000; }},
                  {"f_point", Cursor::Hand, nullptr},
                  {"$CreditExchangeEnterBtn", Cursor::Any, [&] { return noticed("CREDIT_EXCHANGE_ENTER|6000|1:1"); }},
                  {"$CreditExchangeExitBtn", Cursor::Any, [&] { return noticed("CREDIT_EXCHANGE_EXIT|6000|1:1"); }},
              });
  framework::Kel::openBalanceExchange(1000, 10, 5);
  frame();
  settle();
  auto& balance = *panel->balanceView();
  run(balance, {
                   {"$BalanceExchangeEnterBtn", Cursor::Any, [&] { return noticed("BALANCE_EXCHANGE_ENTER|0|"); }},
                   {"$BalanceExchangeExitBtn", Cursor::Any, [&] { return noticed("BALANCE_EXCHANGE_EXIT|0|"); }},
               });
}

}  // namespace
}  // namespace exchangetest
