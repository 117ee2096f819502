// Pictures of the exchange panel over a felt table (the credit view closed and with its picker
// and slider open, the balance view) and of the manual overlay at the end of a movie, under
// build/snapshots/ for review; the checks only make sure something was drawn where it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/kel/Kel.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/exchange/ExchangeFixture.h"
#include "exchange/ManualMovie.h"
#include "tests/exchange/MovieBytes.h"

namespace {

using framework::Kel;
namespace display = platform::display;

class ExchangeSnapshot : public exchangetest::ExchangeFixture {
 protected:
  void SetUp() override {
    platform::render::installTextMeasurer();
    dict.set("tw", framework::parseXml(
                       "<data><CREDIT_EXCHANGE_MANUAL>額度轉換說明 How to exchange</CREDIT_EXCHANGE_MANUAL>"
                       "<CREDIT_EXCHANGE_MANUAL_EXIT>關閉 Close</CREDIT_EXCHANGE_MANUAL_EXIT>"
                       "<CREDIT_EXCHANGE_MANUAL_REPEAT>重播 Play again</CREDIT_EXCHANGE_MANUAL_REPEAT></data>"));
    ExchangeFixture::SetUp();
    auto felt = display::Sprite::create("felt");
    felt->graphics().beginFill(0x0B5D1E);
    felt->graphics().drawRect(0, 0, 1136, 640);
    felt->graphics().endFill();
    main->addChildAt(felt, 0);
    std::filesystem::create_directories("build/snapshots");
  }
  void TearDown() override {
    ExchangeFixture::TearDown();
    display::TextMeasurer::setCurrent(nullptr);
  }
  void snap(const char* name) {
    renderer.render(*stage);
    ASSERT_TRUE(renderer.writePng(std::string("build/snapshots/") + name).ok());
  }
  std::uint32_t at(const display::DisplayObject& o, double x, double y) {
    auto p = o.localToGlobal({x, y});
    return renderer.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
  }
  platform::render::Renderer renderer{1136, 640};
};

TEST_F(ExchangeSnapshot, CreditAndBalanceViews) {
  openCredit(12345.678, 2000, "1:1,1:10,100000:1", "1:10");
  auto& view = *panel->creditView();
  view.slider()->setExchangeValue(5000);
  snap("exchange-credit.png");
  EXPECT_EQ(at(view, 440, 40), 0x1B5E20u);  // the title band
  EXPECT_GT(at(view, 440, 300) & 0xFF, 0xE0u);  // the white sheet

  clickOn(*view.quickAdd()->moreButton());
  clickOn(*view.picker()->current());
  frame();
  settle();
  snap("exchange-credit-open.png");

  Kel::openBalanceExchange(3000.456, 300.04, 12645.67);
  frame();
  settle();
  snap("exchange-balance.png");
  EXPECT_EQ(at(*panel->balanceView(), 440, 40), 0x0D47A1u);
}

TEST_F(ExchangeSnapshot, ManualOverlay) {
  Kel::setDomain("http://member.test/");
  std::function<void(platform::core::Result<exchange::HelpMov::Bytes>)> done;
  helpMov->setFetch([&](const std::string&, auto d) { done = std::move(d); });
  openCredit(100, 0, "1:1");
  moveOn(*panel->creditView()->help(), 16, 16);
  frame();
  settle();
  snap("exchange-help-hint.png");
  clickOn(*panel->creditView()->help(), 16, 16);
  settle();
  snap("manual-loading.png");
  ASSERT_TRUE(done);
  done(exchangetest::movieOf(4, 640, 420));
  loop.advance(1000);
  snap("manual-end.png");
  EXPECT_TRUE(helpMov->endGroup().front()->visible());
}

// The movie the simulator serves plays through in the overlay.
TEST_F(ExchangeSnapshot, TheBuiltManual) {
  std::ifstream in(BUILT_MANUAL, std::ios::binary);
  ASSERT_TRUE(in) << BUILT_MANUAL;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  Kel::setDomain("http://member.test/");
  helpMov->setFetch([&](const std::string& url, auto done) {
    EXPECT_NE(url.find("mov_"), std::string::npos);
    done(bytes);
  });
  openCredit(100, 0, "1:1");
  clickOn(*panel->creditView()->help(), 16, 16);
  ASSERT_NE(helpMov->movie(), nullptr);
  EXPECT_GT(helpMov->movie()->totalFrames(), 30);
  loop.advance(3500);  // into the second step, the knob on its way
  snap("manual-built-middle.png");
  loop.advance(10000);
  EXPECT_EQ(helpMov->movie()->currentFrame(), helpMov->movie()->totalFrames());
  EXPECT_TRUE(helpMov->endGroup().front()->visible());
  snap("manual-built-end.png");
}

}  // namespace
