// Children order, names, stage membership and event propagation of the display tree.
#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/Harness.h"

using namespace platform::display;

namespace {
// Joins the names in child order, bottom to top, so with one-letter names a whole order can be
// compared as one short string.
std::string names(const DisplayObjectContainer& c) {
  std::string s;
  for (const auto& ch : c.children()) s += ch->name();
  return s;
}
// The returned root is the only owner of its three children, so a child removed by a test ends
// unless the test holds it.
std::shared_ptr<Sprite> abc() {
  auto root = Sprite::create("root");
  for (const char* n : {"a", "b", "c"}) root->addChild(Sprite::create(n));
  return root;
}
}  // namespace

// Indexes for setChildIndex count after the child has been taken out: moving "a" to 2 in "abc"
// leaves "bc" and then gives "bca". Adding a child that is already there moves it and makes no
// duplicate, and inserting at 3, the number of children, appends.
TEST(DisplayTree, ChildOrderOperations) {
  struct Case {
    const char* what;
    std::function<void(Sprite&)> op;
    const char* order;
  };
  const std::vector<Case> cases = {
      {"addChild of a child moves it on top", [](Sprite& r) { r.addChild(r.getChildByName("a")); }, "bca"},
      {"addChildAt 0", [](Sprite& r) { r.addChildAt(Sprite::create("d"), 0); }, "dabc"},
      {"addChildAt end", [](Sprite& r) { r.addChildAt(Sprite::create("d"), 3); }, "abcd"},
      {"setChildIndex down", [](Sprite& r) { r.setChildIndex(r.getChildByName("c"), 0); }, "cab"},
      {"setChildIndex up", [](Sprite& r) { r.setChildIndex(r.getChildByName("a"), 2); }, "bca"},
      {"removeChildAt middle", [](Sprite& r) { r.removeChildAt(1); }, "ac"},
      {"removeChild by pointer", [](Sprite& r) { r.removeChild(r.getChildByName("c")); }, "ab"},
      {"removeChild of a stranger does nothing", [](Sprite& r) { EXPECT_EQ(r.removeChild(Sprite::create("x")), nullptr); }, "abc"},
      {"swapChildren", [](Sprite& r) { r.swapChildren(r.getChildAt(0).get(), r.getChildAt(2).get()); }, "cba"},
      {"removeChildren", [](Sprite& r) { r.removeChildren(); }, ""},
  };
  for (const auto& c : cases) {
    // A fresh tree for each case, so no operation sees the order left by the one before.
    auto root = abc();
    c.op(*root);
    EXPECT_EQ(names(*root), c.order) << c.what;
  }
}

// Lookups that find nothing answer with -1 or nullptr and don't throw, even for a negative index.
// contains() covers the object itself and every depth below it, whereas getChildIndex() looks at
// direct children only. root() works without a stage and gives the topmost ancestor.
TEST(DisplayTree, LookupAndMembership) {
  auto root = abc();
  auto b = root->getChildByNameAs<Sprite>("b");
  ASSERT_TRUE(b);
  auto inner = Shape::create("inner");
  b->addChild(inner);
  EXPECT_EQ(root->getChildIndex(b), 1);
  EXPECT_EQ(root->getChildIndex(inner), -1);  // a grandchild is no child
  EXPECT_TRUE(root->contains(inner.get()));
  EXPECT_TRUE(root->contains(root.get()));
  EXPECT_FALSE(b->contains(root.get()));
  EXPECT_EQ(root->getChildByName("missing"), nullptr);
  EXPECT_EQ(root->getChildAt(3), nullptr);
  EXPECT_EQ(root->getChildAt(-1), nullptr);
  EXPECT_EQ(inner->parent(), b.get());
  EXPECT_EQ(inner->root(), root.get());
  // A child moved to another container leaves the first.
  root->addChild(inner);
  EXPECT_EQ(b->numChildren(), 0);
  EXPECT_EQ(inner->parent(), root.get());
}

// Unlike lookups, changes with bad arguments throw. The closing check shows that each refusal came
// before anything moved: the order is still "abc".
TEST(DisplayTree, RefusesCyclesAndBadIndexes) {
  auto root = abc();
  auto b = root->getChildByNameAs<Sprite>("b");
  EXPECT_THROW(b->addChild(root), std::invalid_argument);
  EXPECT_THROW(root->addChild(root), std::invalid_argument);
  EXPECT_THROW(root->addChild(nullptr), std::invalid_argument);
  // With three children, 3 is the last index accepted for an insertion, so 5 is out of range.
  EXPECT_THROW(root->addChildAt(Sprite::create("d"), 5), std::out_of_range);
  EXPECT_THROW(root->setChildIndex(Sprite::create("d"), 0), std::invalid_argument);
  EXPECT_EQ(names(*root), "abc");
}

TEST(DisplayTree, StageMembershipEvents) {
  testsupport::ManualLoop loop;
  auto stage = Stage::create(loop.runtime);
  auto parent = Sprite::create("parent");
  auto child = Sprite::create("child");
  parent->addChild(child);
  std::vector<std::string> log;
  for (auto* o : {static_cast<DisplayObject*>(parent.get()), static_cast<DisplayObject*>(child.get())}) {
    for (const char* t : {Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE}) {
      o->addEventListener(t, [&log, o, t](platform::core::Event& e) {
        // The target check keeps out events of another object that pass through this one. The sign
        // records whether stage() was set at the moment of the call, which is how the order of
        // notice and detachment becomes visible.
        if (e.target() == o) log.push_back(o->name() + ":" + t + (o->stage() ? "+" : "-"));
      });
    }
  }
  stage->addChild(parent);
  // The child was never added to the stage itself; it gets there through its parent.
  EXPECT_EQ(child->stage(), stage.get());
  stage->removeChild(parent);
  EXPECT_EQ(child->stage(), nullptr);
  // Parents hear first on the way in; both still see the stage while they are told they leave it.
  EXPECT_EQ(log, (std::vector<std::string>{"parent:addedToStage+", "child:addedToStage+", "parent:removedFromStage+",
                                           "child:removedFromStage+"}));
}

TEST(DisplayTree, EventPhasesAlongAncestors) {
  auto root = Sprite::create("root");
  auto mid = Sprite::create("mid");
  auto leaf = Sprite::create("leaf");
  root->addChild(mid);
  mid->addChild(leaf);
  std::vector<std::string> log;
  for (auto* o : {root.get(), mid.get(), leaf.get()}) {
    // The last argument registers for the capture phase. At the leaf this listener stays silent,
    // since the target's own phase is not capturing; were it called, ":?" would show up in the
    // log.
    o->addEventListener("ping", [&log, o](platform::core::Event& e) {
      log.push_back(o->name() + (e.eventPhase() == platform::core::EventPhase::Capturing ? ":capture" : ":?"));
    }, 0, true);
    o->addEventListener("ping", [&log, o](platform::core::Event& e) {
      const char* ph = e.eventPhase() == platform::core::EventPhase::AtTarget ? ":target" : ":bubble";
      log.push_back(o->name() + ph);
    });
  }
  Event bubbling("ping", true);
  leaf->dispatchEvent(bubbling);
  EXPECT_EQ(log, (std::vector<std::string>{"root:capture", "mid:capture", "leaf:target", "mid:bubble", "root:bubble"}));

  log.clear();
  // An event that doesn't bubble still travels down through the ancestors; only the way back up is
  // left out.
  Event flat("ping", false);
  leaf->dispatchEvent(flat);
  EXPECT_EQ(log, (std::vector<std::string>{"root:capture", "mid:capture", "leaf:target"}));

  log.clear();
  // Stopping in mid's capture phase keeps the event from the leaf and from all bubbling, but not
  // from mid's other capture listener, so "mid:capture" is still logged.
  mid->addEventListener("ping", [](platform::core::Event& e) { e.stopPropagation(); }, 5, true);
  Event stopped("ping", true);
  leaf->dispatchEvent(stopped);
  EXPECT_EQ(log, (std::vector<std::string>{"root:capture", "mid:capture"}));
}

TEST(DisplayTree, ListenerThatRemovesItsOwnObjectMidDispatch) {
  auto root = Sprite::create("root");
  std::weak_ptr<Sprite> weakLeaf;
  std::vector<std::string> log;
  {
    auto leaf = Sprite::create("leaf");
    weakLeaf = leaf;
    root->addChild(leaf);
    // The only owner is the parent: removing the child drops its last reference mid-dispatch.
    leaf->addEventListener("click", [&log, r = root.get()](platform::core::Event& e) {
      log.push_back("first");
      // The parent lets go of the leaf here while its listeners are being called. The dispatch has
      // to keep the object alive by itself, or the "second" listener would run on a destroyed
      // leaf.
      r->removeChild(static_cast<DisplayObject*>(e.currentTarget()));
    });
    leaf->addEventListener("click", [&log](platform::core::Event&) { log.push_back("second"); });
  }
  root->addEventListener("click", [&log](platform::core::Event&) { log.push_back("root"); });
  {
    auto leaf = weakLeaf.lock();
    MouseEvent e(MouseEvent::CLICK);
    DisplayObject* raw = leaf.get();
    // The test gives up its own reference before dispatching. Holding it would hide a dispatch
    // that fails to keep its target alive.
    leaf.reset();
    raw->dispatchEvent(e);
  }
  // The path fixed at the start still bubbles to the old parent, and the object is gone after.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "root"}));
  EXPECT_TRUE(weakLeaf.expired());
  EXPECT_EQ(root->numChildren(), 0);
}

TEST(DisplayTree, EnterFrameReachesListenersOnAndOffStage) {
  testsupport::ManualLoop loop;
  auto stage = Stage::create(loop.runtime);
  auto on = Sprite::create("on");
  auto off = Sprite::create("off");
  stage->addChild(on);
  int onCount = 0, offCount = 0;
  on->addEventListener(Event::ENTER_FRAME, [&](platform::core::Event&) { ++onCount; });
  // This sprite never gets a parent, so frames must reach it by some way other than a walk down
  // from the stage.
  off->addEventListener(Event::ENTER_FRAME, [&](platform::core::Event&) { ++offCount; });
  loop.advance(100);  // three frames at 30 per second
  EXPECT_EQ(onCount, 3);
  EXPECT_EQ(offCount, 3);
}

// The frame walk over every live object, after many have ended (their places are reused) and
// others were made since: each live listener hears each frame once, in order of creation.
TEST(DisplayTree, EnterFrameAfterObjectsEndAndOthersAreMade) {
  testsupport::ManualLoop loop;
  auto stage = Stage::create(loop.runtime);
  std::vector<std::shared_ptr<Sprite>> objects;
  std::vector<int> heard;
  // The vector is the only lasting owner, so resetting an entry ends the object. The id is
  // captured by value because it must outlive this call.
  auto make = [&](int id) {
    auto s = Sprite::create();
    s->addEventListener(Event::ENTER_FRAME, [&heard, id](platform::core::Event&) { heard.push_back(id); });
    objects.push_back(s);
  };
  for (int i = 0; i < 300; ++i) make(i);
  // Every object but each tenth ends; some end from inside a frame's listener.
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (i % 10 != 0 && i < 250) objects[i].reset();
  // A second listener on an object in the middle of the walk ends objects that are still to come
  // and makes a new one. The current frame must neither skip the former nor include the latter.
  objects[260]->addEventListener(Event::ENTER_FRAME, [&](platform::core::Event&) {
    for (std::size_t i = 270; i < 300; ++i) objects[i].reset();
    make(1000);
  });
  loop.advance(33);
  // First frame: 0, 10 and so on up to 240 are 25 survivors, and 250 to 299 add 50, so 75 ids are
  // heard. 1000 is missing because it was made during the walk.
  std::vector<int> expected;
  for (int i = 0; i < 250; i += 10) expected.push_back(i);
  for (int i = 250; i < 300; ++i) expected.push_back(i);  // those ended by the listener heard it too
  EXPECT_EQ(heard, expected);
  heard.clear();
  loop.advance(33);
  expected.clear();
  for (int i = 0; i < 250; i += 10) expected.push_back(i);
  for (int i = 250; i < 270; ++i) expected.push_back(i);
  // The listener on 260 runs again in this frame and makes another 1000. That one is not heard yet
  // either, so the id appears once, after the 20 survivors from 250 to 269.
  expected.push_back(1000);
  EXPECT_EQ(heard, expected);
}

TEST(DisplayTree, VersionMovesOnlyWhenSomethingBelowChanges) {
  testsupport::ManualLoop loop;
  auto stage = Stage::create(loop.runtime);
  auto s = Sprite::create();
  auto shape = Shape::create();
  s->addChild(shape);
  stage->addChild(s);
  // Taken after the tree is complete, so that building it doesn't count as a change.
  auto v = stage->version();
  // x is 0 already; setting an equal value must not move the version.
  s->setX(0);  // no change
  EXPECT_FALSE(stage->changedSince(v));
  shape->graphics().beginFill(0xFF0000);
  EXPECT_TRUE(stage->changedSince(v));
  v = stage->version();
  // Read after the fill, so the comparison at the end is about the move alone.
  auto sv = shape->version();
  shape->setX(5);  // moving an object changes its parent's drawing, not its own
  EXPECT_TRUE(stage->changedSince(v));
  EXPECT_EQ(shape->version(), sv);
}

// The grandchild is held outside the block and so outlives the stage it was on. Locals end in
// reverse order, the stage before its loop.
TEST(DisplayTree, ObjectsOutlivingTheirStageForgetIt) {
  std::shared_ptr<Sprite> grandchild = Sprite::create("g");
  {
    testsupport::ManualLoop loop;
    auto stage = Stage::create(loop.runtime);
    auto child = Sprite::create("c");
    child->addChild(grandchild);
    stage->addChild(child);
    EXPECT_EQ(grandchild->stage(), stage.get());
  }
  // The link is cleared at every depth, not just for the stage's direct children. Without that,
  // mouseX() would have a destroyed stage to ask; with no stage it answers 0.
  EXPECT_EQ(grandchild->stage(), nullptr);
  EXPECT_EQ(grandchild->mouseX(), 0);
}
