// The music panel as the client installs it, opened through the facade: each of its controls
// pressed by the mouse at its middle through the stage.
#include <gtest/gtest.h>

#include <functional>

#include "framework/kel/Kel.h"
#include "tests/music/MusicFixture.h"
#include "tests/support/Controls.h"
#include "tests/support/Input.h"

namespace musictest {
namespace {

using framework::Kel;

class MusicControls : public MusicFixture {};

TEST_F(MusicControls, EveryControlOfTheMusicPanelTakesItsPress) {
  Kel::playMusicList(kShellList, true);
  openWindow();
  Kel::volumeSet(50);
  settle();
  struct Row {
    const char* control;
    std::function<bool()> effect;
    bool held = false;  // pressed for one frame before the release, as a finger or a click lasts
  };
  const Row rows[] = {
      {"f_volumeUp", [] { return Kel::getVolume() == 52; }, true},
      {"f_volumeDown", [] { return Kel::getVolume() == 50; }, true},
      {"f_mute_2", [] { return Kel::getMusicMute(); }},
      {"f_mute_1", [] { return !Kel::getMusicMute(); }},
      {"f_comboBox", [this] { return panel->trackList()->status() == framework::ListEx::Open; }},
      {"f_comboBox", [this] { return panel->trackList()->status() != framework::ListEx::Open; }},
      {"f_exit", [this] { return !panel->visible() || panel->alpha() < 1; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.control);
    if (r.held) {
      ASSERT_TRUE(testsupport::takesPress(*stage, *panel, r.control));
      const auto b = testsupport::findShown(*panel, r.control)->getBounds(stage.get());
      testsupport::pointerDown(*stage, b.x + b.width / 2, b.y + b.height / 2);
      loop.advance(34);  // one frame
      testsupport::pointerUp(*stage, b.x + b.width / 2, b.y + b.height / 2);
    } else {
      EXPECT_TRUE(testsupport::pressControl(*stage, *panel, r.control));
    }
    settle();
    EXPECT_TRUE(r.effect()) << "the press of " << r.control << " did not do its part";
  }
}

}  // namespace
}  // namespace musictest
