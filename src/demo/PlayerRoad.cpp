#include "demo/PlayerRoad.h"

#include "demo/Screen.h"
#include "framework/kel/panels/Panels.h"
#include "platform/core/Settings.h"
#include "platform/display/TextField.h"

namespace demo {

namespace {

std::string text(Driver& d, const char* name) {
  auto* field = dynamic_cast<platform::display::TextField*>(findByName(d.stage(), name).get());
  return field ? field->text() : "";
}

// An alert on the screen ends the step that waits: the player would stop there too.
bool alerted(shell::Entry& entry, Driver& d) {
  const auto& panels = entry.main()->panels();
  if (!panels || !panels->alertVisible()) return false;
  d.fail("the alert \"" + panels->alertPanel->textField()->text() + "\" showed instead");
  return true;
}

}  // namespace

std::vector<Step> playerRoad(shell::Entry& entry, const RoadOptions& o) {
  std::vector<Step> steps;

  Step start;
  start.name = "start";
  start.awaited = "the login view (f_idInput, f_pwdInput, f_vipEenterBtn)";
  start.limitMs = o.startLimitMs;
  start.done = [&entry](Driver& d) {
    if (alerted(entry, d)) return false;
    return findShown(d.stage(), "f_idInput") && findShown(d.stage(), "f_pwdInput") &&
           findShown(d.stage(), "f_vipEenterBtn");
  };
  start.report = [](Driver&) { return std::string("the login view shows"); };
  start.snapshot = "01-login-view.png";
  steps.push_back(std::move(start));

  Step typing;
  typing.name = "typing";
  typing.awaited = "the typed account and password in their fields";
  typing.limitMs = o.stepLimitMs;
  typing.act = [o](Driver& d) {
    auto id = findShown(d.stage(), "f_idInput");
    auto pwd = findShown(d.stage(), "f_pwdInput");
    if (!id || !typeInto(d.stage(), *id, o.account)) return d.fail("the account field did not take the focus");
    if (!pwd || !typeInto(d.stage(), *pwd, o.password)) d.fail("the password field did not take the focus");
  };
  typing.done = [o](Driver& d) {
    return text(d, "f_idInput") == o.account && text(d, "f_pwdInput").size() == o.password.size();
  };
  typing.report = [o](Driver&) {
    return "typed account " + o.account + " and a password of " + std::to_string(o.password.size()) + " characters";
  };
  typing.snapshot = "02-login-typed.png";
  steps.push_back(std::move(typing));

  Step login;
  login.name = "login";
  login.awaited = "the login view giving way to the game";
  login.limitMs = o.stepLimitMs;
  login.act = [](Driver& d) {
    auto enter = findShown(d.stage(), "f_vipEenterBtn");
    if (!enter || !tap(d.stage(), *enter)) d.fail("the enter button could not be tapped");
  };
  login.done = [&entry](Driver& d) {
    if (alerted(entry, d)) return false;
    const auto& ui = entry.main()->ui();
    return entry.main()->stateName() == "s_game" && ui && !shown(*ui->loginView) &&
           (!ui->cover || !shown(*ui->cover));
  };
  login.report = [o](Driver&) { return o.account + " logged in"; };
  login.snapshot = "03-game.png";
  steps.push_back(std::move(login));

  return steps;
}

}  // namespace demo

namespace demo {

std::unique_ptr<Driver> startFromSettings(platform::core::Runtime& runtime, platform::display::Stage& stage,
                                          shell::Entry& entry, const platform::core::Settings& settings,
                                          bool headless) {
  RoadOptions road;
  road.account = settings.get("demo-account", road.account);
  road.password = settings.get("demo-password", road.password);
  Driver::Options options;
  options.outDir = settings.get("demo-out", "build/demo");
  options.quitWhenDone = headless;
  return std::make_unique<Driver>(runtime, stage, playerRoad(entry, road), options);
}

int exitStatus(Driver& driver) {
  if (driver.failed()) return 1;
  if (!driver.finished()) {
    driver.fail("the run ended first");
    return 1;
  }
  return 0;
}

}  // namespace demo
