// Pictures of the music window over a felt table, open and muted with its track list down, under
// build/snapshots/ for review; the checks only make sure it was drawn where it stands.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/kel/Kel.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/music/MusicFixture.h"

namespace {

using framework::Kel;
namespace display = platform::display;

class MusicSnapshot : public musictest::MusicFixture {
 protected:
  void SetUp() override {
    platform::render::installTextMeasurer();
    MusicFixture::SetUp();
    auto felt = display::Sprite::create("felt");
    felt->graphics().beginFill(0x0B5D1E);
    felt->graphics().drawRect(0, 0, 1136, 640);
    felt->graphics().endFill();
    main->addChildAt(felt, 0);
    std::filesystem::create_directories("build/snapshots");
  }
  void TearDown() override {
    MusicFixture::TearDown();
    display::TextMeasurer::setCurrent(nullptr);
  }
  platform::render::Renderer renderer{1136, 640};
};

TEST_F(MusicSnapshot, OpenMutedAndWithItsList) {
  Kel::playMusic("live02");
  openWindow();
  renderer.render(*stage);
  ASSERT_TRUE(renderer.writePng("build/snapshots/music.png").ok());
  // The window's dark face where it is centred; the felt beside it.
  auto inside = panel->localToGlobal({20, 140});
  EXPECT_LT(renderer.pixel(static_cast<int>(inside.x), static_cast<int>(inside.y)) & 0xFF, 0x60u);
  EXPECT_EQ(renderer.pixel(10, 10) & 0xFFFFFF, 0x0B5D1Eu);

  Kel::volumeSet(40);
  Kel::muteMusic(true);
  clickAt(100, 48);
  settle();
  renderer.render(*stage);
  ASSERT_TRUE(renderer.writePng("build/snapshots/music-muted-list.png").ok());
}

}  // namespace
