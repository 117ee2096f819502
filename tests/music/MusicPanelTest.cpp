#include <gtest/gtest.h>

#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "platform/tween/Tween.h"
#include "tests/music/MusicFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using framework::Kel;
using musictest::kShellList;
namespace display = platform::display;

class MusicPanelTest : public musictest::MusicFixture {};

TEST_F(MusicPanelTest, TheFacadeReachesTheFullPanel) {
  EXPECT_EQ(Kel::getMusicPlayIndex(), -1);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "");
  EXPECT_EQ(panel->trackText()->text(), "live01");
  // The track list holds the repertoire in order, text and data both the label.
  ASSERT_EQ(panel->trackList()->length(), 10u);
  EXPECT_EQ(panel->trackList()->getItemText(9)->text(), "live03");
  EXPECT_EQ(panel->trackList()->getItemData(5).toText(), "other");

  Kel::playMusicIndex(99);
  Kel::playMusic("nothing");
  EXPECT_EQ(Kel::getMusicPlayIndex(), -1);
  Kel::playMusicIndex(2);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live03");
  Kel::playMusic("live05");
  EXPECT_EQ(Kel::getMusicPlayIndex(), 4);
  Kel::playMusic("live03");  // the first entry of a label counts
  EXPECT_EQ(Kel::getMusicPlayIndex(), 2);
  EXPECT_EQ(panel->trackText()->text(), "live03");
  // Without a list the track repeats, and every pass is announced.
  untilPassEnds();
  untilPassEnds();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live03");
}

TEST_F(MusicPanelTest, TrackAddressesFollowTheBasePath) {
  EXPECT_EQ(panel->trackUrl("bgm/live01.mp3"), "bgm/live01.mp3");  // system path "" in the application
  auto host = framework::Panels::create("http://login.example.test/");
  auto other = std::dynamic_pointer_cast<music::MusicPanel>(host->musicPanel);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->trackUrl("bgm/live01.mp3"), "http://login.example.test/app/flash/publicvxk/bgm/live01.mp3");
}

TEST_F(MusicPanelTest, ThePlayListMovesOnWrapsAndKeepsAPlayingMemberWhenNotForced) {
  Kel::playMusicList(kShellList, false);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live01");
  std::vector<std::string> heard;
  for (int i = 0; i < 5; ++i) {
    untilPassEnds();
    heard.push_back(Kel::getMusicPlayLabel());
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"live02", "live03", "live04", "live05", "live01"}));

  Kel::playMusic("live03");
  frame();
  Kel::playMusicList(kShellList, false);  // live03 plays on, the position stays
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live03");
  EXPECT_EQ(panel->playListPosition(), 2u);
  Kel::playMusic("other");  // a label outside the list drops it
  EXPECT_TRUE(panel->playList().empty());
  Kel::playMusicList(kShellList, false);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live01");
  Kel::playMusicList({});  // clears the list, the track plays on
  EXPECT_TRUE(panel->playList().empty());
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live01");
}

TEST_F(MusicPanelTest, ATrackThatFailsToLoadMovesTheListOn) {
  testsupport::LogCapture log;
  Kel::playMusicList({"gone1", "live02"});
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live02");
  EXPECT_EQ(passes, 0);  // a failed load is no finished pass
  EXPECT_TRUE(log.contains("gone1"));
  untilPassEnds();  // gone1 is tried again on its turn, and skipped again
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live02");
  EXPECT_EQ(panel->playListPosition(), 1u);
  // A track that played in between breaks the run: the failing label chosen again still moves on.
  Kel::playMusicList({"gone1", "long"});
  for (int i = 0; i < 5; ++i) frame();
  ASSERT_EQ(panel->player().getState(), "Play");
  Kel::playMusic("gone1");
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "long");

  // A list of which nothing loads stops trying instead of reloading on every frame.
  Kel::playMusicList({"gone1", "gone2"});
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "gone2");
  EXPECT_EQ(panel->player().getState(), "UrlError");
}

TEST_F(MusicPanelTest, MuteAndVolume) {
  auto knobX = [&] {
    settle();
    return panel->volumeBar()->x();
  };
  EXPECT_EQ(knobX(), 239);
  Kel::volumeSet(60);
  Kel::muteMusic(true);
  Kel::stopMusic();  // mutes again: nothing changes, 60 stays remembered
  EXPECT_TRUE(Kel::getMusicMute());
  EXPECT_EQ(Kel::getVolume(), 0);
  EXPECT_EQ(panel->player().getVolume(), 0);
  EXPECT_TRUE(panel->muteMark()->visible());
  EXPECT_FALSE(panel->volumeBar()->mouseEnabled());
  EXPECT_EQ(knobX(), 90);
  Kel::muteMusic(false);
  EXPECT_EQ(Kel::getVolume(), 60);
  EXPECT_FALSE(panel->muteMark()->visible());
  EXPECT_DOUBLE_EQ(knobX(), 90 + 0.6 * 149);
  struct Case {
    int asked, volume;
  } cases[] = {{-5, 0}, {150, 100}, {42, 42}};
  for (const auto& c : cases) {
    Kel::muteMusic(true);
    Kel::volumeSet(c.asked);  // unmutes first
    EXPECT_FALSE(Kel::getMusicMute());
    EXPECT_EQ(Kel::getVolume(), c.volume);
    EXPECT_EQ(panel->player().getVolume(), c.volume);
  }
}

TEST_F(MusicPanelTest, TheMuteSwitchesAndTheClickStrip) {
  openWindow();
  clickAt(315, 83);  // "f_mute_2"
  EXPECT_TRUE(Kel::getMusicMute());
  clickAt(77 + 80, 108);  // the strip does nothing while muted
  EXPECT_TRUE(Kel::getMusicMute());
  clickAt(315, 83);  // "f_mute_1", now over it
  EXPECT_FALSE(Kel::getMusicMute());
  struct Case {
    double stripX;
    int volume;
  } cases[] = {{86.5, 49}, {2, 0}, {160, 100}, {170, 100}, {13, 0}};
  for (const auto& c : cases) {
    clickAt(77 + c.stripX, 108);
    EXPECT_EQ(Kel::getVolume(), c.volume) << c.stripX;
  }
}

TEST_F(MusicPanelTest, TheKnobFollowsPointerAndTouchUntilItLeavesItsRowOrIsReleasedAnywhere) {
  openWindow();
  for (int touch : {0, 1}) {
    SCOPED_TRACE(touch);
    Kel::volumeSet(100);
    settle();
    down(244, 83, touch);  // 5 px into the knob
    move(150, 83, touch);
    frame();
    EXPECT_EQ(panel->volumeBar()->x(), 145);
    EXPECT_EQ(Kel::getVolume(), 36);  // (145 - 90) / 149, cut
    EXPECT_EQ(panel->player().getVolume(), 36);
    move(60, 83, touch);  // left of the row: clamped, and the drag ends
    frame();
    EXPECT_EQ(Kel::getVolume(), 0);
    EXPECT_FALSE(panel->dragging());
    move(200, 83, touch);
    frame();
    EXPECT_EQ(Kel::getVolume(), 0);
    up(200, 83, touch);

    // A release far away from the knob ends the drag too.
    down(95, 83, touch);
    move(120, 83, touch);
    frame();
    up(-200, -200, touch);
    EXPECT_FALSE(panel->dragging());
    const int after = Kel::getVolume();
    move(230, 83, touch);
    frame();
    EXPECT_EQ(Kel::getVolume(), after);
  }
}

TEST_F(MusicPanelTest, AHeldVolumeButtonRepeatsAndStopsOnAReleaseAnywhere) {
  openWindow();
  Kel::volumeSet(50);
  down(280, 83);  // "f_volumeUp"
  frame();
  EXPECT_EQ(Kel::getVolume(), 52);  // one step at once
  loop.advance(150);
  EXPECT_EQ(Kel::getVolume(), 52);
  loop.advance(150);
  EXPECT_EQ(Kel::getVolume(), 54);  // then every 250 ms
  loop.advance(1000);
  const int fast = Kel::getVolume();
  EXPECT_GT(fast, 60);  // from a second on, every frame
  move(5, 5);
  up(-100, -100);  // far off the button
  EXPECT_FALSE(panel->holdingUp());
  loop.advance(2000);
  EXPECT_EQ(Kel::getVolume(), fast);

  down(72, 83);  // "f_volumeDown", held until the bottom
  loop.advance(5000);
  EXPECT_EQ(Kel::getVolume(), 0);
  up(72, 83);
  // Muting drops a hold and takes the buttons' pointer away.
  Kel::volumeSet(50);
  down(280, 83);
  Kel::muteMusic(true);
  EXPECT_FALSE(panel->holdingUp());
  loop.advance(500);
  EXPECT_EQ(Kel::getVolume(), 0);
  up(280, 83);
}

TEST_F(MusicPanelTest, ProgressAndSeek) {
  openWindow();
  clickAt(15 + 155, 155);  // before any track: nothing
  EXPECT_EQ(Kel::getMusicPlayLabel(), "");
  EXPECT_EQ(panel->player().getPlayedTime(), 0);

  Kel::playMusic("long");
  loop.advance(600);
  clickAt(15 + 155, 155);  // the middle of the strip
  frame();
  EXPECT_NEAR(panel->player().getPlayedTime(), 1200, 150);
  EXPECT_NEAR(panel->progressBar()->currentFrame(), 50, 3);
  // Moving over the strip sets its tip to the percentage.
  move(15 + 77.5, 155);
  EXPECT_EQ(panel->tip().tipObj().at("f_progressBarBg").tipText, "25 %");
}

TEST_F(MusicPanelTest, TheTrackListPlaysTheChosenLabelForced) {
  openWindow();
  Kel::playMusicList({"live01", "live02"});
  clickAt(100, 48);  // the combo box opens the list
  EXPECT_EQ(panel->trackList()->status(), framework::ListEx::Open);
  settle();
  auto item = panel->trackList()->getItem(4);  // "live05", not in the list
  auto p = item->localToGlobal({20, 10});
  testsupport::click(*stage, p.x, p.y);
  EXPECT_EQ(panel->trackList()->status(), framework::ListEx::Close);
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live05");
  EXPECT_EQ(panel->trackText()->text(), "live05");
  EXPECT_TRUE(panel->playList().empty());
  untilPassEnds();
  EXPECT_EQ(Kel::getMusicPlayLabel(), "live05");
  // A click on the background closes an open list.
  clickAt(100, 48);
  settle();
  clickAt(330, 150);
  EXPECT_EQ(panel->trackList()->status(), framework::ListEx::Close);
}

TEST_F(MusicPanelTest, AHostileRepertoireIsCutAndItsListBuiltInOnePass) {
  std::string xml = "<data><bgm>";
  for (int i = 0; i < 16000; ++i) xml += "<music label=\"t" + std::to_string(i) + "\">t.mp3</music>";
  xml += "</bgm></data>";
  testsupport::LogCapture log;
  panels->setRepertoire(framework::parseXml(xml));
  EXPECT_EQ(log.countAtLeast(platform::core::LogLevel::Warn), 1u);
  auto& list = *panel->trackList();
  // The fixture's 10 tracks are listed already; the new ones follow, up to the cap.
  ASSERT_EQ(list.length(), 10u + music::MusicPanel::MAX_TRACKS);
  EXPECT_EQ(list.getItemText(10)->text(), "t0");
  // The list's mask is one rectangle over all items, not one drawn per item added.
  std::size_t fills = 0;
  std::dynamic_pointer_cast<display::Shape>(list.mask())->graphics().forEachItem([&](const display::GraphicsItem& item) {
    if (item.kind == display::GraphicsItem::Kind::Fill) ++fills;
  });
  EXPECT_EQ(fills, 1u);
}

TEST_F(MusicPanelTest, TheWindowFadesCentresAndDrags) {
  Kel::musicControlPanelOpen();
  EXPECT_TRUE(panel->visible());
  settle();
  EXPECT_DOUBLE_EQ(panel->alpha(), 0.9);
  const double x0 = (1000 - panel->width()) / 2, y0 = (700 - panel->height()) / 2;
  EXPECT_EQ(panel->x(), x0);
  EXPECT_EQ(panel->y(), y0);
  // Dragged by its bar, dimmed meanwhile, released where it is.
  down(100, 15);
  move(150, 45);
  settle();
  EXPECT_DOUBLE_EQ(panel->alpha(), 0.6);
  auto p = panel->localToGlobal({0, 0});
  up(100, 15);
  settle();
  EXPECT_DOUBLE_EQ(panel->alpha(), 0.9);
  EXPECT_EQ(panel->x(), x0 + 50);
  EXPECT_EQ(p.y, y0 + 30);
  // The exit button closes it; the close fade ends hidden.
  clickAt(319, 18);
  loop.advance(200);
  EXPECT_TRUE(panel->visible());
  settle();
  EXPECT_FALSE(panel->visible());
  // A newer open replaces a close still running, so the window stays.
  Kel::musicControlPanelOpen();
  settle();
  Kel::musicControlPanelClose();
  loop.advance(200);
  Kel::musicControlPanelOpen();
  settle();
  EXPECT_TRUE(panel->visible());
  EXPECT_DOUBLE_EQ(panel->alpha(), 0.9);
}

}  // namespace

namespace {

class MusicAlerts : public musictest::MusicFixture {};

TEST_F(MusicAlerts, NoSoundChannelAsksToCheckTheSoundCard) {
  std::vector<std::string> alerts;
  auto sub = framework::Kel::bus().subscribe(framework::KelStatusEvent::ALERT, [&](platform::core::Event& e) {
    alerts.push_back(static_cast<framework::KelStatusEvent&>(e).alertText);
  });
  framework::MediaPlayerEvent e(framework::MediaPlayerEvent::SoundChannelError);
  panel->player().dispatchEvent(e);
  EXPECT_EQ(alerts, (std::vector<std::string>{"CHECK_SOUND_CARD"}));  // no dictionary in this fixture
  EXPECT_EQ(passes, 0);
}

}  // namespace
