#include "demo/PlayerRoad.h"

#include <algorithm>

#include "demo/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/display/TextField.h"

namespace demo {

namespace {

using platform::display::DisplayObject;

std::string text(Driver& d, const char* name) {
  auto* field = dynamic_cast<platform::display::TextField*>(findByName(d.stage(), name).get());
  return field ? field->text() : "";
}

// The alert box on the screen: its message field, or nullptr when no alert shows.
std::shared_ptr<DisplayObject> alertBox(Driver& d) { return findShown(d.stage(), "f_alertText"); }
std::string alertText(Driver& d) {
  auto* field = dynamic_cast<platform::display::TextField*>(alertBox(d).get());
  return field ? field->text() : "";
}

// An alert on the screen ends the step that waits: the player would stop there too.
bool alerted(Driver& d) {
  if (!alertBox(d)) return false;
  d.fail("the alert \"" + alertText(d) + "\" showed instead");
  return true;
}

bool loginViewShown(Driver& d) {
  return findShown(d.stage(), "f_idInput") && findShown(d.stage(), "f_pwdInput") &&
         findShown(d.stage(), "f_vipEenterBtn");
}

bool typeLogin(Driver& d, const RoadOptions& o) {
  auto id = findShown(d.stage(), "f_idInput");
  auto pwd = findShown(d.stage(), "f_pwdInput");
  if (!id || !typeInto(d.stage(), *id, o.account)) {
    d.fail("the account field did not take the focus");
    return false;
  }
  if (!pwd || !typeInto(d.stage(), *pwd, o.password)) {
    d.fail("the password field did not take the focus");
    return false;
  }
  return true;
}

bool tapEnter(Driver& d) {
  auto enter = findShown(d.stage(), "f_vipEenterBtn");
  if (enter && tap(d.stage(), *enter)) return true;
  d.fail("the enter button could not be tapped");
  return false;
}

// Past the login: the login view and the cover that dims the screen during a login are gone.
bool loggedIn(shell::Entry& entry) {
  const auto& ui = entry.main()->ui();
  return entry.main()->stateName() == "s_game" && ui && !shown(*ui->loginView) && (!ui->cover || !shown(*ui->cover));
}

void addLogin(std::vector<Step>& steps, shell::Entry& entry, const RoadOptions& o) {
  Step start;
  start.name = "start";
  start.awaited = "the login view (f_idInput, f_pwdInput, f_vipEenterBtn)";
  start.limitMs = o.startLimitMs;
  start.done = [](Driver& d) { return !alerted(d) && loginViewShown(d); };
  start.report = [](Driver&) { return std::string("the login view shows"); };
  start.snapshot = "01-login-view.png";
  steps.push_back(std::move(start));

  Step typing;
  typing.name = "typing";
  typing.awaited = "the typed account and password in their fields";
  typing.limitMs = o.stepLimitMs;
  typing.act = [o](Driver& d) { typeLogin(d, o); };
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
  login.act = [](Driver& d) { tapEnter(d); };
  login.done = [&entry](Driver& d) { return !alerted(d) && loggedIn(entry); };
  login.report = [o](Driver&) { return o.account + " logged in"; };
  login.snapshot = "03-game.png";
  steps.push_back(std::move(login));
}

// The simulator goes away under the client (killed by whoever runs the road) and comes back: the
// player sees one alert and the login view, closes the alert and logs in again, retrying while the
// simulator is still down, and no second alert of the lost connection follows.
void addFault(std::vector<Step>& steps, shell::Entry& entry, const RoadOptions& o) {
  Step lost;
  lost.name = "connection lost";
  lost.awaited = "an alert and the login view after the simulator went away";
  lost.limitMs = o.faultLimitMs;
  lost.done = [](Driver& d) { return alertBox(d) && loginViewShown(d); };
  lost.report = [](Driver& d) {
    d.notes["fault alert"] = alertText(d);
    return "the alert \"" + alertText(d) + "\" showed over the login view";
  };
  lost.snapshot = "fault-1-alert.png";
  steps.push_back(std::move(lost));

  // One attempt after another, a second apart, until one gets in: each refused one shows an
  // alert, which the player closes before trying again.
  Step again;
  again.name = "login again";
  again.awaited = "a login that gets in once the simulator is back";
  again.limitMs = o.faultLimitMs;
  again.act = [](Driver& d) {
    d.counts["tries"] = 0;
    d.counts["next try"] = d.runtime().now();
  };
  again.done = [&entry, o](Driver& d) {
    if (loggedIn(entry)) return true;
    if (auto box = alertBox(d)) {
      if (auto close = findShown(d.stage(), "f_exit"); close && d.counts["closing"] == 0) {
        tap(d.stage(), *close);
        d.counts["closing"] = 1;
      }
      return false;
    }
    if (d.counts["closing"]) {
      d.counts["closing"] = 0;
      d.counts["next try"] = d.runtime().now() + 1000;
    }
    if (entry.main()->stateName() != "s_loginView" || !loginViewShown(d) || d.runtime().now() < d.counts["next try"])
      return false;
    ++d.counts["tries"];
    d.counts["next try"] = d.runtime().now() + o.stepLimitMs;
    if (typeLogin(d, o)) tapEnter(d);
    return false;
  };
  again.report = [o](Driver& d) {
    const long long tries = d.counts["tries"];
    return o.account + " logged in again at try " + std::to_string(tries);
  };
  again.snapshot = "fault-2-back.png";
  steps.push_back(std::move(again));

  Step quiet;
  quiet.name = "after the fault";
  quiet.awaited = "3 s with no alert after logging in again";
  quiet.limitMs = 5000;
  quiet.act = [](Driver& d) { d.counts["quiet from"] = d.runtime().now(); };
  quiet.done = [](Driver& d) {
    if (alertBox(d)) {
      d.fail("a second alert \"" + alertText(d) + "\" showed after logging in again");
      return false;
    }
    return d.runtime().now() - d.counts["quiet from"] >= 3000;
  };
  quiet.report = [](Driver& d) {
    return "one alert in all (\"" + d.notes["fault alert"] + "\"), none after logging in again";
  };
  steps.push_back(std::move(quiet));
}

}  // namespace

std::vector<Step> playerRoad(shell::Entry& entry, const RoadOptions& o) {
  std::vector<Step> steps;
  addLogin(steps, entry, o);
  if (o.fault) addFault(steps, entry, o);
  return steps;
}

std::unique_ptr<Driver> startFromSettings(platform::core::Runtime& runtime, platform::display::Stage& stage,
                                          shell::Entry& entry, const platform::core::Settings& settings,
                                          bool headless) {
  RoadOptions road;
  road.account = settings.get("demo-account", road.account);
  road.password = settings.get("demo-password", road.password);
  road.fault = settings.flag("demo-fault");
  Driver::Options options;
  options.outDir = settings.get("demo-out", "build/demo");
  options.quitWhenDone = headless;
  auto steps = playerRoad(entry, road);
  // A shorter road, that ends (and stays) on the screen of the named step.
  if (settings.has("demo-until")) {
    const std::string until = settings.get("demo-until");
    auto last = std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.name == until; });
    if (last == steps.end()) platform::core::log::error("demo: demo-until names no step: " + until);
    else steps.erase(last + 1, steps.end());
  }
  return std::make_unique<Driver>(runtime, stage, std::move(steps), options);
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
