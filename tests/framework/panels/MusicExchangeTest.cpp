/*
 * Two fixtures exercise the music panel and the exchange panel through the static facade and read
 * the outcome from the panel objects and their views. The music tests write short silent tracks to
 * a temporary folder, load a repertoire that names them and run frames while a bus handler counts
 * finished passes. The exchange tests open the credit and balance views, click their buttons on
 * the stage and collect the notices these send. A track request changes index and label at once,
 * whereas an exchange request fills in its values at once but changes the visible view only on the
 * next frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/kel/panels/ExchangePanel.h"
#include "framework/kel/panels/MusicPanel.h"
#include "platform/art/ArtLibrary.h"
#include "tests/framework/panels/PanelsFixture.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/Input.h"
#include "tests/support/Mp3Frames.h"

namespace {

using framework::ExchangePanel;
using framework::Kel;
using framework::KelStatusEvent;
using framework::MusicPanel;
namespace display = platform::display;

// These labels fill repertoire positions 0 to 4 in the same order, so list position and repertoire
// index agree for them. The track "other" is in the repertoire but not in this list.
const std::vector<std::string> kShellList = {"live01", "live02", "live03", "live04", "live05"};

class PlainMusic : public panelstest::PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    // The repertoire holds bare file names such as live01.mp3, and this setting names the folder
    // they are written to.
    platform::core::Settings::instance().set("assets-dir", sounds.path());
    std::string xml = "<data><bgm>";
    for (const char* label : {"live01", "live02", "live03", "live04", "live05", "other"}) {
      std::ofstream out(sounds.file(std::string(label) + ".mp3"), std::ios::binary);
      auto bytes = testsupport::silentMp3(5);  // 120 ms
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      xml += std::string("<music label=\"") + label + "\">" + label + ".mp3</music>";
    }
    // A second live03 at index 6, after "other" at 5. The repertoire thus has seven entries, 0 to
    // 6, and 7 is the first index out of range.
    xml += "<music label=\"live03\">other.mp3</music></bgm></data>";
    start();
    panels->setRepertoire(framework::parseXml(xml));
    music = std::dynamic_pointer_cast<MusicPanel>(panels->musicPanel);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use music
    // without checking it.
    ASSERT_NE(music, nullptr);
    completeSub = Kel::bus().subscribe(KelStatusEvent::MUSIC_PANEL_PLAYING_COMPLETE,
                                       [this](platform::core::Event&) { ++passes; });
  }
  // Runs frames until the next finished pass has been announced.
  void untilPassEnds() {
    // After 200 frames the loop gives up, so a track that never ends fails the check instead of
    // hanging the run. Two passes ending within one frame would fail it too. ASSERT_EQ leaves only
    // this helper; the calling test carries on.
    const int before = passes;
    for (int i = 0; i < 200 && passes == before; ++i) frame();
    ASSERT_EQ(passes, before + 1);
  }

  testsupport::TempDir sounds;
  std::shared_ptr<MusicPanel> music;
  int passes = 0;
  // Declared last and so destroyed first, ahead of the counter its handler writes to.
  platform::core::Subscription completeSub;
};

TEST_F(PlainMusic, NothingPlaysBeforeARequest) {
  EXPECT_EQ(Kel::getMusicPlayIndex(), -1);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "");
  EXPECT_EQ(Kel::getVolume(), 100);
  EXPECT_FALSE(Kel::getMusicMute());
  EXPECT_EQ(music->trackText()->text(), "live01");  // the repertoire's first label
  EXPECT_EQ(music->player().getState(), "UrlError");  // nothing loaded
  // Out of range, or a label not in the repertoire: nothing starts.
  Kel::playMusicIndex(-1);
  Kel::playMusicIndex(7);
  Kel::playMusic("live99");
  EXPECT_EQ(Kel::getMusicPlayIndex(), -1);
  // A configuration without tracks leaves the list empty.
  panels->setRepertoire(framework::parseXml("<data><program/></data>"));
  // Index 0 was valid in the earlier repertoire, so its refusal shows that setRepertoire replaces
  // the tracks and does not add to them.
  Kel::playMusicIndex(0);
  EXPECT_EQ(Kel::getMusicPlayIndex(), -1);
}

TEST_F(PlainMusic, TrackAddressesFollowTheBasePath) {
  EXPECT_EQ(music->trackUrl("bgm/live01.mp3"), "bgm/live01.mp3");  // system path "" in the application
  // Given a site address, the panel puts that address and app/flash/publicvxk/ in front of the
  // track's path; the fixture's own panel returns the path unchanged.
  auto host = framework::Panels::create("http://login.example.test/");
  auto other = std::dynamic_pointer_cast<MusicPanel>(host->musicPanel);
  EXPECT_EQ(other->trackUrl("bgm/live01.mp3"), "http://login.example.test/app/flash/publicvxk/bgm/live01.mp3");
}

TEST_F(PlainMusic, PlayingByIndexAndLabel) {
  Kel::playMusicIndex(2);
  EXPECT_EQ(Kel::getMusicPlayIndex(), 2);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live03");
  EXPECT_EQ(music->trackText()->text(), "live03");
  // Index, label and text have already changed at this point; the player's state is read after a
  // frame has run.
  frame();
  EXPECT_EQ(music->player().getState(), "Play");
  // The first entry of a label counts (a later "live03" plays another file).
  Kel::playMusic("live05");
  EXPECT_EQ(Kel::getMusicPlayIndex(), 4);
  Kel::playMusic("live03");
  EXPECT_EQ(Kel::getMusicPlayIndex(), 2);
  // Without a list the track repeats, announcing every pass.
  untilPassEnds();
  untilPassEnds();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live03");
}

TEST_F(PlainMusic, ThePlayListMovesOnAfterEachPassAndWraps) {
  Kel::playMusicList(kShellList, false);  // stopped: starts at the first label
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live01");
  std::vector<std::string> heard;
  for (int i = 0; i < 5; ++i) {
    untilPassEnds();
    // The panel has already moved on when the helper returns, so each entry is the track after the
    // finished one. The first pass of live01 records live02, and the fifth pass, that of live05,
    // wraps to live01 at list position 0.
    heard.push_back(Kel::getMusicPlayLabel());
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"live02", "live03", "live04", "live05", "live01"}));
  EXPECT_EQ(music->playListPosition(), 0u);
}

TEST_F(PlainMusic, ANotForcedListLeavesATrackOfTheListPlaying) {
  Kel::playMusicList(kShellList);
  Kel::playMusic("live03");
  frame();
  const double playedBefore = music->player().getPlayedTime();
  // Not forced, the list is laid around the playing track: live03 is found at position 2, playback
  // goes on and live04 follows it.
  Kel::playMusicList(kShellList, false);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live03");
  EXPECT_EQ(music->playListPosition(), 2u);
  EXPECT_GE(music->player().getPlayedTime(), playedBefore);  // not restarted
  untilPassEnds();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live04");
  // A track outside the list: the list starts from its first label.
  Kel::playMusic("other");
  EXPECT_TRUE(music->playList().empty());  // a label outside the list drops it
  Kel::playMusicList(kShellList, false);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live01");
}

TEST_F(PlainMusic, AChosenLabelOutsideTheListDropsItAndRepeats) {
  Kel::playMusicList({"live01", "live02"});
  Kel::playMusic("live05");
  EXPECT_TRUE(music->playList().empty());
  untilPassEnds();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live05");
  // An empty list clears the list without touching the current track.
  Kel::playMusicList({"live01", "live02"}, false);
  Kel::playMusicList({});
  EXPECT_TRUE(music->playList().empty());
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live01");
}

TEST_F(PlainMusic, MuteAndVolume) {
  // The knob's x runs from 90 at volume 0 to 239 at volume 100, a span of 149, so volume 60 puts
  // it at 90 + 89.4 = 179.4. The loop settles before each reading so that a movement under way
  // cannot distort it.
  auto knobX = [&] {
    settle();
    return music->volumeBar()->x();
  };
  EXPECT_EQ(knobX(), 239);
  Kel::volumeSet(60);
  Kel::muteMusic(true);
  Kel::muteMusic(true);  // no change: the remembered volume stays 60
  EXPECT_TRUE(Kel::getMusicMute());
  EXPECT_EQ(Kel::getVolume(), 0);
  EXPECT_EQ(music->player().getVolume(), 0);
  EXPECT_TRUE(music->muteMark()->visible());
  EXPECT_FALSE(music->volumeBar()->mouseEnabled());
  EXPECT_EQ(knobX(), 90);
  Kel::muteMusic(false);
  EXPECT_EQ(Kel::getVolume(), 60);
  EXPECT_EQ(music->player().getVolume(), 60);
  EXPECT_FALSE(music->muteMark()->visible());
  EXPECT_DOUBLE_EQ(knobX(), 90 + 0.6 * 149);
  // Stopping the music mutes it; a volume while muted unmutes first; values are clamped.
  Kel::stopMusic();
  EXPECT_TRUE(Kel::getMusicMute());
  struct Case {
    int asked, volume;
  } cases[] = {{-5, 0}, {150, 100}, {42, 42}};
  for (const auto& c : cases) {
    // Only the first case starts muted, by stopMusic. Asking for -5 ends the mute and is clamped
    // to 0, so a volume of 0 and being muted are separate states.
    Kel::volumeSet(c.asked);
    EXPECT_FALSE(Kel::getMusicMute());
    EXPECT_EQ(Kel::getVolume(), c.volume);
    EXPECT_EQ(music->player().getVolume(), c.volume);
  }
}

TEST_F(PlainMusic, TheWindowOpensCentredAndFades) {
  Kel::musicControlPanelOpen();
  EXPECT_TRUE(music->visible());
  settle();
  EXPECT_DOUBLE_EQ(music->alpha(), 0.9);
  EXPECT_EQ(music->x(), (1000 - music->width()) / 2);
  EXPECT_EQ(music->y(), (700 - music->height()) / 2);
  Kel::musicControlPanelClose();
  // 200 ms is still within the fade, and the window counts as visible until the fade ends.
  loop.advance(200);
  EXPECT_TRUE(music->visible());
  settle();
  EXPECT_FALSE(music->visible());
  EXPECT_EQ(music->alpha(), 0);
  // Its close button closes it too.
  Kel::musicControlPanelOpen();
  settle();
  // The artwork has to stay the window's first child and be a MovieClip, since this cast is not
  // checked; the button is then looked up in it by name.
  auto exit = platform::art::child<display::Sprite>(*std::static_pointer_cast<display::MovieClip>(music->getChildAt(0)), "f_exit");
  display::Point p = exit->localToGlobal({13, 13});
  testsupport::click(*stage, p.x, p.y);
  settle();
  EXPECT_FALSE(music->visible());
}

// ---- exchange ---------------------------------------------------------------------------------

class PlainExchange : public panelstest::PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    start();
    exchange = std::dynamic_pointer_cast<ExchangePanel>(panels->exchangePanel);
    ASSERT_NE(exchange, nullptr);
    for (const char* type : {KelStatusEvent::CREDIT_EXCHANGE_ENTER, KelStatusEvent::CREDIT_EXCHANGE_EXIT,
                             KelStatusEvent::BALANCE_EXCHANGE_ENTER, KelStatusEvent::BALANCE_EXCHANGE_EXIT}) {
      // Each notice becomes type, credit and ratio joined by bars, as in
      // CREDIT_EXCHANGE_ENTER|0|1:1. Balance notices have an empty ratio and so end with a bar.
      // The result of as() is used unchecked, so these four types must carry a KelStatusEvent.
      subs.push_back(Kel::bus().subscribe(type, [this](platform::core::Event& e) {
        auto* k = e.as<KelStatusEvent>();
        notices.push_back(e.type() + "|" + std::to_string(k->exchangeCredit()) + "|" + k->exchangeRatio());
      }));
    }
  }
  std::string text(const std::shared_ptr<display::MovieClip>& view, const char* name) {
    return platform::art::child<display::TextField>(*view, name)->text();
  }
  // Clicks the stage at the point (20, 15) inside the button, so the view's position at that
  // moment counts, as it does for a user.
  void press(const std::shared_ptr<display::MovieClip>& view, const char* name) {
    auto b = platform::art::child<display::Sprite>(*view, name);
    display::Point p = b->localToGlobal({20, 15});
    testsupport::click(*stage, p.x, p.y);
  }

  std::shared_ptr<ExchangePanel> exchange;
  std::vector<std::string> notices;
  // Declared after notices and so destroyed before it, because the handlers append to that vector.
  std::vector<platform::core::Subscription> subs;
};

// Cutting goes toward zero: -12.349 gives -12.34, where rounding down would give -12.35. The
// comparison is exact, so 0.1 + 0.2, which is slightly more than 0.3 as a double, must come out as
// the very double 0.3.
TEST_F(PlainExchange, AmountsAreCutNotRounded) {
  struct Case {
    double in, out;
  } cases[] = {{12.5678, 12.56}, {-12.349, -12.34}, {100, 100}, {0.1 + 0.2, 0.3}, {99.999, 99.99},
               {1.5e-7, 0}, {-3e-9, 0}, {1e21, 1e21}, {0.5, 0.5}};
  for (const auto& c : cases) EXPECT_EQ(ExchangePanel::cutToTwoDecimals(c.in), c.out) << c.in;
  // NaN is not equal even to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(ExchangePanel::cutToTwoDecimals(std::nan(""))));
}

TEST_F(PlainExchange, TheCreditViewShowsTheCutValuesTheRatioAndItsMaximum) {
  // The maximum is the balance times the ratio's right side over its left, cut to a whole number:
  // 100 at 2:1 gives 50, and at 100000:1 it gives 0.001, hence 0. The credit limits it further. In
  // the first case 1:100 would allow 10000, but a credit of 499000 leaves 1000, which fits a
  // ceiling of 500000; a credit of 600000 leaves nothing, and the result is 0, not negative.
  struct Case {
    double balance, credit;
    const char* ratios;
    // The current ratio counts only if the list contains it. An empty one, or 9:9 here, falls back
    // to the first ratio in the list.
    const char* current;
    const char* ratioShown;
    int max;
    const char* balanceShown;
  } cases[] = {
      {100, 499000, "1:1,1:100", "1:100", "1:100", 1000, "100"},
      {12.5678, 0, "1:1", "", "1:1", 12, "12.56"},
      {100, 0, "1:1,2:1", "2:1", "2:1", 50, "100"},
      {100, 0, "1:1,2:1", "9:9", "1:1", 100, "100"},
      {0, 1000, "1:1", "1:1", "1:1", 0, "0"},
      {100, 600000, "1:1", "1:1", "1:1", 0, "100"},
      {100, 0, "100000:1", "100000:1", "100000:1", 0, "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratios + std::string(" ") + c.current);
    // No frame runs inside this loop: ratio, maximum and texts are set by the request itself.
    Kel::openCreditExchange("player7", c.balance, c.credit, c.ratios, c.current);
    EXPECT_EQ(exchange->ratio(), c.ratioShown);
    EXPECT_EQ(text(exchange->creditView(), "f_ratio"), c.ratioShown);
    EXPECT_EQ(exchange->maxExchangeValue(), c.max);
    EXPECT_EQ(text(exchange->creditView(), "f_balance"), c.balanceShown);
    EXPECT_EQ(text(exchange->creditView(), "f_userId"), "player7");
    EXPECT_EQ(text(exchange->creditView(), "f_exchangeCredit"), "0");
  }
}

TEST_F(PlainExchange, AViewOpensOnTheNextFrameWithTheMaskAndItsButtonsAnswerOnce) {
  frame();  // the first frame released the key while closed
  EXPECT_FALSE(panels->objBackgroundRec.at("ExchangePanel"));
  Kel::openCreditExchange("player7", 100, 0, "1:1,100000:1", "100000:1");
  EXPECT_FALSE(exchange->creditView()->visible());
  frame();
  // The tests see 11 for the credit view, 21 for the balance view and 1 for a closed panel, each
  // after the frame that carried out the request.
  EXPECT_EQ(exchange->status(), 11);
  EXPECT_TRUE(exchange->creditView()->visible());
  EXPECT_TRUE(panels->objBackgroundRec.at("ExchangePanel"));
  settle();
  EXPECT_EQ(exchange->creditView()->alpha(), 1);
  EXPECT_EQ(exchange->x(), (1000 - exchange->width()) / 2);
  // Four clicks bring two notices. Each button is used up by its own first click, so exit still
  // answers after enter has been spent, and in the balance view below enter still answers after
  // exit.
  press(exchange->creditView(), "f_enter");
  press(exchange->creditView(), "f_enter");
  press(exchange->creditView(), "f_exit");
  press(exchange->creditView(), "f_exit");
  EXPECT_EQ(notices, (std::vector<std::string>{"CREDIT_EXCHANGE_ENTER|0|100000:1", "CREDIT_EXCHANGE_EXIT|0|100000:1"}));
  // The panel does not close on them; opening again answers again.
  EXPECT_TRUE(exchange->creditView()->visible());
  Kel::openCreditExchange("player7", 100, 0, "1:1", "");
  frame();
  press(exchange->creditView(), "f_enter");
  EXPECT_EQ(notices.back(), "CREDIT_EXCHANGE_ENTER|0|1:1");

  // The balance view takes over: the credit view fades out.
  notices.clear();
  Kel::openBalanceExchange(1000.129, 10.001, -5.555);
  frame();
  settle();
  EXPECT_FALSE(exchange->creditView()->visible());
  EXPECT_TRUE(exchange->balanceView()->visible());
  // The three arguments go to f_creidt, f_exchangeBalance and f_balance in that order, cut toward
  // zero and without trailing zeros, so 10.001 reads 10 and not 10.00. The names are lookup keys
  // and must match the artwork letter for letter.
  EXPECT_EQ(text(exchange->balanceView(), "f_creidt"), "1000.12");
  EXPECT_EQ(text(exchange->balanceView(), "f_exchangeBalance"), "10");
  EXPECT_EQ(text(exchange->balanceView(), "f_balance"), "-5.55");
  press(exchange->balanceView(), "f_exit");
  press(exchange->balanceView(), "f_enter");
  press(exchange->balanceView(), "f_enter");
  EXPECT_EQ(notices, (std::vector<std::string>{"BALANCE_EXCHANGE_EXIT|0|", "BALANCE_EXCHANGE_ENTER|0|"}));

  Kel::closeExchange();
  frame();
  settle();
  EXPECT_FALSE(exchange->balanceView()->visible());
  EXPECT_FALSE(panels->backMask->visible());
}

// Requests only note what is wanted, and the frame acts on the last one. Open followed by close
// therefore never shows the view or takes the mask, and credit followed by balance shows the
// balance view alone.
TEST_F(PlainExchange, TheLastRequestOfAFrameDecides) {
  Kel::openCreditExchange("player7", 100, 0, "1:1", "");
  Kel::closeExchange();
  frame();
  settle();
  EXPECT_EQ(exchange->status(), 1);
  EXPECT_FALSE(exchange->creditView()->visible());
  EXPECT_FALSE(panels->backMask->visible());
  Kel::openCreditExchange("player7", 100, 0, "1:1", "");
  Kel::openBalanceExchange(1, 2, 3);
  frame();
  EXPECT_EQ(exchange->status(), 21);
  EXPECT_TRUE(exchange->balanceView()->visible());
  // This holds without settle(): the credit view was never shown, so it has no fade to finish.
  EXPECT_FALSE(exchange->creditView()->visible());
}

}  // namespace
