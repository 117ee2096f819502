// The exchange manual from the simulator's site over HTTP: the language has no movie there, so the
// "us" one stands in and plays to its end.
#include <gtest/gtest.h>

#include "exchange/HelpMov.h"
#include "exchange/InnerEvent.h"
#include "framework/kel/Kel.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tools/house/House.h"

namespace {

using framework::Kel;

// Serves the exchange manual from a simulator started on a free port, whose address becomes the
// client's domain after the base fixture has been set up. The test raises the start event and
// follows the prompt, the requests and the movie up to its last frame.
class ManualE2E : public exchangetest::ExchangeFixture {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    house::HouseOptions o;
    o.httpPort = 0;
    o.rtmpPort = 0;
    house = std::make_unique<house::House>(loop.runtime, o);
    auto started = house->start();
    ASSERT_TRUE(started.ok()) << started.error().describe();
    Kel::setDomain(house->httpUrl("/"));
  }
  void TearDown() override {
    house.reset();
    ExchangeFixture::TearDown();
  }
  std::unique_ptr<house::House> house;
};

TEST_F(ManualE2E, TheUsMovieStandsInForALanguageWithoutOne) {
  // With "us" as the language the first request would already succeed and the fallback would go
  // untested.
  ASSERT_NE(Kel::getLanguage(), "us");
  exchange::InnerEvent start(exchange::InnerEvent::HelpMovStart);
  Kel::dispatchEvent(start);
  EXPECT_TRUE(panels->loadingPrompt->visible());
  ASSERT_TRUE(loop.pumpUntil([&] { return helpMov->movie() != nullptr; }));
  EXPECT_EQ(helpMov->requested().size(), 2u);
  EXPECT_NE(helpMov->requested().back().find("/app/flash/zub/game/outlet/ExchangeMov/mov_us.zip"), std::string::npos);
  EXPECT_FALSE(panels->loadingPrompt->visible());
  loop.advance(15000);
  EXPECT_EQ(helpMov->movie()->currentFrame(), helpMov->movie()->totalFrames());
  EXPECT_TRUE(helpMov->endGroup().front()->visible());
}

}  // namespace
