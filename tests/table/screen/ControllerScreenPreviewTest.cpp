// The table screen as the controller builds and drives it, at 1136 x 640 with the shipped English
// texts: betting with chips on the felt, the seat's own squeeze, and a result. A synthetic
// picture stands in for the dealer's video. PNG files under the build folder for a reviewer.
#include <gtest/gtest.h>

#include <filesystem>

#include "cards/MiPokerPanelVer2.h"
#include "platform/display/Bitmap.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "table/panels/bets/BetSensorPanel.h"
#include "table/panels/bets/BetSensorPanelEvent.h"
#include "table/panels/chips/CustomChipVIPApp.h"
#include "table/panels/command/CommandPanel.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "tests/table/controller/ControllerFixture.h"
#include "video/LiveVideo.h"
#include "video/VideoHDSD.h"

namespace table {
namespace {

using platform::core::Value;

class ControllerScreenPreview : public tabletest::ControllerFixture {
 protected:
  framework::XmlDocMap dictionaries() override { return shippedDictionary(); }
  void SetUp() override {
    ControllerFixture::SetUp();
    // After the fixture's set-up, which puts back the fixed-advance measurer: texts are sized
    // by the faces the renderer draws with, or the pictures clip them.
    platform::render::installTextMeasurer();
    stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
    // The lobby's dark screen shows through the top strip, which the table leaves free.
    stage->setColor(0x0B1A12);
    std::filesystem::create_directories(TABLE_SNAPSHOT_DIR);
  }
  // A still of the dealer's stream: a lit table top under a darker wall.
  void dealerPicture() {
    constexpr int w = 640, h = 360;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
        const bool table = y > h * 0.6;
        p[0] = static_cast<std::uint8_t>(table ? 20 : 60 + x / 16);
        p[1] = static_cast<std::uint8_t>(table ? 110 + y / 12 : 50 + y / 10);
        p[2] = static_cast<std::uint8_t>(table ? 50 : 70);
        p[3] = 255;
      }
    ctrl().videoPanel()->video0->video->setFrame(w, h, rgba);
  }
  void snap(const std::string& name) {
    loop.advance(40);
    renderer.render(*stage);
    EXPECT_TRUE(renderer.writePng((std::filesystem::path(TABLE_SNAPSHOT_DIR) / name).string()).ok()) << name;
  }
  void tapArea(int betType) {
    BetSensorPanelEvent e(BetSensorPanelEvent::CLK, betType);
    ctrl().betAreas()->dispatchEvent(e);
  }
  platform::render::Renderer renderer{platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT};
};

TEST_F(ControllerScreenPreview, BettingSqueezeAndResult) {
  enter("seat", "anna", "10,100,1000,10000,50000");
  seats({{"u1", "anna"}, {"u2", "bobby12"}});
  dealerPicture();
  update(Value::object({{"status", "betting"}, {"roundSerial", "25061231"}, {"roundNo", "3-14"}, {"countDown", 15},
                        {"gameCodeName", "8"}, {"miing", "0"}, {"result", "0"},
                        {"roadmap", "105,213,307,108,302,201,101,105,213,301,102,213"}}));
  raise(*ctrl().chipTray(), framework::VideoGameEvent::CHIP_VALUE, Value::object({{"chipValue", 100}}));
  tapArea(1);
  tapArea(1);
  tapArea(1);
  tapArea(2);
  snap("controller-betting.png");
  EXPECT_TRUE(ctrl().betAreas()->visible());

  raise(*ctrl().commandPanel(), framework::VideoGameEvent::COMMIT);
  server.message("onBet", Value::object({{"b1", 300}, {"b2", 100}}));
  update(Value::object({{"status", "dealing"}, {"countDown", 0}, {"poker", "S.5,H.13,D.2,C.1,,"},
                        {"pokershow", "N,Y,N,Y,N,N"}, {"miing", "1"}, {"mitype", "player"}, {"miName", "u1"},
                        {"pokerDown", 12}}));
  snap("controller-squeeze.png");
  EXPECT_TRUE(ctrl().squeezePanel()->visible());

  update(Value::object({{"pokershow", "Y,Y,Y,Y,N,N"}, {"miing", "0"}}));
  update(Value::object({{"status", "waiting"}, {"result", "5"}, {"pokershow", "Y,Y,Y,Y,N,N"},
                        {"roadmap", "105,213,307,108,302,201,101,105,213,301,102,213,201"}}));
  server.message("onUserInfo", Value::object({{"credit", 4800}, {"payoff", 200}}));
  loop.advance(cards::MiPokerPanel::SEND_DELAY_MS + BacVIPViewModelAppVer2::MIPOKER_CLOSE_MS);
  snap("controller-result.png");
  EXPECT_FALSE(ctrl().squeezePanel()->visible());

  // The same table seen by an observer while the seat squeezes the banker's cards.
  host->gameStop();
  enter("observer", "carl", "10,100,1000");
  seats({{"u1", "anna"}, {"u2", "bobby12"}});
  update(Value::object({{"status", "betting"}, {"roundSerial", "25061232"}, {"roundNo", "3-15"}, {"countDown", 3}}));
  update(Value::object({{"status", "dealing"}, {"countDown", 0}, {"poker", "S.5,H.13,D.2,C.1,,"},
                        {"pokershow", "Y,N,Y,N,N,N"}, {"miing", "1"}, {"mitype", "banker"}, {"miName", "u2"},
                        {"pokerDown", 9}}));
  snap("controller-watching.png");
  EXPECT_TRUE(ctrl().squeezePanel()->visible());
}

}  // namespace
}  // namespace table
