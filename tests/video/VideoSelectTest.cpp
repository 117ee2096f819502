// The route chooser on a stage: its rows from a route object, opening and closing, picks by
// pointer and by touch, and the events it raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/art/ArtLibrary.h"
#include "platform/display/Stage.h"
#include "platform/render/TextLayout.h"
#include "framework/events/VideoGameEvent.h"
#include "tests/support/Harness.h"
#include "tests/support/Input.h"
#include "video/VideoSelectPanel.h"

namespace video {
namespace {

using platform::core::Value;
using framework::VideoGameEvent;

// The keys are out of number order, so a list that sorted them would show line1 first; the app's
// list keeps the object's order.
const Value kRoutes = Value::object({{"line3", "10.0.0.3"}, {"line1", "10.0.0.1"}, {"line2", "10.0.0.2"}});

class VideoSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::render::installTextMeasurer();
    // A static local, so the art is loaded once for the process and the result is shared by the
    // fixture's tests. If loading failed, the ASSERT below ends SetUp and gtest skips the test's
    // body.
    static const bool loaded = platform::art::ArtLibrary::shared().load("assets/art/video").ok();
    ASSERT_TRUE(loaded);
    chooser = VideoSelectAppUI::create();
    stage->setScreenSize(1136, 640);
    chooser->setPosition(19.5, 60);
    chooser->setVideoSelectPos(8, 90);
    stage->addChild(chooser);
    for (const char* type : {framework::VideoGameEvent::SELECT_VIDEO_IP, framework::VideoGameEvent::CLICK_VIDEOLIST_PANEL}) {
      subs.push_back(chooser->subscribe(type, [this](platform::core::Event& e) {
        auto& ve = static_cast<framework::VideoGameEvent&>(e);
        events.push_back(ve.type() + (ve.data.has("videoIp") ? " " + ve.data.get("videoIp").toText() : ""));
      }));
    }
  }

  // The stage point in the middle of list row `row`.
  platform::display::Point rowPoint(int row) const {
    auto box = chooser->appList()->comboBox();
    // Rows start at the top of the text field, and the added half lands in the middle of one: row
    // 2 is reached 2.5 row heights down.
    const double y = box->textField()->y() + (row + 0.5) * box->rowHeight();
    return box->localToGlobal({20, y});
  }
  void openList() {
    // This is a toggle, so it opens the list only when it is closed; the tests call setVideoIP
    // first, which closes it.
    chooser->setVideoSelectVisible();
    ASSERT_TRUE(chooser->videoServerSelector->visible());
  }

  testsupport::ManualLoop loop;
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(loop.runtime);
  std::shared_ptr<VideoSelectAppUI> chooser;
  std::vector<platform::core::Subscription> subs;
  std::vector<std::string> events;
};

TEST_F(VideoSelectTest, RoutesFillTheListInTheirOwnOrderAndCloseIt) {
  EXPECT_TRUE(chooser->videoServerSelector->visible()) << "open when built";
  EXPECT_FALSE(chooser->ChangeVideoOn);
  chooser->setVideoSelectVisible();  // open
  chooser->setVideoIP(kRoutes);
  auto list = chooser->appList();
  EXPECT_FALSE(list->visible());
  EXPECT_FALSE(chooser->ChangeVideoOn);
  EXPECT_EQ(list->names(), (std::vector<std::string>{"line3", "line1", "line2"}));
  EXPECT_EQ(list->addresses(), (std::vector<std::string>{"10.0.0.3", "10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(list->comboBox()->textField()->text(), "line3\nline1\nline2");
  EXPECT_EQ(list->comboBox()->textSize(), 35);
  EXPECT_GT(list->comboBox()->rowHeight(), 30);
  EXPECT_EQ(list->x(), 8);
  EXPECT_EQ(list->y(), 90);

  chooser->setVideoSelectVisible();
  EXPECT_TRUE(list->visible());
  chooser->setVideoSelectVisible();
  EXPECT_FALSE(list->visible());
  chooser->setVideoIP(Value::object());
  EXPECT_TRUE(list->names().empty());
}

TEST_F(VideoSelectTest, APointerPickRaisesTheRoutesAddressAndClosesTheList) {
  chooser->setVideoIP(kRoutes);
  openList();
  // Row 2 is line2 in the object's order; in a list sorted by number it would be line3 with
  // 10.0.0.3.
  const auto p = rowPoint(2);
  testsupport::click(*stage, p.x, p.y);
  EXPECT_EQ(events, std::vector<std::string>{"SELECT_VIDEO_IP 10.0.0.2"});
  EXPECT_EQ(chooser->appList()->selectedIP(), "10.0.0.2");
  EXPECT_FALSE(chooser->videoServerSelector->visible());
  EXPECT_FALSE(chooser->ChangeVideoOn);
  chooser->setVideoSelectVisible();
  EXPECT_TRUE(chooser->videoServerSelector->visible()) << "the next toggle opens it again";
}

TEST_F(VideoSelectTest, ATapPicksTheTappedRowWithoutHover) {
  chooser->setVideoIP(kRoutes);
  openList();
  const auto hovered = rowPoint(0);
  testsupport::pointerMove(*stage, hovered.x, hovered.y);  // a mouse once left it on the first row
  const auto p = rowPoint(1);
  // No move precedes the press and the hover was left on row 0, so the row has to come from the
  // tap's own point: row 1, 10.0.0.1.
  testsupport::pointerDown(*stage, p.x, p.y, 1);
  testsupport::pointerUp(*stage, p.x, p.y, 1);
  EXPECT_EQ(events, std::vector<std::string>{"SELECT_VIDEO_IP 10.0.0.1"});

  // After a refill with fewer rows a tap still picks the row under it.
  chooser->setVideoIP(Value::object({{"only", "10.0.0.9"}}));
  openList();
  const auto q = rowPoint(0);
  testsupport::pointerDown(*stage, q.x, q.y, 1);
  testsupport::pointerUp(*stage, q.x, q.y, 1);
  EXPECT_EQ(events.back(), "SELECT_VIDEO_IP 10.0.0.9");
}

TEST_F(VideoSelectTest, TheButtonAsksForTheListAndAnEmptyListPicksNothing) {
  chooser->setVideoIP(Value::object());
  const auto btn = chooser->videoSelectListBtn->localToGlobal({20, 15});
  testsupport::click(*stage, btn.x, btn.y);
  EXPECT_EQ(events, std::vector<std::string>{"CLICK_VIDEOLIST_PANEL"});
  EXPECT_TRUE(chooser->tip->tipObj().empty()) << "the app's chooser shows no tooltip";

  // This also shows that the click above did not open the list itself: had it done so, the toggle
  // would have closed it and the assertion would fail.
  openList();
  auto box = chooser->appList()->comboBox();
  const auto p = box->localToGlobal({2, 2});
  testsupport::click(*stage, p.x, p.y);
  EXPECT_EQ(events.size(), 1u);
}

TEST(VideoServerSelector, SortsByTheNumberInTheName) {
  auto list = VideoServerSelector::create();
  // The sort keys are 10, 2, 0 and 0. The two names without a number in that place come first, cdn
  // before line-xx as in the object.
  list->setVideoIP(Value::object({{"line-10", "a10"}, {"line-02", "a02"}, {"cdn", "a0"}, {"line-xx", "ax"}}));
  std::vector<std::string> order;
  for (const auto& r : list->rows()) order.push_back(r.label);
  EXPECT_EQ(order, (std::vector<std::string>{"cdn", "line-xx", "line-02", "line-10"}));

  std::string picked;
  auto sub = list->subscribe(framework::VideoGameEvent::SELECT_VIDEO_IP, [&](platform::core::Event& e) {
    picked = static_cast<framework::VideoGameEvent&>(e).data.get("videoIp").toText();
  });
  // The index counts sorted rows: row 3 is line-10 with a10, while the object's fourth entry is
  // line-xx with ax.
  list->selectIndex(3);
  EXPECT_EQ(picked, "a10");
  EXPECT_EQ(list->selectedIP(), "a10");
  EXPECT_FALSE(list->visible());
}

TEST(VideoServerSelector, AComboBoxHeldBeyondItsListPicksNothing) {
  std::shared_ptr<MyComboBox> box;
  {
    auto list = VideoServerSelectorApp::create();
    list->setVideoIP(kRoutes);
    box = list->comboBox();
    // Takes the box off the list before the scope ends the list's life, so that the box outlives
    // it with onPick still set.
    list->removeChild(box);
  }
  ASSERT_TRUE(box->onPick);
  box->onPick("line1");  // the list is gone: no call into it
}

// Characters are counted from 0, at most two are read, and together they must form a number:
// "line-02" gives 2, "route7" has just one there and gives 7, while "5x", "9-" and nothing at all
// give 0. A leading blank is let through, so " 4" gives 4.
TEST(VideoServerSelector, SortKeyReadsWhatStandsAtCharactersFiveAndSix) {
  const struct {
    const char* label;
    int key;
  } cases[] = {{"line-02", 2}, {"line-10", 10}, {"route7", 7}, {"line-5x", 0}, {"line-xx", 0},
               {"cdn", 0},     {"line-", 0},    {"line-9-east", 0}, {"line- 4", 4}};
  for (const auto& c : cases) EXPECT_EQ(VideoServerSelector::sortKey(c.label), c.key) << c.label;
}

}  // namespace
}  // namespace video
