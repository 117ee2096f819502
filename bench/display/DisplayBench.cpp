// One 1136 x 640 frame of a tree of 500 display objects, 50 of them text fields, and what the
// tree costs in memory. The tree: 50 panels, each a sprite with a rounded background, seven
// shapes (chips, a ring cut by the even-odd rule, lines) and one text field.
#include <benchmark/benchmark.h>

#include "bench/support/HeapCount.h"
#include "platform/display/Display.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

using namespace platform;
using namespace platform::display;

namespace {
std::shared_ptr<Sprite> buildTree(int panels) {
  auto root = Sprite::create("root");
  for (int i = 0; i < panels; ++i) {
    auto panel = Sprite::create("panel" + std::to_string(i));
    panel->setPosition(10 + (i % 10) * 112, 10 + (i / 10) * 125);
    auto bg = Shape::create("bg");
    bg->graphics().lineStyle(2, 0xE8F5E9);
    bg->graphics().beginFill(0x1B5E20);
    bg->graphics().drawRoundRect(0, 0, 104, 115, 16);
    bg->graphics().endFill();
    panel->addChild(bg);
    for (int k = 0; k < 5; ++k) {
      auto chip = Shape::create("chip" + std::to_string(k));
      chip->graphics().beginFill(k % 2 ? 0xC62828 : 0x1565C0);
      chip->graphics().drawCircle(0, 0, 9);
      chip->setPosition(14 + k * 19, 20);
      panel->addChild(chip);
    }
    auto ring = Shape::create("ring");
    ring->graphics().beginFill(0xFFC107);
    ring->graphics().drawCircle(52, 60, 22);
    ring->graphics().drawCircle(52, 60, 15);
    panel->addChild(ring);
    auto lines = Shape::create("lines");
    lines->graphics().lineStyle(1, 0xFFFFFF, 0.6);
    for (int k = 0; k < 6; ++k) {
      lines->graphics().moveTo(6, 40 + k * 8);
      lines->graphics().lineTo(98, 40 + k * 8);
    }
    panel->addChild(lines);
    auto label = TextField::create("label");
    TextFormat f;
    f.size = 14;
    f.color = 0xFFFFFF;
    f.align = TextAlign::Center;
    label->setDefaultTextFormat(f);
    label->setWidth(104);
    label->setHeight(22);
    label->setPosition(0, 90);
    label->setText("桌 " + std::to_string(i + 1) + " ¥ 1,234.50");
    panel->addChild(label);
    root->addChild(panel);
  }
  return root;
}

struct Scene {
  core::Runtime runtime{std::make_shared<core::ManualClock>(), 30};
  std::shared_ptr<Stage> stage = Stage::create(runtime);
  render::Renderer renderer{Stage::DESIGN_WIDTH, Stage::DESIGN_HEIGHT};
  std::shared_ptr<Sprite> tree;
  long long treeBytes = 0;
  std::uint64_t objects = 0;
  Scene() {
    render::installTextMeasurer();
    // Warm the font machinery first, so that its caches do not count as the tree's memory.
    render::PangoTextMeasurer().measure("桌 1 ¥", ResolvedTextFormat{}, 0);
    std::uint64_t before = DisplayObject::liveCount();
    long long bytes = bench::liveHeapBytes();
    tree = buildTree(50);
    treeBytes = bench::liveHeapBytes() - bytes;
    objects = DisplayObject::liveCount() - before;
    stage->addChild(tree);
  }
};

void BM_RenderFrame(benchmark::State& state) {
  Scene s;
  s.renderer.render(*s.stage);  // text layouts are made on the first frame and then kept
  for (auto _ : state) {
    s.renderer.render(*s.stage);
    benchmark::DoNotOptimize(s.renderer.data());
  }
  state.counters["objects"] = static_cast<double>(s.objects);
  state.counters["tree_bytes"] = static_cast<double>(s.treeBytes);
  state.counters["drawn"] = s.renderer.objectsDrawn();
  state.counters["image_cache_bytes"] = static_cast<double>(s.renderer.cacheBytes());
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

void BM_RenderFrameMovingText(benchmark::State& state) {
  Scene s;
  int n = 0;
  for (auto _ : state) {
    // Every text changes: each frame lays out all 50 again.
    for (const auto& p : s.tree->children())
      static_cast<TextField&>(*static_cast<Sprite&>(*p).getChildByName("label")).setText("¥ " + std::to_string(++n));
    s.renderer.render(*s.stage);
  }
}
BENCHMARK(BM_RenderFrameMovingText)->Unit(benchmark::kMillisecond);

void BM_RenderIfUnchanged(benchmark::State& state) {
  Scene s;
  s.renderer.render(*s.stage);
  for (auto _ : state) benchmark::DoNotOptimize(s.renderer.renderIfChanged(*s.stage));
}
BENCHMARK(BM_RenderIfUnchanged);

void BM_PointerMove(benchmark::State& state) {
  Scene s;
  int i = 0;
  for (auto _ : state) {
    s.stage->pointerMove((i * 37) % 1136, (i * 53) % 640);
    ++i;
  }
}
BENCHMARK(BM_PointerMove);

void BM_BuildTree(benchmark::State& state) {
  render::installTextMeasurer();
  for (auto _ : state) benchmark::DoNotOptimize(buildTree(50));
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);
}  // namespace
