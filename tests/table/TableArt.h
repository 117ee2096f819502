#pragma once
// A stage of the design size on a manual loop, with the table art loaded (see TableFixture.h),
// for the panels that need no facade.

#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Stage.h"
#include "tests/support/Harness.h"
#include "tests/table/TableFixture.h"

namespace tabletest {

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
