#pragma once
// The chip ladder and the chip-set chooser.
//
// A chip set is up to five values of the seventeen-value ladder, kept on the game server as the
// chip list text ("10,100,1000": ascending, joined by ","; "" = no set chosen). The chooser shows
// the chips that the player's chip filter allows, lets the player pick up to five, marks picks
// that lie outside the table's limits, and raises the list to save as a VideoGameEvent on itself.
//
// Two-phase: the constructor stores nothing; create() builds the chips, the save button and the
// page buttons (every chip hidden, page 1 current). The view-model builds one chooser, hidden, and
// the toolbar places it inside its settings view (it only needs it as a display object).
//
// Ownership: shared-held like every display object; the listeners on its own children are
// subscriptions it owns. Loop thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/ButtonEx.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"

namespace table {

// The seventeen chip values, the only values a chip can have.
class ChipLimitRange {
 public:
  static constexpr std::size_t LADDER_SIZE = 17;
  static const std::array<double, LADDER_SIZE>& ladder();
  // The ladder value `steps` places below `value` (counted from the next ladder value up when
  // `value` lies between two), or 1 when there is no such place. NaN and values <= 0 give 1.
  static double getChipString(double value, std::int32_t steps);
  // "1", "5", ... "100000000": the decimal text of a ladder value.
  static std::string valueText(double value);
};

// One chip of the chooser: named by its value text; frame 1 not picked, frame 2 picked.
class SelectChip : public platform::display::Sprite {
 public:
  SelectChip(double value, std::shared_ptr<platform::display::MovieClip> art);
  double value() const { return value_; }
  const std::shared_ptr<platform::display::MovieClip>& art() const { return art_; }
  // False while the chip is picked, true while it is not (the table panels' button mark).
  bool autoMouseStatus() const { return autoMouseStatus_; }
  bool picked() const { return !autoMouseStatus_; }
  void setPicked(bool picked);
  // Shown only while a picked chip lies outside the limits.
  const std::shared_ptr<platform::display::DisplayObject>& checkLimit() const { return checkLimit_; }
  void setCheckLimit(std::shared_ptr<platform::display::DisplayObject> mark);
  const std::shared_ptr<platform::display::MovieClip>& chipNumLable() const { return chipNumLable_; }
  void setChipNumLable(std::shared_ptr<platform::display::MovieClip> label);

 private:
  double value_;
  std::shared_ptr<platform::display::MovieClip> art_;
  std::shared_ptr<platform::display::DisplayObject> checkLimit_;
  std::shared_ptr<platform::display::MovieClip> chipNumLable_;
  bool autoMouseStatus_ = true;
};

// The chooser's base: the ladder's chips, the filter that decides which show, and the limits of
// the warning mark. Its hooks build and lay out the art; the app's chooser fills them.
class SelectChipPanel : public platform::display::Sprite {
 public:
  SelectChipPanel() = default;
  ~SelectChipPanel() override;
  SelectChipPanel(const SelectChipPanel&) = delete;
  SelectChipPanel& operator=(const SelectChipPanel&) = delete;

  // Builds the chips and the buttons (the hooks, in order: initChips, initButtons). Once.
  void build();

  // Places the save button (the view-model uses 589, 517).
  virtual void initSaveChipBtn(double x, double y);
  // Shows the chips that the filter names, in its order; the three numbers are taken only
  // when above 0 (chips per row, vertical step, horizontal step).
  void setDisplayFiler(const std::string& filter, std::int32_t chipsPerRow = 0, double vStep = 0, double hStep = 0);
  // Restores the picks from a chip list text; each limit is stored only when above 0.
  virtual void setHaveChip(const std::string& chipList, double limitMin = 0, double limitMax = 0) = 0;

  const std::vector<std::shared_ptr<SelectChip>>& chipArr() const { return chipArr_; }
  const std::vector<double>& chipValueArr() const { return chipValueArr_; }
  const std::vector<std::shared_ptr<SelectChip>>& nowChipArr() const { return nowChipArr_; }
  const std::vector<double>& nowChipValue() const { return nowChipValue_; }
  std::int32_t showNum() const { return showNum_; }
  double hLan() const { return hLan_; }
  double vLan() const { return vLan_; }
  double tmpLimitMin() const { return tmpLimitMin_; }
  double tmpLimitMax() const { return tmpLimitMax_; }
  const std::shared_ptr<framework::ButtonEx>& saveChipBtn() const { return saveChipBtn_; }
  // The chip of a ladder value, or null.
  std::shared_ptr<SelectChip> chipOf(double value) const;

 protected:
  virtual std::shared_ptr<SelectChip> makeChip(double value) = 0;
  virtual std::shared_ptr<framework::ButtonEx> makeSaveButton() = 0;
  // Where the chips live (the panel itself unless a subclass windows them).
  virtual platform::display::DisplayObjectContainer& chipHolder() { return *this; }
  virtual void initButtons() {}
  virtual void layoutChips() = 0;
  virtual void onChipTap(SelectChip& chip) = 0;
  virtual void onSave() = 0;
  // Shows the warning mark of a picked chip outside the limits (0 = no limit on that side).
  void checkLimitOf(SelectChip& chip) const;

  std::vector<std::shared_ptr<SelectChip>> chipArr_;
  std::vector<double> chipValueArr_;
  std::vector<std::shared_ptr<SelectChip>> nowChipArr_;
  std::vector<double> nowChipValue_;
  std::int32_t showNum_ = 17;
  double hLan_ = 50;
  double vLan_ = 50;
  double tmpLimitMin_ = 0;
  double tmpLimitMax_ = 0;
  std::shared_ptr<framework::ButtonEx> saveChipBtn_;

 private:
  bool built_ = false;
  std::vector<platform::core::Subscription> subs_;
};

// The table's chooser: chips drawn by "chipbtnS<value>" (thousands with "k" from one million up),
// a save button "CommitBtn_selectChip", and two pages of ten chips behind a 697 x 325 window at
// (418, 108) with the page buttons "ChangePage".
//
// Events (VideoGameEvent on the chooser): ON_UPDATE_CHIP after a tap that leaves a pick (the
// picks in pick order), ON_SETING_CHIP on save (the chip list text), NO_SELECT_CHIP on a save
// with nothing picked ("" as chipValue). No pick left shows the "SELECT_ONE_CHIP" alert.
class VIPAppSelectChipPanel : public SelectChipPanel {
 public:
  static constexpr double WINDOW_X = 418;
  static constexpr double WINDOW_Y = 108;
  static constexpr double WINDOW_WIDTH = 697;
  static constexpr double WINDOW_HEIGHT = 325;
  static constexpr std::size_t MAX_PICKS = 5;

  static std::shared_ptr<VIPAppSelectChipPanel> create();

  void setHaveChip(const std::string& chipList, double limitMin = 0, double limitMax = 0) override;

  // The picked chips, oldest pick first, and their value texts.
  const std::vector<std::shared_ptr<SelectChip>>& chipList() const { return chipList_; }
  const std::vector<std::string>& saveValueArr() const { return saveValueArr_; }
  std::uint32_t page() const { return page_; }
  const std::shared_ptr<platform::display::Sprite>& container() const { return container_; }
  const std::shared_ptr<platform::display::MovieClip>& btn1() const { return btn1_; }
  const std::shared_ptr<platform::display::MovieClip>& btn2() const { return btn2_; }

  // What a tap on the chip or a press of the save button does (also reached by the pointer).
  void tapChip(double value);
  void save();

 protected:
  std::shared_ptr<SelectChip> makeChip(double value) override;
  std::shared_ptr<framework::ButtonEx> makeSaveButton() override;
  platform::display::DisplayObjectContainer& chipHolder() override { return *container_; }
  void initButtons() override;
  void layoutChips() override;
  void onChipTap(SelectChip& chip) override;
  void onSave() override;

 private:
  void showPage(std::uint32_t page);
  void unpick(SelectChip& chip);
  void raise(const char* type, const std::string& chipValue);

  std::vector<std::shared_ptr<SelectChip>> chipList_;
  std::vector<std::string> saveValueArr_;
  std::shared_ptr<platform::display::Sprite> container_ = platform::display::Sprite::create("container");
  std::shared_ptr<platform::display::MovieClip> btn1_, btn2_;
  std::uint32_t page_ = 1;
  std::vector<platform::core::Subscription> pageSubs_;
};

}  // namespace table
