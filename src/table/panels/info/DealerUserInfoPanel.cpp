/*
 * Writes table and player texts into named fields of an art clip and raises events from the tabs
 * of the user sheet. build runs the hooks; a subclass's initUI calls setInfo, which binds the
 * field pointers that reset uses afterwards. The update methods take another path: they look the
 * child up by name in the current art at each call, and a missing field is skipped without notice.
 */
#include "table/panels/info/DealerUserInfoPanel.h"

#include "framework/kel/Kel.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"
#include "framework/events/VideoGameEvent.h"

namespace table {

using platform::display::MovieClip;
using platform::display::TextField;

namespace {

std::shared_ptr<TextField> textChild(const platform::display::DisplayObjectContainer* box, const std::string& name) {
  return box ? box->getChildByNameAs<TextField>(name) : nullptr;
}

void raiseOn(platform::display::DisplayObject& target, const char* type) {
  framework::VideoGameEvent e(type);
  target.dispatchEvent(e);
}

}  // namespace

// The order matters: LoadDict and reset write into fields that exist only once initUI has set the
// art.
void DealerUserInfoPanel::build() {
  if (built_) return;
  built_ = true;
  addChild(infoUI_);
  initBg();
  initUI();
  LoadDict();
  reset();
}

// May be called again to swap the art: the old clip leaves infoUI_ and the six pointers are bound
// anew, becoming null where the new art has no such field. A subclass that changes a pointer must
// do so after this call.
void DealerUserInfoPanel::setInfo(std::shared_ptr<MovieClip> art) {
  if (info_) infoUI_->removeChild(info_);
  info_ = std::move(art);
  infoUI_->addChild(info_);
  dealerName = field("dealerName");
  tableNO = field("tableNO");
  roundNO = field("roundNO");
  userName = field("userName");
  credit = field("credit");
  totalBet = field("totalBet");
}

std::shared_ptr<TextField> DealerUserInfoPanel::field(const std::string& childName) const {
  return textChild(info_.get(), childName);
}

// Goes by the name in the art and not by the bound pointers, so clearing a pointer such as
// totalBet does not stop writes to a child of that name.
void DealerUserInfoPanel::writeText(const std::string& childName, const std::string& text) {
  if (auto f = field(childName)) f->setText(text);
}

// An empty result can mean a missing field as well as an empty one.
std::string DealerUserInfoPanel::textOf(const std::string& childName) const {
  auto f = field(childName);
  return f ? f->text() : "";
}

void DealerUserInfoPanel::updateRoundNO(const std::string& text) { writeText("roundNO", text); }
void DealerUserInfoPanel::updateDealerName(const std::string& text) { writeText("dealerName", text); }
void DealerUserInfoPanel::updateTableNO(const std::string& text) { writeText("tableNO", text); }
void DealerUserInfoPanel::updateTotalBet(const std::string& text) { writeText("totalBet", text); }
void DealerUserInfoPanel::updateCredit(const std::string& text) { writeText("credit", text); }
void DealerUserInfoPanel::setUserName(const std::string& text) { writeText("userName", text); }

// The title is added to infoUI_ beside the info clip, so setInfo does not remove it, and each call
// adds one more.
void DealerUserInfoPanel::initGameTitle(const std::string& symbol, double x, double y) {
  auto title = platform::art::ArtLibrary::shared().create(symbol);
  title->setPosition(x, y);
  infoUI_->addChild(title);
}

void DealerUserInfoPanel::autoSizeTxt(const std::shared_ptr<TextField>& f) {
  if (f) f->setAutoSize(platform::display::TextFieldAutoSize::Left);
}

void DealerUserInfoPanel::reset() {
  for (const auto& f : {dealerName, tableNO, roundNO, userName, credit, totalBet})
    if (f) f->setText("");
  // Has to follow the loop, which has just emptied this field too.
  if (totalBet) totalBet->setText("0");
  for (const auto& f : {dealerName, tableNO, roundNO, userName, credit, totalBet}) autoSizeTxt(f);
}

// ---- DealerInfoApp ------------------------------------------------------------------------------

std::shared_ptr<DealerInfoApp> DealerInfoApp::create() {
  // Two steps, because a virtual call made from the base constructor would not reach the
  // subclass's hooks.
  auto p = std::make_shared<DealerInfoApp>();
  p->build();
  return p;
}

void DealerInfoApp::initUI() {
  setInfo(platform::art::ArtLibrary::shared().create("DealerInfo"));
  // The strip shows no dealer, user name or total bet.
  dealerName = userName = totalBet = nullptr;
}

// For example, "Host" shows the dictionary text of "MONOPOLY". An unknown role writes an empty
// text, so the previous role does not stay on the strip.
void DealerInfoApp::setTableStatus(const std::string& role) {
  std::string id;
  if (role == "Host") id = "MONOPOLY";
  else if (role == "Master") id = "MASTER";
  else if (role == "Seat") id = "SEAT";
  else if (role == "Observer") id = "OBSERVER";
  writeText("vipTableStatus", id.empty() ? "" : framework::Kel::getDictID(id));
}

// Credit is emptied like the others but is not made to size itself.
void DealerInfoApp::reset() {
  for (const auto& f : {tableNO, roundNO, credit})
    if (f) f->setText("");
  autoSizeTxt(tableNO);
  autoSizeTxt(roundNO);
}

// ---- UserInfoApp --------------------------------------------------------------------------------

std::shared_ptr<UserInfoApp> UserInfoApp::create() {
  auto p = std::make_shared<UserInfoApp>();
  p->build();
  return p;
}

// The art needs both tabs, since they are subscribed to without a null test. userName is bound
// after setInfo, which would otherwise overwrite it with its own lookup on the sheet.
void UserInfoApp::initUI() {
  setInfo(platform::art::ArtLibrary::shared().create("UserInfo"));
  accountBtn_ = platform::art::child<platform::display::DisplayObjectContainer>(*info_, "accountBtn");
  limitBtn_ = platform::art::child<platform::display::DisplayObjectContainer>(*info_, "limitBtn");
  // The name lives on the account tab.
  userName = textChild(accountBtn_.get(), "userName");
  accountTap_ = accountBtn_->subscribe(platform::display::MouseEvent::CLICK,
                                       [this](platform::core::Event&) { raiseOn(*this, framework::VideoGameEvent::USERINFO_PANEL); });
  limitTap_ = limitBtn_->subscribe(platform::display::MouseEvent::CLICK,
                                   [this](platform::core::Event&) { raiseOn(*this, framework::VideoGameEvent::BET_LIMIT_INFO); });
}

// Relies on initUI having found the tabs: two captions sit on the sheet, the other two on the
// account and limit tabs.
void UserInfoApp::LoadDict() {
  using framework::Kel;
  writeText("totalBetTxt", Kel::getDictID("TOTAL_BET_AMOUNT"));
  writeText("creditTxt", Kel::getDictID("CREDIT"));
  if (auto f = textChild(accountBtn_.get(), "accountTxt")) f->setText(Kel::getDictID("PLAYERNAME"));
  if (auto f = textChild(limitBtn_.get(), "LimitTitleTxt")) f->setText(Kel::getDictID("LIMITBTN"));
}

// Replaces the base version, which looks the name up on the sheet instead of on the account tab.
void UserInfoApp::setUserName(const std::string& text) {
  if (userName) userName->setText(text);
}

// Covers only the three fields this sheet uses; the captions from LoadDict stay.
void UserInfoApp::reset() {
  for (const auto& f : {totalBet, credit, userName})
    if (f) f->setText("");
  if (totalBet) totalBet->setText("0");
  for (const auto& f : {totalBet, credit, userName}) autoSizeTxt(f);
}

}  // namespace table
