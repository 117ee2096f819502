#pragma once
// Helpers for the card tests: a stage on a manual loop, a plain squeeze card of 150 x 210, and the
// outline of a mask read back from its drawing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cards/SquintCard.h"
#include "framework/utils/AppRun.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Display.h"
#include "tests/support/Harness.h"
#include "tests/support/Input.h"

namespace cards::testing {

using platform::display::Point;

// The card art, loaded into the shared library once per test program.
inline void loadCardArt() {
  static const bool loaded = [] {
    auto r = platform::art::ArtLibrary::shared().load("assets/art/cards");
    EXPECT_TRUE(r.ok());
    return true;
  }();
  (void)loaded;
}

struct StageFixture : ::testing::Test {
  StageFixture() { framework::AppRun::resetForTests(); }
  ~StageFixture() override { framework::AppRun::resetForTests(); }

  // Whole frames: 34 ms is one frame at 30 frames per second.
  void frames(int n) { loop.advance(34LL * n); }

  testsupport::ManualLoop loop;
  std::shared_ptr<platform::display::Stage> stage = [this] {
    auto s = platform::display::Stage::create(loop.runtime);
    s->setScreenSize(platform::display::Stage::DESIGN_WIDTH, platform::display::Stage::DESIGN_HEIGHT);
    return s;
  }();
};

inline std::shared_ptr<platform::display::Shape> plainRect(double w, double h, std::uint32_t color) {
  auto s = platform::display::Shape::create();
  s->graphics().beginFill(color);
  s->graphics().drawRect(0, 0, w, h);
  s->graphics().endFill();
  return s;
}

// A 150 x 210 card: a blue back, a white face, a small finger picture.
inline std::shared_ptr<SquintCard> plainCard() {
  auto face = platform::display::Sprite::create("face");
  face->addChild(plainRect(150, 210, 0xFFFFFF));
  return SquintCard::create(plainRect(150, 210, 0x2040A0), face, plainRect(40, 40, 0xE0B090));
}

// The corner points of every fill of a drawing, subpath by subpath.
inline std::vector<std::vector<Point>> outline(const platform::display::Graphics& g) {
  std::vector<std::vector<Point>> out;
  g.forEachItem([&](const platform::display::GraphicsItem& item) {
    if (item.kind != platform::display::GraphicsItem::Kind::Fill) return;
    for (const auto& op : item.ops) {
      if (op.kind == platform::display::PathOp::Kind::Move) out.emplace_back();
      if (op.kind == platform::display::PathOp::Kind::Line && !out.empty()) out.back().push_back(op.p1);
      if (op.kind == platform::display::PathOp::Kind::Move) out.back().push_back(op.p1);
    }
  });
  for (auto& path : out)
    if (path.size() > 1 && path.back() == path.front()) path.pop_back();
  return out;
}

}  // namespace cards::testing
