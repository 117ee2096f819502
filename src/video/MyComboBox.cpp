/*
 * Draws a list of rows as one text field and works out from the pointer's height which row is
 * meant. Moving the pointer only shifts the selection bar, while a click also tells onPick the
 * row's text. Both go through rowAt, which relies on all rows being equally high. The parts are
 * created by the first setList; until then the pointer finds no row.
 */
#include "video/MyComboBox.h"

#include <cmath>

#include "platform/display/Events.h"

namespace video {

using platform::display::MouseEvent;

std::shared_ptr<MyComboBox> MyComboBox::create() {
  auto box = std::make_shared<MyComboBox>();
  box->listen();
  return box;
}

void MyComboBox::listen() {
  subs_.push_back(subscribe(MouseEvent::MOUSE_MOVE, [this](platform::core::Event& e) {
    resizeParts();
    const int row = rowAt(localY(static_cast<MouseEvent&>(e)));
    if (row >= 0) selectRow(row);
  }));
  subs_.push_back(subscribe(MouseEvent::CLICK, [this](platform::core::Event& e) {
    pick(localY(static_cast<MouseEvent&>(e)));
  }));
}

// The pointer's height in the list's own coordinates, whichever child the event came through.
double MyComboBox::localY(const MouseEvent& e) const { return globalToLocal({e.stageX, e.stageY}).y; }

// The average over the items: 3 rows in a text 45 high give 15. This holds only while each item
// takes exactly one line, so an item must not contain a line break.
double MyComboBox::rowHeight() const {
  if (!text_ || items_.empty()) return 0;
  return text_->textHeight() / static_cast<double>(items_.size());
}

void MyComboBox::setList(const std::vector<std::string>& items) {
  items_ = items;
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) joined += (i ? "\n" : "") + items[i];
  // Border, text colour, text size and the choice of a background are taken here, on the first
  // list only; later lists reuse the parts. The fill colours are read again at each resize.
  if (!text_) {
    if (background) {
      back_ = platform::display::Sprite::create("background");
      back_->setMouseEnabled(false);
    }
    bar_ = platform::display::Sprite::create("selection");
    bar_->setMouseEnabled(false);
    text_ = platform::display::TextField::create("list");
    platform::display::TextFormat f;
    f.size = textSize_;
    f.color = textColor;
    text_->setDefaultTextFormat(f);
    text_->setMultiline(true);
    text_->setAutoSize(platform::display::TextFieldAutoSize::Left);
    text_->setSelectable(false);
    text_->setBorder(border);
    text_->setBorderColor(borderColor);
  }
  text_->setText(joined);
  resizeParts();
  bar_->setY(text_->y() + selected_ * rowHeight());
  // Added from back to front, so the text lies over the bar and the bar over the background.
  if (back_) addChild(back_);
  addChild(bar_);
  addChild(text_);
}

void MyComboBox::resizeParts() {
  if (!text_) return;
  const double w = text_->textWidth() + 4;
  bar_->graphics().clear();
  if (!items_.empty()) {
    bar_->graphics().beginFill(selectedColor, 1);
    bar_->graphics().drawRect(0, 0, w, rowHeight());
    bar_->graphics().endFill();
  }
  if (back_) {
    back_->graphics().clear();
    back_->graphics().beginFill(backgroundColor, backgroundAlpha);
    back_->graphics().drawRect(0, 0, w, text_->textHeight());
    back_->graphics().endFill();
  }
}

int MyComboBox::rowAt(double localY) const {
  if (!text_ || items_.empty()) return -1;
  const double offset = localY - text_->y();
  // Both edges count as outside. In 3 rows of 15, an offset of 31 gives row 2, while 0 and 45 give
  // -1; the min below guards against rounding at the last edge.
  if (!(offset > 0 && offset < text_->textHeight())) return -1;
  return std::min(static_cast<int>(items_.size()) - 1, static_cast<int>(std::floor(offset / rowHeight())));
}

void MyComboBox::selectRow(int row) {
  selected_ = row;
  bar_->setY(text_->y() + row * rowHeight());
}

void MyComboBox::pick(double localY) {
  const int row = rowAt(localY);
  if (row >= 0) selectRow(row);
  if (selected_ < 0 || selected_ >= static_cast<int>(items_.size())) return;  // a shorter list than the row
  // A copy, so the text stays valid even if onPick sets a new list.
  const std::string item = items_[static_cast<std::size_t>(selected_)];
  if (onPick) onPick(item);
}

}  // namespace video
