#pragma once
// The login form, drawn by the art symbol "$LoginView": account and (masked) password fields
// with their hints, the enter button and the remember-account box. The remembered account is the
// key "recAccount" of the local record "default"; the password is never stored. Sends
// LoginViewEvent::LoginEnter on itself. Two phases: create() builds it. Loop thread only.

#include <memory>
#include <string>

#include "framework/utils/AppRun.h"
#include "framework/utils/DataRecord.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace shell {

class LoginViewEvent : public platform::core::Event {
 public:
  static constexpr const char* LoginEnter = "IE:LoginEnter";
  static constexpr const char* LangChg = "IE:LangChg";
  explicit LoginViewEvent(std::string type, std::string language = "") : Event(std::move(type)), lang(std::move(language)) {}
  std::string lang;
};

class LoginView : public platform::display::Sprite {
 public:
  static std::shared_ptr<LoginView> create();
  ~LoginView() override;

  std::string id() const;
  void setId(const std::string& text);
  std::string pwd() const;
  void setPwd(const std::string& text);
  bool tick() const;

  // The limits of the configuration file ("idMaxChars", "idRestrict", "pwdMaxChars",
  // "pwdRestrict"), once the facade is ready.
  void applyConfig();
  // The length limit that a configured maximum gives: its integer value, 0 (no limit) for text
  // that is not a number.
  static int maxCharsOf(const std::string& text);
  // Centres the remember-account group on the 1136-wide design.
  void centreTick();
  // The enter button and the remember box, as a click does them.
  void enter();
  void toggleTick();

  const std::shared_ptr<platform::display::MovieClip>& art() const { return art_; }
  std::shared_ptr<platform::display::TextField> idInput, pwdInput, idBg, pwdBg, tickLabel;
  std::shared_ptr<platform::display::DisplayObject> enterBtn, tickBg, tickIcon, logo;

 private:
  LoginView() = default;
  void build();
  void onStage();
  void storeAccount();
  void hints();

  std::shared_ptr<platform::display::MovieClip> art_;
  framework::DataRecord record_{"default"};
  framework::AppRun::Callback tick_;
  platform::core::Subscription onStage_, enterClick_, tickClick_;
  bool staged_ = false;
};

}  // namespace shell
