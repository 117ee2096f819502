#pragma once
// The shell's main object: starts the start-up chain on the default login domain, and once the
// facade is ready builds the root view and runs the state machine "Main" (login view, login,
// game, unload, session re-check on return to the application, hand-off by a launch link). It
// turns the life cycle into state changes and music calls, keeps the layout fitted every 100 ms
// and tells the game object when to start with GameStatusEvents on the facade's bus.
//
// Ownership: held by the entry object (or the program) through a shared pointer for the whole
// run; it owns the launch picture, the root view and the latest login attempt. Loop thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/KelSuperClass.h"
#include "framework/kel/panels/Panels.h"
#include "framework/utils/AppRun.h"
#include "framework/utils/SStatus.h"
#include "framework/utils/TimeBlock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "shell/LoginInfo.h"
#include "shell/LoginProcess.h"
#include "shell/MainConfig.h"
#include "shell/MainUi.h"

namespace shell {

class Main : public framework::KelSuperClass {
 public:
  explicit Main(std::shared_ptr<IMainConfig> config);
  ~Main() override;


  framework::SStatus mainStatus{"Main"};
  framework::SStatus::State s_loginView, s_login, s_game, s_unloadGame, s_gameReturnApp, s_web2App;

  const std::shared_ptr<MainUi>& ui() const { return ui_; }
  const std::shared_ptr<framework::Panels>& panels() const { return panels_; }
  const std::shared_ptr<platform::display::MovieClip>& launch() const { return launch_; }
  const std::shared_ptr<LoginProcess>& attempt() const { return attempt_; }
  std::string stateName() const;
  bool flagGameInit() const { return flagGameInit_; }
  // One line on how the run went, for the program's output (no secrets).
  std::string summary() const;
  // Back to the member web site with this session (nothing in the application calls it).
  void returnWeb();

 private:
  void onStage();
  void onKelReady();
  void registerStates();
  std::shared_ptr<LoginProcess> newAttempt();
  void alert(const std::string& id);
  void sendGameStatus(const char* type);
  void playMusic();
  void onLaunch(const std::string& reason, const std::vector<std::string>& args);

  void enterLoginView();
  void enterLogin();
  void enterGame();
  void enterUnloadGame();
  void enterGameReturnApp();
  void enterWeb2App(const std::string& auth, const std::string& u);

  std::shared_ptr<IMainConfig> config_;
  std::shared_ptr<LoginInfo> info_;
  std::shared_ptr<MainUi> ui_;
  std::shared_ptr<framework::Panels> panels_;
  std::shared_ptr<platform::display::MovieClip> launch_;
  std::shared_ptr<LoginProcess> attempt_;
  std::shared_ptr<ReturnWeb> returnWeb_;
  bool flagGameInit_ = true;
  bool ready_ = false;
  framework::TimeBlock layout_;
  framework::AppRun::Callback pacer_;
  platform::core::Subscription onStage_, resizeSub_, initSub_, unloadSub_, navigateSub_, enterSub_, attemptSub_,
      attemptErrSub_, hallStatusSub_, activateSub_, deactivateSub_, launchSub_;
  std::int64_t initAt_ = -1;
};

// The application's root display object: makes the configuration and the main object.
class Entry : public platform::display::Sprite {
 public:
  static std::shared_ptr<Entry> create();
  const std::shared_ptr<Main>& main() const { return main_; }

 private:
  Entry() = default;
  std::shared_ptr<Main> main_;
};

}  // namespace shell
