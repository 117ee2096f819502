#pragma once
// The drawn route list of the app's chooser: the rows as lines of one text field, a selection bar
// under the row last pointed at, and an optional half-transparent background. A tap picks the
// row under the tap (touch has no hover to go by); a tap outside the rows picks the row last
// pointed at, the first row before any. A pick is told through onPick with the row's text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Events.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"

namespace video {

class MyComboBox : public platform::display::Sprite {
 public:
  MyComboBox() = default;
  static std::shared_ptr<MyComboBox> create();  // with its pointer listeners

  // Settings, each read by setList.
  bool background = false;
  std::uint32_t backgroundColor = 0xFFFFFF;
  double backgroundAlpha = 1;
  bool border = false;
  std::uint32_t borderColor = 0x000000;
  std::uint32_t textColor = 0x000000;
  std::uint32_t selectedColor = 0x0000FF;
  void setTxtSize(double size) { textSize_ = size; }

  void setList(const std::vector<std::string>& items);
  std::function<void(const std::string& item)> onPick;

  const std::vector<std::string>& items() const { return items_; }
  int selectedRow() const { return selected_; }
  double rowHeight() const;
  const std::shared_ptr<platform::display::TextField>& textField() const { return text_; }
  const std::shared_ptr<platform::display::Sprite>& selectionBar() const { return bar_; }
  const std::shared_ptr<platform::display::Sprite>& backgroundShape() const { return back_; }
  double textSize() const { return textSize_; }

 private:
  void listen();
  void resizeParts();
  double localY(const platform::display::MouseEvent& e) const;
  // The row at a height in the list's own coordinates, or -1 outside the rows.
  int rowAt(double localY) const;
  void selectRow(int row);
  void pick(double localY);

  std::vector<std::string> items_;
  int selected_ = 0;
  double textSize_ = 12;
  std::shared_ptr<platform::display::Sprite> back_;
  std::shared_ptr<platform::display::Sprite> bar_;
  std::shared_ptr<platform::display::TextField> text_;
  std::vector<platform::core::Subscription> subs_;
};

}  // namespace video
