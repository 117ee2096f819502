/*
 * Applies a round update's squeeze state to the dealt cards, the squeeze panel and the message
 * line. checkMipoker stores the update in the tmp fields, turns them into a SqueezeDecision and
 * has runSqueezeSteps carry it out; dealingMessage comes last because its text depends on whether
 * the panel ended up visible. Pushed drags arrive separately and are judged by what the latest
 * update stored. The seat list has to be in place before an update, since the squeezer is looked
 * up in it.
 */
#include "table/BacVIPViewModelAppVer2.h"

#include "cards/BacComputerPokerPanel.h"
#include "cards/MiPokerPanelVer2.h"
#include "framework/kel/Kel.h"
#include "platform/core/Value.h"
#include "table/panels/message/MessageTxtPanel.h"
#include "table/panels/result/BacMp3Player.h"

namespace table {

using framework::Kel;
using platform::core::textToNumber;
using platform::core::toInt32;

// ---- squeeze --------------------------------------------------------------------------------

void BacVIPViewModelAppVer2::onSeatData() {
  if (vModel_) tmpSeatInfo_ = vModel_->seatInfoArr();
}

void BacVIPViewModelAppVer2::hideSqueezePanel() { miPoker_->setVisible(false); }

void BacVIPViewModelAppVer2::checkMipoker(const game::RoundInfo& round) {
  using game::RoundPhase;
  const std::string poker = round.poker();
  const std::string pokerShow = round.pokershow();
  const std::string mitype = round.mitype();
  const std::string pokerdown = std::to_string(round.pokerdown());

  // miname is matched against the seats' userID, then that seat's userName against mainuser_. A
  // seat named "Michael" is announced as "***hael", and keyman_ is true only if mainuser_ is
  // "Michael" too.
  const Squeezer squeezer = squeezerOf(tmpSeatInfo_, round.miname(), mainuser_);
  // Set before the decision below, because squeezeFacts, runSqueezeSteps and dealingMessage read
  // these fields and not the round.
  keyman_ = squeezer.keyman;
  tmpMitype_ = mitype;
  tmpMiName_ = squeezer.announced;
  tmpMiing_ = toInt32(textToNumber(round.miing()));
  tmpPokerStr_ = poker;
  tmpPokerShow_ = pokerShow;
  tmpPokerdown_ = pokerdown;

  // An empty card string leaves both displays and the armed mode untouched. ",,,,," is not empty,
  // so it passes, and squeezeFacts then reports that no card is dealt.
  if (!poker.empty()) {
    poker_->setPoker(poker, false, pokerShow, mitype);
    miPoker_->setPoker2(poker, false, pokerShow, mitype);
    if (phase_ == RoundPhase::Dealing) {
      const SqueezeDecision decision = decideSqueeze(squeezeFacts());
      runSqueezeSteps(decision);
      miPoker_->showCountDownStatus(decision.countdown);
    } else {
      // Disarming outside the dealing phase makes the next squeeze reset the panel even if it
      // wants the same mode again.
      armMiMode(SqueezeMode::None);
    }
    if (phase_ == RoundPhase::Waiting && miPoker_->visible()) {
      // Waiting updates that repeat the same pokerShow do not set the panel's cards again.
      if (pokerShow != tmpWaitPokerShow_) {
        tmpWaitPokerShow_ = pokerShow;
        miPoker_->setPoker(poker, pokerShow, pokerdown, mitype);
      }
      mipokerOpenTime_.reset();
      miPoker_->setCountdown("0", "");
      miPoker_->resetCountDown();
    }
  }

  if (phase_ == RoundPhase::Dealing) dealingMessage();
}

SqueezeFacts BacVIPViewModelAppVer2::squeezeFacts() const {
  SqueezeFacts facts;
  facts.role = tableRole();
  facts.squeezing = tmpMiing_ == 1;
  facts.keyman = keyman_;
  facts.cardDealt = tmpPokerStr_ != ",,,,,";
  return facts;
}

void BacVIPViewModelAppVer2::runSqueezeSteps(const SqueezeDecision& d) {
  // Arming may reset the panel, so it comes before the setPoker calls below.
  armMiMode(d.mode);
  if (d.tappable) {
    poker_->initAddListen();
    miPoker_->initPokerAddListen();
  } else {
    poker_->closeAddListen();
    miPoker_->closePokerAddListen();
  }
  // Whether a toolbar panel still keeps the squeeze panel away: a sheet closed by its own cross
  // has cleared nothing yet.
  if (d.steps == SqueezeSteps::Squeezer || d.steps == SqueezeSteps::Watcher) followOverlays();
  showSqueezePanel(d.panel);
  if (d.line == LineWord::Miing) message_->onMessage(Kel::getDictID("MIING"));
  if (d.line == LineWord::Show) message_->onMessage(Kel::getDictID("SHOW"));

  switch (d.steps) {
    case SqueezeSteps::Squeezer:
      miPoker_->setMiMessageTxt(Kel::getDictID("MIING"));
      miPoker_->setPoker(tmpPokerStr_, tmpPokerShow_, tmpPokerdown_, tmpMitype_);
      miPoker_->setCountdown(tmpPokerdown_, toInt32(textToNumber(tmpPokerdown_)) > 0 ? "betting" : "waiting");
      break;
    case SqueezeSteps::Watcher:
      miPoker_->setPoker(tmpPokerStr_, tmpPokerShow_, tmpPokerdown_, tmpMitype_);
      miPoker_->setOpenBtnStatus(false);
      miPoker_->setCountdown("0", "");
      miPoker_->resetCountDown();
      break;
    // Idle comes with mode None, for which armMiMode only clears its own fields, so the panel
    // reset is made here.
    case SqueezeSteps::Idle:
      // Both squeeze cards re-armed for the next squeeze; the master's are left as they are.
      miPoker_->resetMiPoker2();
      miPoker_->setOpenBtnStatus(false);
      miPoker_->setCountdown("0", "");
      miPoker_->resetCountDown();
      break;
    case SqueezeSteps::MasterIdle:
      miPoker_->setCountdown("0", "");
      miPoker_->resetCountDown();
      break;
  }
}

void BacVIPViewModelAppVer2::showSqueezePanel(PanelShow how) {
  switch (how) {
    case PanelShow::Hide: return hideSqueezePanel();
    case PanelShow::Show: return miPoker_->setVisible(true);
    case PanelShow::UnlessToolPanelOpen:
      // With a toolbar panel open the squeeze panel is left as it was, shown or not.
      if (!tmpToolPanelSwitch_) miPoker_->setVisible(true);
      return;
  }
}

// Updates wanting Drag, Drag, Replay reset the panel at the first and third; Drag, None, Drag
// resets it at both Drags.
void BacVIPViewModelAppVer2::armMiMode(SqueezeMode mode) {
  if (mode == SqueezeMode::None) {
    tmpSetMiVip_ = false;
    miMode_ = SqueezeMode::None;
    return;
  }
  // Once per squeeze; again when the wanted mode changes (the squeezer changed, or the role).
  if (tmpSetMiVip_ && miMode_ == mode) return;
  miPoker_->resetMiPoker2();
  miPoker_->setMiPokerVIP(wordOf(mode));
  tmpSetMiVip_ = true;
  miMode_ = mode;
}

// A watcher whose panel is up gets the squeezer's name; with the panel down the line is SHOW. A
// name of three characters or fewer leaves a bare "***" and is not announced.
void BacVIPViewModelAppVer2::dealingMessage() {
  switch (dealingLine(Squeezer{keyman_, tmpMiName_}, miPoker_->visible())) {
    case DealingLine::Announce: {
      const char* side = sideId(tmpMitype_);
      const std::string text = Kel::getDictID("WIATING_MASTERMAN") + tmpMiName_ + " " + Kel::getDictID("MI") +
                               (*side ? Kel::getDictID(side) : std::string());
      message_->onMessage(text);
      miPoker_->setMiMessageTxt(text);
      return;
    }
    case DealingLine::Show:
      message_->onMessage(Kel::getDictID("SHOW"));
      return;
    case DealingLine::Nothing:
      return;
  }
}

// A pushed drag is replayed only where this client watches a running squeeze. Otherwise, for
// instance once miing is no longer 1, an observer or seat goes back to the video; other roles
// ignore the push.
void BacVIPViewModelAppVer2::onPushMiData() {
  if (!vModel_) return;
  const game::TableRole role = tableRole();
  if (role != game::TableRole::Observer && role != game::TableRole::Seat) return;
  if (tmpMiing_ == 1 && !keyman_) {
    miPoker_->sendMiPokerMovie(vModel_->pushMiData());
  } else {
    hideSqueezePanel();
    showVideo();
  }
}

void BacVIPViewModelAppVer2::who_Winner(framework::VideoGameEvent& e) {
  const std::int32_t b = e.data.get("b_point").toInt32();
  const std::int32_t p = e.data.get("p_point").toInt32();
  // b 7 and p 5 give 1, b 3 and p 8 give 2, equal points give 3.
  whowin_ = b > p ? 1 : b < p ? 2 : 3;
  mp3_->PointMp3(b, p, whowin_);
}

void BacVIPViewModelAppVer2::onTime() {
  mipokerOpenTime_.stop();
  hideSqueezePanel();
  showVideo();
}

}  // namespace table

