// The table screen pressed by a player in each role.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "tests/support/Controls.h"
#include "tests/table/controller/ControllerFixture.h"

namespace table {
namespace {

using platform::core::Value;
namespace display = platform::display;

void dump(const display::DisplayObject& o, int depth) {
  if (!o.visible()) return;
  auto* c = dynamic_cast<const display::DisplayObjectContainer*>(&o);
  if (!o.name().empty() && c && o.mouseEnabled()) {
    auto b = o.getBounds(o.stage());
    std::cout << std::string(depth * 2, ' ') << o.name() << " " << b.x << "," << b.y << " " << b.width << "x" << b.height << "\n";
  }
  if (c && c->mouseChildren())
    for (int i = 0; i < c->numChildren(); ++i) dump(*c->getChildAt(i), depth + 1);
}

class TableControls : public tabletest::ControllerFixture {};

TEST_F(TableControls, Dump) {
  enter("master");
  betting("R1", "1-7");
  dump(*stage, 0);
}

}  // namespace
}  // namespace table
