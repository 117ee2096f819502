#pragma once
// Shared pieces of the widget tests: a loop on the manual clock with a stage, and buttons drawn
// in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/utils/AppRun.h"
#include "framework/utils/ButtonEx.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Display.h"
#include "tests/support/Harness.h"
#include "tests/support/Input.h"

namespace widgets {

using namespace platform::display;

// A button drawn in code: a face rectangle and one frame per label. Options add the children
// that change the button's rules.
class CodeButton : public framework::ButtonEx {
 public:
  struct Look {
    std::vector<std::string> labels{"up", "over", "down"};
    Rectangle face{10, 5, 100, 40};
    bool background = false;  // a `background` clip with its own state frames
    bool sensor = false;      // a round `sensor` of radius 15 in the face's middle
    bool gap = false;         // the face in two small squares at opposite corners
    // A child `glow` shown only on the frame with this label.
    std::string glowOn;

    static Look of(std::vector<std::string> labels) {
      Look l;
      l.labels = std::move(labels);
      return l;
    }
    Look& withBackground() { return background = true, *this; }
    Look& withSensor() { return sensor = true, *this; }
    Look& withGap() { return gap = true, *this; }
    Look& withGlowOn(std::string label) { return glowOn = std::move(label), *this; }
  };
  explicit CodeButton(Look look) : look_(std::move(look)) {}

 protected:
  void buildArt() override {
    std::vector<std::shared_ptr<DisplayObject>> kids;
    const Rectangle& f = look_.face;
    auto square = [](const std::string& name, double x, double y, double w, double h) {
      auto s = Shape::create(name);
      s->graphics().beginFill(0x336699);
      s->graphics().drawRect(0, 0, w, h);
      s->graphics().endFill();
      s->setPosition(x, y);
      return s;
    };
    if (look_.gap) {
      kids.push_back(square("face", f.x, f.y, 20, 20));
      kids.push_back(square("mark", f.right() - 20, f.bottom() - 20, 20, 20));
    } else {
      kids.push_back(square("face", f.x, f.y, f.width, f.height));
    }
    if (look_.background) {
      auto bg = MovieClip::create("background");
      std::vector<TimelineFrame> frames(3);
      frames[0].label = "up";
      frames[1].label = "over";
      frames[2].label = "down";
      bg->setTimeline(frames, {});
      bg->graphics().beginFill(0x224466);
      bg->graphics().drawRect(0, 0, f.width, f.height);
      bg->graphics().endFill();
      bg->setPosition(f.x, f.y);
      kids.push_back(bg);
    }
    if (look_.sensor) {
      auto s = Shape::create("sensor");
      s->graphics().beginFill(0xFF0000);
      s->graphics().drawCircle(0, 0, 15);
      s->graphics().endFill();
      s->setPosition(f.x + f.width / 2, f.y + f.height / 2);
      kids.push_back(s);
    }
    std::vector<TimelineFrame> frames;
    for (const auto& l : look_.labels) {
      TimelineFrame tf;
      tf.label = l;
      frames.push_back(tf);
    }
    if (!look_.glowOn.empty()) {
      kids.push_back(square("glow", f.x, f.y, 5, 5));
      for (auto& tf : frames)
        if (tf.label != look_.glowOn) tf.children = std::vector<std::string>{"face", "background", "sensor", "mark"};
    }
    setTimeline(frames, kids);
  }

 private:
  Look look_;
};

// A stage on the manual clock; the program-wide state the widgets touch is reset around each test.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    framework::AppRun::resetForTests();
    framework::ButtonEx::setLang("tw");
    useDevice("");
  }
  void TearDown() override {
    framework::ButtonEx::setLang("tw");
    useDevice("");
    TextMeasurer::setCurrent(nullptr);
    framework::AppRun::resetForTests();
  }

  // The device profile buttons made from now on see ("" for the default, a desktop).
  static void useDevice(const std::string& name) {
    if (name.empty()) platform::core::Settings::instance().clear("device");
    else platform::core::Settings::instance().set("device", name);
    platform::device::resetProfile();
  }

  // A built button of the look, on the stage at (x, y).
  std::shared_ptr<CodeButton> button(CodeButton::Look look = {}, double x = 100, double y = 100) {
    auto b = framework::ButtonEx::create<CodeButton>(std::move(look));
    b->setPosition(x, y);
    stage->addChild(b);
    return b;
  }

  // The states a button announced, joined by ",".
  struct Announced {
    std::string seen;
    platform::core::Subscription sub;
    explicit Announced(framework::ButtonEx& b) {
      sub = b.subscribe(framework::ButtonExEvent::ButtonStatus, [this](platform::core::Event& e) {
        auto* be = e.as<framework::ButtonExEvent>();
        seen += (seen.empty() ? "" : ",") + be->status;
      });
    }
    std::string take() { return std::exchange(seen, {}); }
  };

  testsupport::ManualLoop loop;
  std::shared_ptr<Stage> stage = Stage::create(loop.runtime);
};

}  // namespace widgets
