#include "shell/LoginView.h"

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
  if (auto box = std::dynamic_pointer_cast<display::Sprite>(tickBg)) box->setButtonMode(true);
  enterClick_ = enterBtn->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { enter(); });
  tickClick_ = tickBg->subscribe(display::MouseEvent::CLICK, [this](platform::core::Event&) { toggleTick(); });
  onStage_ = framework::whenOnStage(*this, [this] { onStage(); });
}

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
  auto maxChars = [](const std::string& v) {
    // Not a number, or 0: no limit.
    try {
      return std::stoi(v);
    } catch (...) {
      return 0;
    }
  };
  if (auto v = text("idMaxChars"); !v.empty()) idInput->setMaxChars(maxChars(v));
  if (auto v = text("idRestrict"); !v.empty()) idInput->setRestrict(v);
  if (auto v = text("pwdMaxChars"); !v.empty()) pwdInput->setMaxChars(maxChars(v));
  if (auto v = text("pwdRestrict"); !v.empty()) pwdInput->setRestrict(v);
}

void LoginView::centreTick() {
  const double x = static_cast<double>(static_cast<long long>((1136 - (tickLabel->textWidth() + 100)) / 2));
  const double shift = x - tickBg->x();
  for (auto* o : {tickBg.get(), tickIcon.get(), static_cast<display::DisplayObject*>(tickLabel.get())}) o->setX(o->x() + shift);
}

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
