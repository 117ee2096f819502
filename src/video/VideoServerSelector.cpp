#include "video/VideoServerSelector.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"

namespace video {

using platform::core::Value;

std::shared_ptr<VideoServerSelector> VideoServerSelector::create() {
  auto s = std::make_shared<VideoServerSelector>();
  s->graphics().beginFill(0x000000, 0.5);
  s->graphics().drawRect(0, 0, 100, 100);
  s->graphics().endFill();
  return s;
}

// Whatever stands at characters 5 and 6, read as a number: a name of six characters gives its
// last one ("route7" is 7), a name too short or characters that are no number give 0.
int VideoServerSelector::sortKey(const std::string& label) {
  if (label.size() <= 5) return 0;
  const double n = Value(std::string_view(label).substr(5, 2)).toNumber();
  return std::isfinite(n) ? static_cast<int>(n) : 0;
}

void VideoServerSelector::setVideoIP(const Value& routes) {
  items_.clear();
  for (const auto& [name, address] : routes.entries()) items_.push_back({name, address.toText()});
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return sortKey(a.label) < sortKey(b.label); });
  draw();
}

// A plain list of 100 x 100: one label per row, a tap on a row picks it.
void VideoServerSelector::draw() {
  for (const auto& l : labels_) removeChild(l);
  labels_.clear();
  subs_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto t = platform::display::TextField::create(items_[i].label);
    platform::display::TextFormat f;
    f.size = 12;
    f.color = 0xFFFFFF;
    t->setDefaultTextFormat(f);
    t->setSelectable(false);
    t->setText(items_[i].label);
    t->setWidth(100);
    t->setHeight(18);
    t->setY(static_cast<double>(i) * 18);
    subs_.push_back(t->subscribe(platform::display::MouseEvent::CLICK,
                                 [this, i](platform::core::Event&) { selectIndex(i); }));
    addChild(t);
    labels_.push_back(t);
  }
}

void VideoServerSelector::selectIndex(std::size_t row) {
  if (row >= items_.size()) return;
  picked(items_[row].data);
}

void VideoServerSelector::picked(const std::string& address) {
  setVisible(false);
  selectedIP_ = address;
  framework::VideoGameEvent e(framework::VideoGameEvent::SELECT_VIDEO_IP, Value::object({{"videoIp", Value(address)}}));
  dispatchEvent(e);
}

std::shared_ptr<VideoServerSelectorApp> VideoServerSelectorApp::create() {
  auto s = std::make_shared<VideoServerSelectorApp>();
  s->box_ = MyComboBox::create();
  s->box_->background = true;
  s->box_->backgroundColor = 0x000000;
  s->box_->backgroundAlpha = 0.5;
  s->box_->selectedColor = 10027008;
  s->box_->textColor = 16777215;
  s->box_->border = true;
  s->box_->borderColor = 16777215;
  // The box may be held beyond its list (it is handed out): a pick then reaches nobody.
  std::weak_ptr<VideoServerSelectorApp> self = s;
  s->box_->onPick = [self](const std::string& name) {
    if (auto list = self.lock()) list->onPick(name);
  };
  s->addChild(s->box_);
  return s;
}

void VideoServerSelectorApp::setVideoIP(const Value& routes) {
  names_.clear();
  addresses_.clear();
  for (const auto& [name, address] : routes.entries()) {
    names_.push_back(name);
    addresses_.push_back(address.toText());
  }
  box_->setTxtSize(TEXT_SIZE);
  box_->setList(names_);
}

void VideoServerSelectorApp::onPick(const std::string& name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return;
  picked(addresses_[static_cast<std::size_t>(it - names_.begin())]);
}

}  // namespace video
