#pragma once
// The panel host with the full music panel installed, on a stage with the facade initialised over
// it, and a repertoire of short silent tracks on disk (one label with no file behind it).

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "music/MusicPanel.h"
#include "tests/framework/panels/PanelsFixture.h"
#include "tests/support/Input.h"
#include "tests/support/Mp3Frames.h"

namespace musictest {

inline const std::vector<std::string> kShellList = {"live01", "live02", "live03", "live04", "live05"};

class MusicFixture : public panelstest::PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    music::install();
    start();
    // The tracks are read from the assets folder, which now holds them only.
    platform::core::Settings::instance().set("assets-dir", sounds.path());
    std::string xml = "<data><bgm>";
    for (const char* label : {"live01", "live02", "live03", "live04", "live05", "other", "long"}) {
      std::ofstream out(sounds.file(std::string(label) + ".mp3"), std::ios::binary);
      auto bytes = testsupport::silentMp3(std::string(label) == "long" ? 100 : 5);  // 2.4 s or 120 ms
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      xml += std::string("<music label=\"") + label + "\">" + label + ".mp3</music>";
    }
    xml += "<music label=\"gone1\">gone1.mp3</music><music label=\"gone2\">gone2.mp3</music>";
    xml += "<music label=\"live03\">other.mp3</music></bgm></data>";
    panels->setRepertoire(framework::parseXml(xml));
    panel = std::dynamic_pointer_cast<music::MusicPanel>(panels->musicPanel);
    ASSERT_NE(panel, nullptr);
    completeSub = framework::Kel::bus().subscribe(framework::KelStatusEvent::MUSIC_PANEL_PLAYING_COMPLETE,
                                                  [this](platform::core::Event&) { ++passes; });
  }
  void untilPassEnds() {
    const int before = passes;
    for (int i = 0; i < 200 && passes == before; ++i) frame();
    ASSERT_EQ(passes, before + 1);
  }
  // A point of the panel's art, on the stage.
  platform::display::Point at(double x, double y) const { return panel->localToGlobal({x, y}); }
  void down(double x, double y, int touch = 0) {
    auto p = at(x, y);
    testsupport::pointerDown(*stage, p.x, p.y, touch);
  }
  void move(double x, double y, int touch = 0) {
    auto p = at(x, y);
    testsupport::pointerMove(*stage, p.x, p.y, touch);
  }
  void up(double x, double y, int touch = 0) {
    auto p = at(x, y);
    testsupport::pointerUp(*stage, p.x, p.y, touch);
  }
  void clickAt(double x, double y) {
    auto p = at(x, y);
    testsupport::click(*stage, p.x, p.y);
  }
  void openWindow() {
    framework::Kel::musicControlPanelOpen();
    settle();
  }

  testsupport::TempDir sounds;
  std::shared_ptr<music::MusicPanel> panel;
  int passes = 0;
  platform::core::Subscription completeSub;
};

}  // namespace musictest
