/*
 * Builds the ladder's chips once, shows the subset a filter names, tracks which of them are picked
 * and reports the picks as events on the panel itself. The base class owns the chips and their
 * subscriptions, while the derived class supplies art, paging and the picking rules through hooks
 * that build() calls, so build() must run after construction and before any filter is applied.
 * Apply setDisplayFiler first and setHaveChip second: the filter clears the picked marks, and
 * setHaveChip looks only at shown chips and rebuilds the pick lists from them. A tap then changes
 * marks and lists together, and a save reads the marks.
 */
#include "table/panels/chips/SelectChipPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "table/panels/common/TableAlert.h"
#include "framework/events/VideoGameEvent.h"

namespace table {

using platform::display::MouseEvent;
using platform::display::MovieClip;

namespace {

// Keep this ascending: getChipString stops at the first value that is not below its argument. The
// index also selects the label frame in setDisplayFiler. Too few entries would still compile, with
// zeros filling the rest of the array.
constexpr std::array<double, ChipLimitRange::LADDER_SIZE> kLadder = {
    1, 5, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000, 500000, 1000000, 5000000, 10000000, 50000000, 100000000};

// A filter or list entry as a number: the whole text must be a decimal number.
bool parseNumber(const std::string& text, double& out) {
  // Without this check empty text would pass, because strtod would leave end at the start, which
  // is also the end of an empty string.
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // Rejects trailing characters, as in "10x", and also infinities, NaN and overflow. Exponent
  // forms pass, so "1e3" reads as 1000. On failure out may already have been overwritten.
  return end == text.c_str() + text.size() && std::isfinite(out);
}

// Empty pieces are kept: "" gives one empty part and "10,,100" gives three parts. Callers drop
// them, since an empty part neither parses as a number nor equals a value text.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // On the last piece comma is npos, so the length is huge and substr cuts it at the end of the
    // text.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// The separator depends on out being non-empty, so the parts themselves must not be empty; value
// texts never are.
std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

}  // namespace

// ---- ChipLimitRange -----------------------------------------------------------------------------

const std::array<double, ChipLimitRange::LADDER_SIZE>& ChipLimitRange::ladder() { return kLadder; }

// For 100 and 2 steps, p is 4 and the result is kLadder[2], which is 10. For 70, p is also 4, so
// the result is 10 again.
double ChipLimitRange::getChipString(double value, std::int32_t steps) {
  std::size_t p = 0;
  // The ladder value's own index, or the number of ladder values below it; NaN counts none.
  while (p < kLadder.size() && kLadder[p] < value) ++p;
  // The comparison is done in signed 64-bit so that a negative steps, which moves up the ladder,
  // is also checked against the top end.
  if (static_cast<std::int64_t>(p) > steps && static_cast<std::int64_t>(p) - steps < static_cast<std::int64_t>(kLadder.size()))
    return kLadder[p - static_cast<std::size_t>(steps)];
  return kLadder[0];
}

std::string ChipLimitRange::valueText(double value) {
  // Rounding to an integer first gives "50", where to_string on a double would give "50.000000".
  // Chip names, list matching and art symbols rely on this exact form.
  return std::to_string(static_cast<long long>(std::llround(value)));
}

// ---- SelectChip ---------------------------------------------------------------------------------

SelectChip::SelectChip(double value, std::shared_ptr<MovieClip> art) : value_(value), art_(std::move(art)) {
  setName(ChipLimitRange::valueText(value));
  if (art_) {
    art_->gotoAndStop(1);
    addChild(art_);
  }
}

// The picked state is stored only as the inverse of autoMouseStatus_, so the flag and the art
// frame must change together here.
void SelectChip::setPicked(bool picked) {
  autoMouseStatus_ = !picked;
  if (art_) art_->gotoAndStop(picked ? 2 : 1);
}

// Replaces an earlier mark, and null just removes it. The mark ignores the mouse so that it does
// not take taps meant for the chip beneath it.
void SelectChip::setCheckLimit(std::shared_ptr<platform::display::DisplayObject> mark) {
  if (checkLimit_) removeChild(checkLimit_);
  checkLimit_ = std::move(mark);
  if (checkLimit_) {
    checkLimit_->setVisible(false);
    checkLimit_->setMouseEnabled(false);
    addChild(checkLimit_);
  }
}

void SelectChip::setChipNumLable(std::shared_ptr<MovieClip> label) {
  if (chipNumLable_) removeChild(chipNumLable_);
  chipNumLable_ = std::move(label);
  if (chipNumLable_) {
    chipNumLable_->setVisible(false);
    chipNumLable_->setMouseEnabled(false);
    addChild(chipNumLable_);
  }
}

// ---- SelectChipPanel ----------------------------------------------------------------------------

SelectChipPanel::~SelectChipPanel() = default;

// chipArr_ and chipValueArr_ are filled in step and share ladder indexes, which setDisplayFiler
// relies on.
void SelectChipPanel::build() {
  if (built_) return;
  built_ = true;
  for (double v : kLadder) {
    auto chip = makeChip(v);
    chip->setVisible(false);
    chipHolder().addChild(chip);
    chipArr_.push_back(chip);
    chipValueArr_.push_back(v);
    // The handlers capture a raw pointer because a shared one would make the chip own itself
    // through its listener. It stays valid because chipArr_ keeps the chip, and subs_, declared
    // later, is destroyed first.
    SelectChip* raw = chip.get();
    subs_.push_back(chip->subscribe(MouseEvent::CLICK, [this, raw](platform::core::Event&) { onChipTap(*raw); }));
    subs_.push_back(chip->subscribe(MouseEvent::ROLL_OVER, [raw](platform::core::Event&) {
      if (raw->chipNumLable()) raw->chipNumLable()->setVisible(true);
    }));
    subs_.push_back(chip->subscribe(MouseEvent::ROLL_OUT, [raw](platform::core::Event&) {
      if (raw->chipNumLable()) raw->chipNumLable()->setVisible(false);
    }));
  }
  saveChipBtn_ = makeSaveButton();
  saveChipBtn_->setName("saveChipBtn");
  addChild(saveChipBtn_);
  subs_.push_back(saveChipBtn_->subscribe(MouseEvent::CLICK, [this](platform::core::Event&) { onSave(); }));
  initButtons();
}

void SelectChipPanel::initSaveChipBtn(double x, double y) {
  if (saveChipBtn_) saveChipBtn_->setPosition(x, y);
}

// Exact comparison works because ladder values are whole numbers that a double holds exactly.
std::shared_ptr<SelectChip> SelectChipPanel::chipOf(double value) const {
  for (const auto& c : chipArr_)
    if (c->value() == value) return c;
  return nullptr;
}

// Entries that are not numbers or not ladder values are skipped. Shown chips start unpicked and
// unmarked, but the limits stay as they were.
void SelectChipPanel::setDisplayFiler(const std::string& filter, std::int32_t chipsPerRow, double vStep, double hStep) {
  nowChipArr_.clear();
  nowChipValue_.clear();
  if (chipsPerRow > 0) showNum_ = chipsPerRow;
  if (vStep > 0) vLan_ = vStep;
  if (hStep > 0) hLan_ = hStep;
  for (const auto& c : chipArr_) c->setVisible(false);
  for (const std::string& entry : split(filter)) {
    double v = 0;
    if (!parseNumber(entry, v)) continue;
    for (std::size_t i = 0; i < chipArr_.size(); ++i) {
      if (chipValueArr_[i] != v) continue;
      auto& chip = chipArr_[i];
      // A filter that names a chip twice shows it once, in its first place.
      if (std::find(nowChipArr_.begin(), nowChipArr_.end(), chip) != nowChipArr_.end()) break;
      nowChipArr_.push_back(chip);
      nowChipValue_.push_back(v);
      if (chip->chipNumLable()) {
        // Frames count from 1 and follow the ladder, not the filter: the chip for 100 has index 4
        // and shows frame 5.
        chip->chipNumLable()->gotoAndStop(static_cast<int>(i) + 1);
        chip->chipNumLable()->setVisible(false);
      }
      if (chip->checkLimit()) chip->checkLimit()->setVisible(false);
      chip->setPicked(false);
      chip->setVisible(true);
      break;
    }
  }
  layoutChips();
}

void SelectChipPanel::checkLimitOf(SelectChip& chip) const {
  const double v = chip.value();
  // Both limits are inclusive. With limits 10 and 1000, chips 5 and 5000 are marked while 10 and
  // 1000 are not.
  const bool outside = (tmpLimitMax_ != 0 && v > tmpLimitMax_) || (tmpLimitMin_ != 0 && v < tmpLimitMin_);
  if (chip.checkLimit()) chip.checkLimit()->setVisible(outside);
}

// ---- VIPAppSelectChipPanel ----------------------------------------------------------------------

std::shared_ptr<VIPAppSelectChipPanel> VIPAppSelectChipPanel::create() {
  auto p = std::make_shared<VIPAppSelectChipPanel>();
  p->build();
  return p;
}

std::shared_ptr<SelectChip> VIPAppSelectChipPanel::makeChip(double value) {
  // From one million up the art is named in thousands: chipbtnS1000k for 1000000.
  const std::string symbol = value >= 1000000 ? "chipbtnS" + ChipLimitRange::valueText(value / 1000) + "k"
                                              : "chipbtnS" + ChipLimitRange::valueText(value);
  auto& art = platform::art::ArtLibrary::shared();
  auto chip = std::make_shared<SelectChip>(value, art.create(symbol));
  chip->setCheckLimit(art.create("exclamation"));
  chip->setChipNumLable(MovieClip::create("chipNumLable"));
  return chip;
}

std::shared_ptr<framework::ButtonEx> VIPAppSelectChipPanel::makeSaveButton() {
  return framework::ButtonEx::fromArt("CommitBtn_selectChip");
}

void VIPAppSelectChipPanel::initButtons() {
  container_->setPosition(WINDOW_X, WINDOW_Y);
  auto window = platform::display::Shape::create("window");
  window->graphics().beginFill(0xFFFFFF);
  window->graphics().drawRect(WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT);
  window->graphics().endFill();
  // Index 0 puts the chips beneath the save button, which build() has already added.
  addChildAt(container_, 0);
  // The mask shape belongs to the panel, not the container, so it stays still while showPage
  // slides the chips behind it.
  addChild(window);
  container_->setMask(window);

  auto& art = platform::art::ArtLibrary::shared();
  btn1_ = art.create("ChangePage");
  btn1_->setName("btn1");
  btn2_ = art.create("ChangePage");
  btn2_->setName("btn2");
  addChild(btn1_);
  addChild(btn2_);
  btn1_->setPosition(WINDOW_X + WINDOW_WIDTH / 2 - 30, WINDOW_Y + WINDOW_HEIGHT + 8);
  btn2_->setPosition(WINDOW_X + WINDOW_WIDTH / 2 + 10, WINDOW_Y + WINDOW_HEIGHT + 8);
  // The other page's button answers on press, not release.
  pageSubs_.push_back(btn1_->subscribe(MouseEvent::MOUSE_DOWN, [this](platform::core::Event&) {
    if (page_ != 1) showPage(1);
  }));
  pageSubs_.push_back(btn2_->subscribe(MouseEvent::MOUSE_DOWN, [this](platform::core::Event&) {
    if (page_ != 2) showPage(2);
  }));
  showPage(1);
}

void VIPAppSelectChipPanel::showPage(std::uint32_t page) {
  page_ = page;
  // Page 2 moves the container one window width left, to 418 - 697 = -279. Its first column meets
  // the window's left edge when chips per row times hLan_ equals WINDOW_WIDTH.
  container_->setX(page == 1 ? WINDOW_X : WINDOW_X - WINDOW_WIDTH);
  btn1_->gotoAndStop(page == 1 ? 2 : 1);
  btn2_->gotoAndStop(page == 2 ? 2 : 1);
}

// A page is two rows, filled left to right, with page 2 placed to the right of page 1. With 5 per
// row, hLan_ 100 and vLan_ 80, chip index 7 goes to (200, 80), and index 13 has pageNo 1 and k 3,
// so it goes to (800, 0). Needs the page buttons to exist.
void VIPAppSelectChipPanel::layoutChips() {
  const std::size_t perRow = static_cast<std::size_t>(std::max(1, showNum_));
  const std::size_t perPage = perRow * 2;
  const bool oneRow = nowChipArr_.size() < perRow;
  for (std::size_t i = 0; i < nowChipArr_.size(); ++i) {
    auto& chip = nowChipArr_[i];
    if (oneRow) {
      chip->setPosition(hLan_ * static_cast<double>(i), 0);
      continue;
    }
    const std::size_t pageNo = i / perPage;
    const std::size_t k = i % perPage;
    chip->setPosition(static_cast<double>(pageNo * perRow) * hLan_ + hLan_ * static_cast<double>(k % perRow),
                      vLan_ * static_cast<double>(k / perRow));
  }
  const bool twoPages = nowChipArr_.size() > perPage;
  btn1_->setVisible(twoPages);
  btn2_->setVisible(twoPages);
  // A shorter filter may leave page 2 empty with its buttons hidden, so the view returns to page
  // 1.
  if (!twoPages && page_ != 1) showPage(1);
}

// A limit of 0 keeps the earlier one rather than clearing it. An empty list picks every shown
// chip. Otherwise entries are matched as text, so "010" does not match the chip 10, although the
// filter would accept it.
void VIPAppSelectChipPanel::setHaveChip(const std::string& list, double limitMin, double limitMax) {
  if (limitMin > 0) tmpLimitMin_ = limitMin;
  if (limitMax > 0) tmpLimitMax_ = limitMax;
  if (list.empty()) {
    for (auto& chip : nowChipArr_) {
      chip->setPicked(true);
      checkLimitOf(*chip);
    }
  } else {
    for (auto& chip : nowChipArr_) {
      chip->setPicked(false);
      if (chip->checkLimit()) chip->checkLimit()->setVisible(false);
    }
    for (const std::string& entry : split(list)) {
      for (auto& chip : nowChipArr_) {
        if (ChipLimitRange::valueText(chip->value()) != entry) continue;
        checkLimitOf(*chip);
        chip->setPicked(true);
        break;
      }
    }
  }
  // The lists are rebuilt in display order, not in the order of the given text: filter
  // "10,100,1000" with list "1000,10" gives 10, 1000. The first displayed pick therefore counts as
  // the oldest afterwards.
  chipList_.clear();
  saveValueArr_.clear();
  for (auto& chip : nowChipArr_) {
    if (!chip->picked()) continue;
    chipList_.push_back(chip);
    saveValueArr_.push_back(ChipLimitRange::valueText(chip->value()));
  }
}

void VIPAppSelectChipPanel::tapChip(double value) {
  for (auto& chip : nowChipArr_)
    if (chip->value() == value) return onChipTap(*chip);
}

void VIPAppSelectChipPanel::save() { onSave(); }

// chipList_ and saveValueArr_ are parallel, so the same index is erased from both.
void VIPAppSelectChipPanel::unpick(SelectChip& chip) {
  chip.setPicked(false);
  if (chip.checkLimit()) chip.checkLimit()->setVisible(false);
  for (std::size_t i = 0; i < chipList_.size(); ++i) {
    if (chipList_[i].get() != &chip) continue;
    chipList_.erase(chipList_.begin() + static_cast<std::ptrdiff_t>(i));
    saveValueArr_.erase(saveValueArr_.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
}

void VIPAppSelectChipPanel::onChipTap(SelectChip& chip) {
  if (!chip.picked()) {
    checkLimitOf(chip);
    chip.setPicked(true);
    for (auto& c : nowChipArr_)
      if (c.get() == &chip) chipList_.push_back(c);
    saveValueArr_.push_back(ChipLimitRange::valueText(chip.value()));
  } else {
    unpick(chip);
  }
  std::size_t picked = 0;
  for (auto& c : nowChipArr_) picked += c->picked();
  // With 1, 5, 10, 50 and 100 picked, tapping 500 makes the count 6, so 1 is dropped and the event
  // carries "5,10,50,100,500". The count is not lowered afterwards, but it is only tested against
  // 0 from here on.
  if (picked > MAX_PICKS && !chipList_.empty()) {
    auto oldest = chipList_.front();
    unpick(*oldest);
  }
  if (picked > 0) {
    raise(framework::VideoGameEvent::ON_UPDATE_CHIP, join(saveValueArr_));
  } else {
    tableAlert("SELECT_ONE_CHIP", true, 5000);
  }
}

void VIPAppSelectChipPanel::onSave() {
  std::vector<double> values;
  for (auto& c : nowChipArr_)
    if (c->picked()) values.push_back(c->value());
  if (values.empty()) {
    tableAlert("SELECT_ONE_CHIP", true, 5000);
    raise(framework::VideoGameEvent::NO_SELECT_CHIP, "");
    return;
  }
  // Sorted as numbers before conversion, because sorting the texts would put "1000" ahead of "50".
  std::sort(values.begin(), values.end());
  std::vector<std::string> texts;
  for (double v : values) texts.push_back(ChipLimitRange::valueText(v));
  raise(framework::VideoGameEvent::ON_SETING_CHIP, join(texts));
}

void VIPAppSelectChipPanel::raise(const char* type, const std::string& chipValue) {
  platform::core::Value data = platform::core::Value::object();
  data.set("chipValue", chipValue);
  framework::VideoGameEvent e(type, data);
  dispatchEvent(e);
}

}  // namespace table
