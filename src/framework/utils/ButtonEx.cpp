#include "framework/utils/ButtonEx.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "framework/kel/layout/Device.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace framework {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::MouseEvent;
using platform::display::Shape;

namespace {

// Every button that exists, in order of construction.
std::vector<ButtonEx*>& everyButton() {
  static std::vector<ButtonEx*> list;
  return list;
}

std::string& buttonLang() {
  static std::string lang = "tw";
  return lang;
}

bool isState(const std::string& s) { return s == ButtonEx::UP || s == ButtonEx::OVER || s == ButtonEx::DOWN; }
bool isLangLabel(const std::string& s) { return s == "tw" || s == "cn" || s == "us"; }

// Stops an object and everything below it from taking the pointer.
void mouseOff(DisplayObject& o) {
  o.setMouseEnabled(false);
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) c->setMouseChildren(false);
}

// A button drawn by a symbol of the art library.
class ArtButton : public ButtonEx {
 public:
  ArtButton(std::string symbol, const platform::art::ArtLibrary& library) : symbol_(std::move(symbol)), library_(library) {}

 protected:
  void buildArt() override {
    auto art = library_.create(symbol_);
    adoptArt(*art);
    if (name().empty()) setName(symbol_);
  }

 private:
  std::string symbol_;
  const platform::art::ArtLibrary& library_;
};

}  // namespace

ButtonEx::ButtonEx() { everyButton().push_back(this); }

ButtonEx::~ButtonEx() {
  auto& list = everyButton();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::shared_ptr<ButtonEx> ButtonEx::fromArt(std::string_view symbol) {
  return fromArt(symbol, platform::art::ArtLibrary::shared());
}

std::shared_ptr<ButtonEx> ButtonEx::fromArt(std::string_view symbol, const platform::art::ArtLibrary& library) {
  std::shared_ptr<ButtonEx> b = std::make_shared<ArtButton>(std::string(symbol), library);
  b->build();
  return b;
}

void ButtonEx::build() {
  if (built_) return;
  built_ = true;
  buildArt();
  initialise();
}

// The art library hands out finished clips; a button has to be that clip itself, so the clip's
// timeline is read frame by frame and rebuilt here. Each child property that changes between
// frames is set by every frame that shows the child; the others stay the child's own, free for
// the code to change, as in the art.
void ButtonEx::adoptArt(MovieClip& art) {
  const int total = art.totalFrames();
  const int startFrame = art.currentFrame();
  const bool playing = art.isPlaying();
  art.stop();

  std::vector<std::shared_ptr<DisplayObject>> order;  // every timeline child, bottom first
  std::vector<std::vector<DisplayObject*>> present(static_cast<std::size_t>(total));
  std::vector<std::map<DisplayObject*, platform::display::ChildState>> states(static_cast<std::size_t>(total));
  std::vector<std::string> labels(static_cast<std::size_t>(total));
  for (int f = 1; f <= total; ++f) {
    const auto fi = static_cast<std::size_t>(f - 1);
    art.gotoAndStop(f);
    labels[fi] = art.currentFrameLabel();
    std::size_t at = 0;  // where a child first seen on this frame goes in `order`
    for (const auto& c : art.children()) {
      auto it = std::find(order.begin(), order.end(), c);
      if (it == order.end()) it = order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), c);
      at = static_cast<std::size_t>(it - order.begin()) + 1;
      present[fi].push_back(c.get());
      states[fi][c.get()] = platform::display::captureState(*c);
    }
  }

  std::vector<platform::display::TimelineFrame> frames(static_cast<std::size_t>(total));
  for (std::size_t fi = 0; fi < frames.size(); ++fi) {
    frames[fi].label = labels[fi];
    if (present[fi].size() != order.size()) {
      std::vector<std::string> names;
      for (auto* c : present[fi])
        if (!c->name().empty()) names.push_back(c->name());
      frames[fi].children = std::move(names);
    }
  }
  for (const auto& c : order) {
    std::vector<std::size_t> shown;
    for (std::size_t fi = 0; fi < states.size(); ++fi)
      if (states[fi].count(c.get())) shown.push_back(fi);
    const platform::display::ChildState base = states[shown.front()][c.get()];
    auto varies = [&](auto field) {
      return std::any_of(shown.begin(), shown.end(), [&](std::size_t fi) { return field(states[fi][c.get()]) != field(base); });
    };
    const bool vx = varies([](const platform::display::ChildState& s) { return s.x; });
    const bool vy = varies([](const platform::display::ChildState& s) { return s.y; });
    const bool vsx = varies([](const platform::display::ChildState& s) { return s.scaleX; });
    const bool vsy = varies([](const platform::display::ChildState& s) { return s.scaleY; });
    const bool vr = varies([](const platform::display::ChildState& s) { return s.rotation; });
    const bool va = varies([](const platform::display::ChildState& s) { return s.alpha; });
    const bool vv = varies([](const platform::display::ChildState& s) { return s.visible; });
    const bool vt = varies([](const platform::display::ChildState& s) { return s.tint; });
    const bool vtx = varies([](const platform::display::ChildState& s) { return s.text; });
    // Back to what the first frame that shows it shows; a tint that changes comes from frames.
    c->setPosition(*base.x, *base.y);
    c->setScaleX(*base.scaleX);
    c->setScaleY(*base.scaleY);
    c->setRotation(*base.rotation);
    c->setAlpha(*base.alpha);
    c->setVisible(*base.visible);
    if (vt) {
      platform::display::ColorTransform plain;
      plain.alphaMultiplier = c->colorTransform().alphaMultiplier;
      c->setColorTransform(plain);
    }
    if (auto* t = dynamic_cast<platform::display::TextField*>(c.get()); t && base.text) t->setText(*base.text);
    if (c->name().empty() || !(vx || vy || vsx || vsy || vr || va || vv || vt || vtx)) continue;
    for (std::size_t fi : shown) {
      const platform::display::ChildState& s = states[fi][c.get()];
      platform::display::ChildState& st = frames[fi].sets[c->name()];
      if (vx) st.x = s.x;
      if (vy) st.y = s.y;
      if (vsx) st.scaleX = s.scaleX;
      if (vsy) st.scaleY = s.scaleY;
      if (vr) st.rotation = s.rotation;
      if (va) st.alpha = s.alpha;
      if (vv) st.visible = s.visible;
      if (vt && s.tint) st.tint = s.tint;
      if (vtx) st.text = s.text;
    }
  }

  // The clip gives up its children for good, so that it cannot take them back on a frame change.
  art.setTimeline({}, {});
  setTimeline(std::move(frames), std::move(order));
  setScale9Grid(art.scale9Grid());
  if (playing) gotoAndPlay(startFrame);
  else gotoAndStop(startFrame);
}

void ButtonEx::initialise() {
  // 1. The hand pointer.
  setButtonMode(true);
  // 2. The device kind decides the pointer rules for the button's whole life.
  touchDevice_ = touchRulesFor(osText());
  // 3. The made pointer area: the button's size, from the smallest child position.
  double minX = 0, minY = 0;
  if (numChildren() > 0) {
    minX = minY = std::numeric_limits<double>::infinity();
    for (const auto& c : children()) {
      minX = std::min(minX, c->x());
      minY = std::min(minY, c->y());
    }
  }
  const double w = width(), h = height();
  hitRect_ = Shape::create();
  hitRect_->graphics().beginFill(0x000000, 0);
  hitRect_->graphics().drawRect(0, 0, w, h);
  hitRect_->graphics().endFill();
  hitRect_->setPosition(minX, minY);
  // 4.
  applyHitArea();
  // 5. Own pointer listeners; the release anywhere on the stage once the button first gets there.
  ownSubs_.push_back(subscribe(MouseEvent::MOUSE_DOWN, [this](platform::core::Event&) { onPress(); }));
  ownSubs_.push_back(subscribe(MouseEvent::MOUSE_UP, [this](platform::core::Event&) { onRelease(); }));
  ownSubs_.push_back(subscribe(MouseEvent::MOUSE_OVER, [this](platform::core::Event&) { onEnter(); }));
  ownSubs_.push_back(subscribe(MouseEvent::MOUSE_OUT, [this](platform::core::Event&) { onLeave(); }));
  ownSubs_.push_back(subscribe(platform::display::Event::ADDED_TO_STAGE, [this](platform::core::Event& e) {
    if (e.target() == this) onAddedToStage();
  }));
  if (stage()) onAddedToStage();
  // 6. A language button keeps its labels; without a `background` it shows no hand pointer.
  for (const auto& l : currentLabels())
    if (isLangLabel(l.name)) langButton_ = true;
  if (langButton_) {
    for (const auto& l : currentLabels()) labels_.push_back(l.name);
    if (!getChildByName("background")) setButtonMode(false);
  }
  // 7. Off the stage, a pointer-driven button goes back to "up".
  ownSubs_.push_back(subscribe(platform::display::Event::REMOVED_FROM_STAGE, [this](platform::core::Event& e) {
    if (e.target() != this || !autoMouseStatus_) return;
    auto keep = self();
    changeStatus(UP);
  }));
  // 8.
  applyLang();
}

void ButtonEx::onAddedToStage() {
  if (stageListened_ || !stage()) return;
  stageListened_ = true;
  // Weak: the stage may outlive the button (the subscription then removes itself), or go first.
  std::weak_ptr<DisplayObject> me = weak_from_this();
  stageRelease_ = stage()->subscribe(MouseEvent::MOUSE_UP, [me](platform::core::Event&) {
    if (auto b = std::static_pointer_cast<ButtonEx>(me.lock())) b->onRelease();
  });
}

void ButtonEx::applyHitArea() {
  if (!hitRect_) return;
  auto sensor = getChildByName("sensor");
  if (sensor) {
    for (const auto& c : children())
      if (c != hitRect_ && c != sensor) mouseOff(*c);
    sensor->setAlpha(0);
    DisplayObject::setHitArea(sensor);
    return;
  }
  for (const auto& c : children())
    if (c != hitRect_) mouseOff(*c);
  addChild(hitRect_);
  DisplayObject::setHitArea(hitRect_);
}

void ButtonEx::setLang(const std::string& lang) {
  buttonLang() = lang;
  // A snapshot: a button made or destroyed meanwhile neither shifts nor breaks the walk.
  std::vector<std::weak_ptr<DisplayObject>> buttons;
  for (ButtonEx* b : everyButton()) buttons.push_back(b->weak_from_this());
  for (const auto& w : buttons)
    if (auto b = std::static_pointer_cast<ButtonEx>(w.lock()); b && b->built_) b->applyLang();
}

const std::string& ButtonEx::lang() { return buttonLang(); }

void ButtonEx::applyLang() {
  if (langButton_) {
    const std::string& lang = buttonLang();
    if (std::find(labels_.begin(), labels_.end(), lang) != labels_.end()) {
      if (currentLabel() != lang) gotoAndStop(lang);
    } else if (std::find(labels_.begin(), labels_.end(), "us") != labels_.end() && currentLabel() != "us") {
      gotoAndStop("us");
    }
  }
  applyHitArea();
}

void ButtonEx::setAutoMouseStatus(bool value) {
  auto keep = self();
  if (!autoMouseStatus_) changeStatus(UP);
  autoMouseStatus_ = value;
}

void ButtonEx::setButtonStatus(const std::string& status) {
  if (!isState(status)) return;
  auto keep = self();
  changeStatus(status);
}

void ButtonEx::changeStatus(const std::string& status) {
  currentButtonStatus_ = status;
  if (auto bg = getChildByName("background")) {
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(bg); clip && clip->hasLabel(status)) clip->gotoAndStop(status);
    announce(status);
    return;
  }
  if (!langButton_) {
    if (!isState(currentLabel())) return;  // a frame such as "no" keeps its look
    if (hasLabel(status)) gotoAndStop(status);
    announce(status);
  }
}

void ButtonEx::announce(const std::string& status) {
  if (status == announced_) return;
  announced_ = status;
  ButtonExEvent e(ButtonExEvent::ButtonStatus, status);
  dispatchEvent(e);
  applyHitArea();
}

void ButtonEx::onPress() {
  if (!autoMouseStatus_) return;
  auto keep = self();
  if (touchDevice_) pressHeld_ = true;
  changeStatus(DOWN);
}

void ButtonEx::onRelease() {
  if (!autoMouseStatus_) return;
  auto keep = self();
  if (touchDevice_) {
    pressHeld_ = false;
    changeStatus(UP);
  } else {
    changeStatus(pointerInside_ ? OVER : UP);
  }
}

void ButtonEx::onEnter() {
  pointerInside_ = true;
  if (!autoMouseStatus_) return;
  auto keep = self();
  if (!touchDevice_) changeStatus(OVER);
  else if (pressHeld_) changeStatus(DOWN);
}

void ButtonEx::onLeave() {
  pointerInside_ = false;
  if (!autoMouseStatus_) return;
  auto keep = self();
  changeStatus(UP);
}

bool ButtonEx::touchRulesFor(std::string_view os) {
  for (std::string_view word : {"iPhone", "iPad", "Linux"})
    if (os.find(word) != std::string_view::npos) return true;
  return false;
}

std::string ButtonEx::osText() { return Device::os(); }

}  // namespace framework
