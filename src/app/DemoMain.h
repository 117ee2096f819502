#pragma once
// The client's main object until the login view and the shell arrive: it starts the program as
// the shell will, runs the start-up chain against the operator's web servers, and then shows the
// widget sample screen with one notice from the dictionary. No login happens.
//
// Once on the stage it starts the native alert mirror, sets no scaling, top-left alignment and
// interactive full screen, shows the launch picture, fits the design to the screen and starts the
// chain on "http://" + the default login domain + "/". The panel host is built at that point and
// handed to the chain (instead of one built at its end), so that its loading prompt shows while
// the chain loads, in the launch picture's loading line. When the facade is ready ("Init") the launch picture and the prompt go, the
// language becomes "cn", the sample screen appears and the notice is raised in the alert box.
//
// Ownership: held by a shared pointer and added to the stage by the program; it owns the launch
// picture, the sample screen and (with the facade) the panel host. It installs the chain's
// program-wide panel factory, which only hands out this object's host while the object lives.
// Loop thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "app/SampleScreen.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/kel/panels/Panels.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"

namespace app {

class DemoMain : public framework::KelSuperClass {
 public:
  static constexpr std::int32_t DESIGN_WIDTH = 1136;
  static constexpr std::int32_t DESIGN_HEIGHT = 640;
  // The dictionary id of the notice shown after "Init".
  static constexpr const char* NOTICE_ID = "NOT_YET_OPEN";
  // The deployment's record-default domain, until the login data brings the probed one.
  static constexpr const char* DEFAULT_LOGIN_DOMAIN = "www.vipbac.example";

  DemoMain();
  ~DemoMain() override;

  // The setting "default-login-domain", else DEFAULT_LOGIN_DOMAIN.
  static std::string defaultLoginDomain();

  // When "Init" came, in program milliseconds; -1 before.
  std::int64_t initAt() const { return initAt_; }
  const std::shared_ptr<framework::Panels>& panels() const { return panels_; }
  const std::shared_ptr<platform::display::MovieClip>& launch() const { return launch_; }
  // The sample screen, from "Init" on.
  SampleScreen* sampleScreen() const { return screen_.get(); }
  // One line on how the start went: what loaded from where, when "Init" came, what the alert box
  // shows.
  std::string summary() const;

 private:
  void onStage();
  void layout();
  void placePrompt();
  void onKelReady();

  std::shared_ptr<platform::display::MovieClip> launch_;
  std::shared_ptr<framework::Panels> panels_;
  std::unique_ptr<SampleScreen> screen_;
  std::int64_t initAt_ = -1;
  platform::core::Subscription onStage_, resizeSub_, initSub_;
};

}  // namespace app
