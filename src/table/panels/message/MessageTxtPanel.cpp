/*
 * Shows status texts one at a time, the win and lose notices of a round, and the lights of the
 * areas that won. A text either goes on show at once or waits in tmpAryMsg_; the message timer
 * then takes the next one or hides the panel. The flag runMsg_ decides between the two paths, so
 * it has to agree with the timer. The clips are created in build(), which must come before any
 * message or notice call. The result lights are separate and share no state with the message line.
 */
#include "table/panels/message/MessageTxtPanel.h"

#include "framework/kel/Kel.h"
#include "table/panels/bets/DigitalLogic.h"
#include "table/panels/result/BacResultArea.h"
#include "platform/art/ArtLibrary.h"

namespace table {

using platform::display::MovieClip;
using platform::display::TextField;

namespace {

std::shared_ptr<TextField> textIn(const std::shared_ptr<MovieClip>& clip, const char* name) {
  return clip ? clip->getChildByNameAs<TextField>(name) : nullptr;
}

}  // namespace

// Runs the initArt() hook first, then fills in an empty clip or field for whatever it left null,
// so later calls can use the members without checks. The parent tests keep clips that the hook has
// already placed from being added a second time.
void MessageTxtPanel::build() {
  if (built_) return;
  built_ = true;
  initArt();
  if (!marqueeTxt_) marqueeTxt_ = MovieClip::create("marqueeTxt");
  if (!winWord_) winWord_ = MovieClip::create("win_word");
  if (!loseWord_) loseWord_ = MovieClip::create("lose_word");
  if (!messageTxt_) messageTxt_ = std::make_shared<TextField>();
  messageTxt_->setSelectable(false);
  if (!marqueeTxt_->parent()) addChild(marqueeTxt_);
  if (!winWord_->parent()) addChild(winWord_);
  if (!loseWord_->parent()) addChild(loseWord_);
  marqueeTxt_->setVisible(false);
  resetShowTxt();
}

// Only the last waiting text is compared, not the one on show: with "A" on show, the calls "A",
// "B", "B", "A" leave "A", "B", "A" waiting.
void MessageTxtPanel::onMessage(const std::string& text) {
  if (runMsg_) {
    if (tmpAryMsg_.empty() || tmpAryMsg_.back() != text) {
      if (tmpAryMsg_.size() >= MAX_WAITING) tmpAryMsg_.pop_front();
      tmpAryMsg_.push_back(text);
    }
  } else {
    show(text);
  }
  // Runs even when the text was only queued, because showWinWord() and showLoseWord() do not touch
  // the marquee; it catches up with them here.
  updateArt();
}

void MessageTxtPanel::showNow(const std::string& text) {
  tmpAryMsg_.clear();
  show(text);
  updateArt();
}

// Puts a text on show and rearms the timer, whose handler brings the next one. Setting runMsg_
// here makes later onMessage() calls queue.
void MessageTxtPanel::show(const std::string& text) {
  runMsg_ = true;
  setVisible(true);
  messageTxt_->setText(text);
  framework::Kel::getDictLabelToTextField(messageTxt_, text, 1);
  msgTimer_.setHandler([this] { onTimer(); });
  msgTimer_.reset();
}

void MessageTxtPanel::onTimer() {
  runMsg_ = false;
  if (!tmpAryMsg_.empty()) {
    // Moved out before pop_front(), which destroys the element while show() still needs the
    // string.
    std::string next = std::move(tmpAryMsg_.front());
    tmpAryMsg_.pop_front();
    show(next);
    updateArt();
  } else {
    setVisible(false);
  }
}

// The marquee gives way to a visible win or lose notice and to an empty text. A state set through
// showStatusTxt() therefore lasts only until the next message or timer step.
void MessageTxtPanel::updateArt() {
  const bool hide = messageTxt_->text().empty() || winWord_->visible() || loseWord_->visible();
  marqueeTxt_->setVisible(!hide);
}

void MessageTxtPanel::resetShowTxt() {
  for (const auto& notice : {winWord_, loseWord_}) {
    notice->setVisible(false);
    notice->setMouseEnabled(false);
    notice->setMouseChildren(false);
  }
}

void MessageTxtPanel::showStatusTxt(bool show) { marqueeTxt_->setVisible(show); }
void MessageTxtPanel::showWinWord(bool show) { winWord_->setVisible(show); }
void MessageTxtPanel::showLoseWord(bool show) { loseWord_->setVisible(show); }

void MessageTxtPanel::setWinCredit(const std::string& text) {
  if (auto f = textIn(winWord_, "money_txt")) DigitalLogic::fitAmount(*f, text);
}

void MessageTxtPanel::setLoseCredit(const std::string& text) {
  if (auto f = textIn(loseWord_, "money_txt")) DigitalLogic::fitAmount(*f, text);
}

// Clearing runMsg_ matters as much as stopping the timer: were it left true, the next onMessage()
// would queue its text with no timer running to bring it up.
void MessageTxtPanel::reset() {
  msgTimer_.stop();
  tmpAryMsg_.clear();
  runMsg_ = false;
  resetShowTxt();
  marqueeTxt_->setVisible(false);
  setVisible(false);
}

// ---- MessageTxtApp ------------------------------------------------------------------------------

std::shared_ptr<MessageTxtApp> MessageTxtApp::create() {
  auto p = std::make_shared<MessageTxtApp>();
  p->build();
  return p;
}

void MessageTxtApp::initArt() {
  auto& art = platform::art::ArtLibrary::shared();
  marqueeTxt_ = art.create("messgeTxtMc");
  winWord_ = art.create("win_lan");
  loseWord_ = art.create("lose_lan");
  // Adding the clips here gives them a parent, so build() leaves them where they are.
  addChild(marqueeTxt_);
  addChild(winWord_);
  addChild(loseWord_);
  messageTxt_ = platform::art::child<TextField>(*marqueeTxt_, "message_txt");
  using framework::Kel;
  if (auto f = textIn(winWord_, "youWinTxt")) f->setText(Kel::getDictID("YOU_WIN"));
  if (auto f = textIn(loseWord_, "youLoseTxt")) f->setText(Kel::getDictID("YOU_LOSE"));
  for (const auto& notice : {winWord_, loseWord_})
    if (auto f = textIn(notice, "dollarTxt")) f->setText(Kel::getDictID("MONEY_DOLLAR"));
}

// ---- BacResultPanel -----------------------------------------------------------------------------

BacResultPanel::BacResultPanel(std::shared_ptr<MovieClip> resultUI) : resultUI_(std::move(resultUI)) {}

// With no art given, an empty clip takes its place and every light stays null, which the other
// methods allow for. Slot i holds "ltb" + (i + 1), so area 13 is slot 12.
std::shared_ptr<BacResultPanel> BacResultPanel::create(std::shared_ptr<MovieClip> resultUI) {
  auto p = std::make_shared<BacResultPanel>(std::move(resultUI));
  if (!p->resultUI_) p->resultUI_ = MovieClip::create("ResultAll");
  p->addChild(p->resultUI_);
  for (int i = 0; i < AREAS; ++i)
    p->resultListArr_[static_cast<std::size_t>(i)] =
        p->resultUI_->getChildByNameAs<MovieClip>("ltb" + std::to_string(i + 1));
  p->reset();
  return p;
}

std::shared_ptr<MovieClip> BacResultPanel::light(int area) const {
  if (area < 1 || area > AREAS) return nullptr;
  return resultListArr_[static_cast<std::size_t>(area - 1)];
}

// A code that decodes to class 6 gives the row {2, 4, 6, 12}, so those four lights play, plus 13
// for a perfect pair. Areas without a clip are skipped.
void BacResultPanel::showResult(std::int32_t code) {
  for (std::int32_t area : BacResultArea::getResultArea(code)) {
    if (auto l = light(area)) {
      l->setVisible(true);
      l->gotoAndPlay(1);
    }
  }
}

// A single light is left on. Every result row names at least two areas, so a full result is
// cleared here when the art has all its clips.
void BacResultPanel::checkLight() {
  int shown = 0;
  for (const auto& l : resultListArr_) shown += l && l->visible();
  if (shown > 1) reset();
}

void BacResultPanel::reset() {
  for (const auto& l : resultListArr_) {
    if (!l) continue;
    // Stopped as well as hidden, so that no animation runs on unseen.
    l->gotoAndStop(1);
    l->setVisible(false);
  }
}

}  // namespace table
