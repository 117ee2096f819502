/*
 * Tests the manual overlay from the start event to the exit button, and the movie it builds from a
 * zip of pictures. The fetch is replaced by one that only queues its requests, so a test decides
 * when and how each load ends: startManual() puts a request in pending, and answer() completes the
 * oldest. Between the two the loading prompt must be up. After a good answer the loop's clock
 * plays the movie, and its last frame brings up the end group with repeat and exit.
 */
#include <gtest/gtest.h>

#include <deque>

#include "exchange/ManualMovie.h"
#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/exchange/MovieBytes.h"
#include "tests/support/LogCapture.h"

namespace {

using exchange::HelpMov;
using exchange::InnerEvent;
using exchange::ManualMovie;
using framework::Kel;
using platform::core::Result;

class HelpMovTest : public exchangetest::ExchangeFixture {
 protected:
  // A load still waiting for its answer: the address asked for and the function that takes the
  // result.
  struct Pending {
    std::string url;
    std::function<void(Result<HelpMov::Bytes>)> done;
  };
  void SetUp() override {
    ExchangeFixture::SetUp();
    Kel::setDomain("http://member.test/");
    // The fetch can be set only after the base SetUp, which finds the overlay.
    helpMov->setFetch([this](const std::string& url, std::function<void(Result<HelpMov::Bytes>)> done) {
      pending.push_back({url, std::move(done)});
    });
  }
  void answer(Result<HelpMov::Bytes> r) {
    ASSERT_FALSE(pending.empty());
    // Taken off the queue before it is answered, because a failure may ask for the fallback movie
    // from inside done(). The tests then find that new request alone in pending.
    Pending p = std::move(pending.front());
    pending.pop_front();
    p.done(std::move(r));
  }
  void startManual() {
    InnerEvent e(InnerEvent::HelpMovStart);
    Kel::dispatchEvent(e);
  }
  bool prompt() const { return panels->loadingPrompt->visible(); }
  bool endShown() const { return helpMov->endGroup().front()->visible(); }

  std::deque<Pending> pending;
};

// Goes through a whole showing, a repeat and the exit. Repeat drops the old movie at the click,
// before the new one has been answered.
TEST_F(HelpMovTest, TheMoviePlaysToItsEndAndOffersRepeatAndExit) {
  EXPECT_FALSE(helpMov->visible());
  startManual();
  EXPECT_TRUE(helpMov->visible());
  EXPECT_TRUE(prompt());
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending.front().url, "http://member.test/app/flash/zub/game/outlet/ExchangeMov/mov_" + Kel::getLanguage() + ".zip");
  answer(exchangetest::movieOf(6));
  EXPECT_FALSE(prompt());
  ASSERT_NE(helpMov->movie(), nullptr);
  EXPECT_EQ(helpMov->movie()->totalFrames(), 6);  // the text entry is no frame
  loop.advance(1000);
  EXPECT_EQ(helpMov->alpha(), 1);
  EXPECT_EQ(helpMov->movie()->currentFrame(), 6);
  EXPECT_TRUE(endShown());
  EXPECT_EQ(helpMov->endGroup().front()->alpha(), 1);

  // Repeat loads the movie again and hides the end until its new last frame.
  clickOn(*platform::art::child<platform::display::Sprite>(*helpMov->art(), "f_repeatBtn"));
  EXPECT_EQ(helpMov->movie(), nullptr);
  ASSERT_EQ(pending.size(), 1u);
  // Sixty frames instead of six, so that the movie is still running after settle() and the end
  // group can be seen to stay hidden until the last frame.
  answer(exchangetest::movieOf(60));
  frame();
  settle();
  EXPECT_FALSE(endShown());
  EXPECT_LT(helpMov->movie()->currentFrame(), 60);
  loop.advance(6500);
  EXPECT_EQ(helpMov->movie()->currentFrame(), 60);
  EXPECT_TRUE(endShown());

  clickOn(*platform::art::child<platform::display::Sprite>(*helpMov->art(), "f_exitBtn"));
  settle();
  EXPECT_FALSE(helpMov->visible());
  EXPECT_FALSE(endShown());
  EXPECT_EQ(helpMov->movie(), nullptr);
}

// A failed load is followed by one try for the us movie and no further one. An error answer and a
// damaged archive count alike as failures, and the overlay itself stays open after both.
TEST_F(HelpMovTest, TheUsMovieStandsInOnceAndTwoFailuresCloseThePrompt) {
  testsupport::LogCapture log;
  Kel::setLang("cn");
  startManual();
  answer(platform::core::Error{"http", "status 404"});
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending.front().url, "http://member.test/app/flash/zub/game/outlet/ExchangeMov/mov_us.zip");
  EXPECT_TRUE(prompt());
  answer(HelpMov::Bytes{'P', 'K', 3, 4, 0});  // damaged: no movie either
  EXPECT_TRUE(pending.empty());  // nothing more is tried
  EXPECT_FALSE(prompt());        // and the prompt does not stay
  EXPECT_TRUE(helpMov->visible());
  EXPECT_TRUE(log.contains("mov_us.zip"));

  // Each start tries the fallback once again; a load answered after a stop is dropped.
  startManual();
  answer(platform::core::Error{"io", "refused"});
  ASSERT_EQ(pending.size(), 1u);
  // The stop comes while the fallback load is still open. Its good answer arrives too late and
  // must not put a movie into an overlay that is going away.
  InnerEvent stop(InnerEvent::HelpMovStop);
  Kel::dispatchEvent(stop);
  answer(exchangetest::movieOf(3));
  EXPECT_EQ(helpMov->movie(), nullptr);
  settle();
  EXPECT_FALSE(helpMov->visible());
}

// Broken bytes must give a failed result, not an empty movie: no archive at all, an archive
// without pictures, and a picture that cannot be decoded.
TEST_F(HelpMovTest, OnlyPicturesMakeAMovie) {
  struct Case {
    const char* name;
    HelpMov::Bytes bytes;
  } cases[] = {
      {"not a zip", {'h', 'e', 'l', 'l', 'o'}},
      {"no picture", testsupport::makeZip({{"a.txt", "x"}})},
      {"a broken picture", testsupport::makeZip({{"001.png", "\x89PNG not really"}})},
  };
  for (const auto& c : cases) EXPECT_FALSE(ManualMovie::fromBytes(c.bytes)) << c.name;
  auto m = ManualMovie::fromBytes(exchangetest::movieOf(3));
  ASSERT_TRUE(m);
  EXPECT_EQ((*m)->currentFrame(), 1);
  // Frames go in name order: the first is the darkest.
  auto* bmp = dynamic_cast<platform::display::Bitmap*>((*m)->getChildAt(0).get());
  ASSERT_NE(bmp, nullptr);
  // Reads the green byte. movieOf(3) gives 001.png a green of 60 + 190 / 3 = 123, just below 0x80,
  // but stores 003.png with 250 first, so taking the archive's own order would fail here.
  EXPECT_LT((bmp->bitmapData()->getPixel32(1, 1) >> 8) & 0xFF, 0x80u);
}

TEST_F(HelpMovTest, ItFitsTheStage) {
  stage->setScaleMode(platform::display::StageScaleMode::NoScale);
  stage->setScreenSize(800, 900);  // a resize: the overlay fits again
  // The smaller of the two factors lets the overlay fit both ways without distortion; the side
  // with room to spare is centred by the checks below.
  const double s = std::min(800 / helpMov->width(), 900 / helpMov->height());
  EXPECT_DOUBLE_EQ(helpMov->scaleX(), s);
  EXPECT_DOUBLE_EQ(helpMov->scaleY(), s);
  EXPECT_DOUBLE_EQ(helpMov->x(), (800 - helpMov->width() * s) / 2);
  EXPECT_DOUBLE_EQ(helpMov->y(), (900 - helpMov->height() * s) / 2);
}

}  // namespace

namespace {

// Keeps the overlay's own fetch, which HelpMovTest replaces.
class HelpMovByHttp : public exchangetest::ExchangeFixture {};

// Without a member site the manual cannot be had: both tries fail at once and the prompt closes.
TEST_F(HelpMovByHttp, WithoutAMemberSiteThePromptCloses) {
  framework::Kel::setDomain("");
  exchange::InnerEvent e(exchange::InnerEvent::HelpMovStart);
  framework::Kel::dispatchEvent(e);
  // Both addresses are on record as soon as the event has been dispatched, with no frame run: the
  // movie of the current language first, then the us one.
  EXPECT_EQ(helpMov->requested(), (std::vector<std::string>{"app/flash/zub/game/outlet/ExchangeMov/mov_" +
                                                                framework::Kel::getLanguage() + ".zip",
                                                            "app/flash/zub/game/outlet/ExchangeMov/mov_us.zip"}));
  EXPECT_FALSE(panels->loadingPrompt->visible());
  EXPECT_TRUE(helpMov->visible());
}

}  // namespace
