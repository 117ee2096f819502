#pragma once
// The table panels' art, loaded once per test program into the shared library, and a stage of
// the design size on a manual loop.

#include <gtest/gtest.h>

#include <memory>

#include "platform/art/ArtLibrary.h"
#include "platform/display/Stage.h"
#include "tests/support/Harness.h"

namespace tabletest {

inline void loadTableArt() {
  static const bool loaded = [] {
    auto r = platform::art::ArtLibrary::shared().load("assets/art/table");
    EXPECT_TRUE(r.ok());
    return true;
  }();
  (void)loaded;
}

struct Screen {
  Screen() {
    loadTableArt();
    stage = platform::display::Stage::create(loop.runtime);
    stage->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
  }
  testsupport::ManualLoop loop;
  std::shared_ptr<platform::display::Stage> stage;
};

}  // namespace tabletest
