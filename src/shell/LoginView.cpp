/*
 * Builds the login form from its art, keeps the hints in step with the fields and remembers the
 * account between runs. build() wires the children and clicks; the remaining setup waits in
 * onStage(), which also starts the frame callback behind hints(). The visibility of tickIcon is
 * the form's one record of the remember choice, read by tick() and storeAccount(). A click on the
 * enter button stores the account, then sends LoginEnter, and the listener reads id() and pwd().
 */
#include "shell/LoginView.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "framework/kel/Kel.h"
#include "framework/kel/panels/PanelCentre.h"
#include "platform/art/ArtLibrary.h"
#include "platform/display/Events.h"

namespace shell {

namespace display = platform::display;
using framework::Kel;
using platform::art::child;

std::shared_ptr<LoginView> LoginView::create() {
  std::shared_ptr<LoginView> v(new LoginView());
  v->build();
  return v;
}

// The callback captures this, so it must leave AppRun before the form is gone; tick_ is still
// empty if the form was never staged.
LoginView::~LoginView() {
  if (tick_) framework::AppRun::removeFunction(tick_);
}

void LoginView::build() {
  art_ = platform::art::ArtLibrary::shared().create("$LoginView");
  addChild(art_);
  idInput = child<display::TextField>(*art_, "f_idInput");
  pwdInput = child<display::TextField>(*art_, "f_pwdInput");
  idBg = child<display::TextField>(*art_, "f_idBg");
  pwdBg = child<display::TextField>(*art_, "f_pwdBg");
  tickLabel = child<display::TextField>(*art_, "f_tickLabel");
  enterBtn = child<display::DisplayObject>(*art_, "f_vipEenterBtn");
  tickBg = child<display::DisplayObject>(*art_, "f_tickBg");
  tickIcon = child<display::DisplayObject>(*art_, "f_tickIcon");
  logo = child<display::DisplayObject>(*art_, "f_logo");
  for (auto& f : {idInput, pwdInput}) f->setType(display::TextFieldType::Input);
  // The hints lie over the fields: the pointer goes through them to the field below.
  for (auto& f : {idBg, pwdBg, tickLabel}) f->setMouseEnabled(false);
  tickIcon->setMouseEnabled(false);
  // The logo never changes: drawn once, then shown as a picture.
  logo->setCacheAsBitmap(true);
  if (auto box = std::dynamic_pointer_cast<display::Sprite>(tickBg)) box->setButtonMode(true);
  enterClick_ = enterBtn->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { enter(); });
  tickClick_ = tickBg->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { toggleTick(); });
  onStage_ = framework::whenOnStage(*this, [this] { onStage(); });
}

// A later return to the stage stops at the flag, so typed text is kept and the callback is not
// added twice.
void LoginView::onStage() {
  if (staged_) return;
  staged_ = true;
  idInput->setText("");
  pwdInput->setText("");
  pwdInput->setDisplayAsPassword(true);
  Kel::getDictLabelToTextField(idBg, "INPUT_ACCOUNT", 1);
  Kel::getDictLabelToTextField(pwdBg, "INPUT_PWD", 1);
  Kel::getDictLabelToTextField(tickLabel, "REC_ACCOUNT", 1);
  if (record_.getData("recAccount").isNone()) record_.saveData("recAccount", "");
  const std::string rec = record_.getData("recAccount").toText();
  if (!rec.empty()) idInput->setText(rec);
  // A remembered name starts the box ticked and an empty record starts it clear, so the choice
  // needs no key of its own.
  tickIcon->setVisible(!rec.empty());
  hints();
  tick_ = framework::AppRun::callback([this] { hints(); });
  framework::AppRun::addFunction(tick_);
}

void LoginView::hints() {
  idBg->setVisible(idInput->text().empty());
  pwdBg->setVisible(pwdInput->text().empty());
}

std::string LoginView::id() const { return idInput->text(); }
void LoginView::setId(const std::string& text) { idInput->setText(text); }
std::string LoginView::pwd() const { return pwdInput->text(); }
void LoginView::setPwd(const std::string& text) { pwdInput->setText(text); }
bool LoginView::tick() const { return tickIcon->visible(); }

void LoginView::applyConfig() {
  const auto cfg = Kel::getConfig();
  if (!cfg) return;
  auto root = cfg->document_element();
  auto text = [&root](const char* key) -> std::string {
    auto node = root.child(key);
    return node ? node.text().as_string() : "";
  };
  // A missing or empty key leaves the field's present limit alone, whereas "0" sets it to no
  // limit.
  if (auto v = text("idMaxChars"); !v.empty()) idInput->setMaxChars(maxCharsOf(v));
  if (auto v = text("idRestrict"); !v.empty()) idInput->setRestrict(v);
  if (auto v = text("pwdMaxChars"); !v.empty()) pwdInput->setMaxChars(maxCharsOf(v));
  if (auto v = text("pwdRestrict"); !v.empty()) pwdInput->setRestrict(v);
}

int LoginView::maxCharsOf(const std::string& text) {
  // The whole text must be a number: "12abc" is no length, not 12. Not a number, or 0: no limit.
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtod sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const double v = std::strtod(begin, &end);
  while (end && *end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // "20" gives 20, "12.9" gives 12, "0.5" and "-3" give 0. A value beyond int, such as 3000000000,
  // is held at the int maximum, because converting it directly is undefined.
  if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < 1) return 0;
  return v >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(v);
}

// The group counts as the label's text width plus 100, and one shift for all three parts keeps
// their spacing. With a text width of 236, x is (1136 - 336) / 2 = 400; a box at 380 then moves
// everything by 20.
void LoginView::centreTick() {
  const double x = static_cast<double>(static_cast<long long>((1136 - (tickLabel->textWidth() + 100)) / 2));
  const double shift = x - tickBg->x();
  for (auto* o : {tickBg.get(), tickIcon.get(), static_cast<display::DisplayObject*>(tickLabel.get())}) o->setX(o->x() + shift);
}

// An unticked box saves empty text, which erases the name kept before.
void LoginView::storeAccount() { record_.saveData("recAccount", tickIcon->visible() ? idInput->text() : ""); }

void LoginView::enter() {
  storeAccount();
  LoginViewEvent e(LoginViewEvent::LoginEnter);
  dispatchEvent(e);
}

void LoginView::toggleTick() {
  tickIcon->setVisible(!tickIcon->visible());
  storeAccount();
}

}  // namespace shell
