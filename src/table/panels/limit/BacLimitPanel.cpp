/*
 * Shows the betting limits of a table in the named fields of an art clip. One table of rows drives
 * it: initText writes the captions and a placeholder for each amount, and setData later asks a
 * limit source for each key and fits the result into its field. build puts the clip in place, then
 * runs buildMore and initText in that order, as the subclass's initText writes into the tabs its
 * buildMore has found.
 */
#include "table/panels/limit/BacLimitPanel.h"

#include <cmath>
#include <limits>

#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"
#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"
#include "table/panels/bets/DigitalLogic.h"

namespace table {

using platform::display::MovieClip;
using platform::display::TextField;

namespace {

// One limit: the caption's child name, its dictionary id, the amount's child name, and the key
// given to the limit source. Child and key can differ: the third row asks for "pairMax" and writes
// it into "maxPair".
struct Row {
  const char* label;
  const char* labelId;
  const char* value;
  const char* key;
};
constexpr Row kRows[] = {
    {"roundBetMaxTxt", "BAC_MAX", "roundBetMax", "roundBetMax"},
    {"roundBetMinTxt", "MIN_BET", "roundBetMin", "roundBetMin"},
    {"maxPairTxt", "PAIRMAX", "maxPair", "pairMax"},
    {"maxTieTxt", "MAX_TIE_BET", "maxTie", "tieMax"},
    {"hightlowTxt", "HIGHT_LOW_MAX", "hightlow", "hightlowMax"},
    {"eitherPairMaxTxt", "MAX_EITHERPAIR_BET", "eitherPairMax", "eitherPairMax"},
    {"perfectPairMaxTxt", "MAX_PERFECTPAIR_BET", "perfectPairMax", "perfectPairMax"},
};

std::shared_ptr<TextField> textIn(const platform::display::DisplayObjectContainer* box, const std::string& name) {
  return box ? box->getChildByNameAs<TextField>(name) : nullptr;
}

void setText(const std::shared_ptr<TextField>& f, const std::string& text) {
  if (f) f->setText(text);
}

}  // namespace

std::shared_ptr<BacLimitPanel> BacLimitPanel::create(std::shared_ptr<MovieClip> limitUI) {
  auto p = std::make_shared<BacLimitPanel>(std::move(limitUI));
  p->build();
  return p;
}

void BacLimitPanel::build() {
  if (built_) return;
  built_ = true;
  // An empty clip stands in for missing art, so later code can use limitUI_ without a null test;
  // the text lookups then find nothing.
  if (!limitUI_) limitUI_ = MovieClip::create("LimitMc");
  addChild(limitUI_);
  // The clip starts hidden; changeShowStatus brings it up.
  limitUI_->setVisible(false);
  buildMore();
  initText();
  if (auto close = limitUI_->getChildByName("closePanelBtn"))
    closeTap_ = close->subscribe(platform::display::MouseEvent::CLICK, [this](platform::core::Event&) { onCloseLimitPanel(); });
}

// Flips the clip's own flag, not the sheet's. After onCloseLimitPanel has hidden the sheet, this
// call alone does not bring it back.
void BacLimitPanel::changeShowStatus() { limitUI_->setVisible(!limitUI_->visible()); }

// Running this again puts the placeholder back over amounts already shown, until the next setData.
void BacLimitPanel::initText() {
  for (const Row& r : kRows) {
    setText(textIn(limitUI_.get(), r.label), framework::Kel::getDictID(r.labelId));
    setText(textIn(limitUI_.get(), r.value), NO_VALUE);
  }
  setText(textIn(limitUI_.get(), "LimitTitleTxt"), framework::Kel::getDictID("LIMITBTN"));
}

std::string BacLimitPanel::limitText(double value) {
  // NaN is tested first because it compares false with everything and would slip past the next
  // test to be printed as a number.
  if (std::isnan(value)) return NO_VALUE;
  // The largest double stands for "no limit"; infinity passes this test too. A limit of 5000 goes
  // on to the plain number text.
  if (value >= std::numeric_limits<double>::max()) return framework::Kel::getDictID("NO_LIMIT");
  return platform::core::Value(value).toText();
}

// An empty source leaves the shown amounts as they are. The source is asked only for rows whose
// amount field the art has.
void BacLimitPanel::setData(const LimitSource& getLimit) {
  if (!getLimit) return;
  for (const Row& r : kRows)
    if (auto f = textIn(limitUI_.get(), r.value)) DigitalLogic::fitAmount(*f, limitText(getLimit(r.key)));
}

void BacLimitPanel::setData(const std::shared_ptr<game::LimiterFace>& limiter) {
  if (!limiter) return;
  // Capturing by reference is enough, as the other overload calls the lambda before it returns and
  // does not store it.
  setData([&limiter](const std::string& key) { return limiter->getLimit(key); });
}

// Hiding only the art clip would leave an empty sheet for the rest of the run (the clip is shown
// once, at set-up); the sheet itself goes, and shows whole the next time it is opened.
void BacLimitPanel::onCloseLimitPanel() { setVisible(false); }

std::string BacLimitPanel::textOf(const std::string& childName) const {
  auto f = textIn(limitUI_.get(), childName);
  return f ? f->text() : "";
}

// ---- BacLimitPanelApp ---------------------------------------------------------------------------

std::shared_ptr<BacLimitPanelApp> BacLimitPanelApp::create(std::shared_ptr<MovieClip> limitUI) {
  auto p = std::make_shared<BacLimitPanelApp>(std::move(limitUI));
  p->build();
  return p;
}

// Runs inside build once limitUI_ is set. The tab clicks are raised again as events on the panel
// itself, so listeners need not know the art.
void BacLimitPanelApp::buildMore() {
  accountBtn_ = platform::art::child<platform::display::DisplayObjectContainer>(*limitUI_, "accountBtn");
  limitBtn_ = platform::art::child<platform::display::DisplayObjectContainer>(*limitUI_, "limitBtn");
  userName_ = textIn(accountBtn_.get(), "userName");
  accountTap_ = accountBtn_->subscribe(platform::display::MouseEvent::CLICK, [this](platform::core::Event&) {
    framework::VideoGameEvent e(framework::VideoGameEvent::USERINFO_PANEL);
    dispatchEvent(e);
  });
  limitTap_ = limitBtn_->subscribe(platform::display::MouseEvent::CLICK, [this](platform::core::Event&) {
    framework::VideoGameEvent e(framework::VideoGameEvent::BET_LIMIT_INFO);
    dispatchEvent(e);
  });
}

// The limit tab has its own "LimitTitleTxt", apart from the field of the same name on the clip
// that the base call fills.
void BacLimitPanelApp::initText() {
  BacLimitPanel::initText();
  setText(textIn(accountBtn_.get(), "accountTxt"), framework::Kel::getDictID("PLAYERNAME"));
  setText(textIn(limitBtn_.get(), "LimitTitleTxt"), framework::Kel::getDictID("LIMITBTN"));
}

void BacLimitPanelApp::setUserName(const std::string& name) { setText(userName_, name); }

}  // namespace table
