/*
 * Keeps one facade state per runtime and advances it once a frame. A call made before init has
 * supplied a live container is either queued as a closure or answered with a default, depending on
 * the method. init stores the instance and registers run as a frame step; run then pushes the
 * wanted settings to the stage, replays the queue, announces INIT once and serves the alert and
 * language queues. Hall events feed the session values, while sound, prompt and exchange calls are
 * passed on to the panels. Each method fetches the state anew through st(), because a callback may
 * have replaced it.
 */
#include "framework/kel/Kel.h"

#include <stdexcept>

#include "framework/events/HallEvent.h"
#include "framework/kel/KelState.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Lifecycle.h"
#include "platform/display/Stage.h"

namespace framework {

using platform::core::Event;
using platform::core::Value;
namespace display = platform::display;

namespace {
// Ends a facade state: the hall forgets the facade's listeners, the frame loop its step.
void endState(Kel::State* state) {
  // The frame step and the hall subscriptions are released before the state is deleted, so neither
  // can call into a half-destroyed facade. A null state is accepted, which is the case for a slot
  // whose state was never made or was already reset.
  if (!state) return;
  if (state->runStep) AppRun::removeFunction(state->runStep);
  state->hallHooks.clear();
  delete state;
}

// The facade's state of one runtime, ended with it.
struct StateSlot {
  Kel::State* state = nullptr;
  ~StateSlot() { endState(state); }
};

// Outside any runtime (before the first, after the last): a state no frame ever runs. Never
// destroyed, so statics that call the facade during the program's exit still find it.
Kel::State* g_idle = nullptr;
}  // namespace

// The state is made on first use, and again after resetForTests has emptied the slot. Do not keep
// the returned reference across a callback or a change of runtime. A new runtime starts with a
// blank state, so calls queued in the idle state are not carried over to it.
Kel::State& Kel::st() {
  platform::core::Runtime* rt = platform::core::Runtime::current();
  if (!rt) {
    if (!g_idle) g_idle = new State();
    return *g_idle;
  }
  StateSlot& slot = rt->service<StateSlot>([] { return new StateSlot(); });
  if (!slot.state) slot.state = new State();
  return *slot.state;
}

// ---- readiness --------------------------------------------------------------------------------

bool Kel::initCheck(std::function<void()> op) {
  State& s = st();
  // After setRepeatStart each checked call ends here: the container is emptied of its children
  // first, then the throw stops the caller. Code that catches the error is left with a blank
  // container.
  if (s.repeatStart) {
    if (s.inst) {
      if (auto c = s.inst->container.lock()) {
        while (c->numChildren() > 0) c->removeChildAt(0);
      }
    }
    throw std::logic_error("Kel repeat start, check whether the program has been opened.");
  }
  // The container is held weakly, so its destruction makes the facade unready again and the
  // accessors fall back to their defaults.
  if (!s.inst || s.inst->container.expired()) {
    if (op) s.deferred.push_back(std::move(op));
    return false;
  }
  if (!s.setUp) {
    // Set before the steps below because setScaleMode calls initCheck again; with the flag still
    // false that call would start the set-up over, without end.
    s.setUp = true;
    s.runStep = AppRun::callback([] { Kel::run(); });
    AppRun::addFunction(s.runStep);
    s.fmsIp = Value::object();
    s.alertTimer = std::make_unique<TimeBlock>();
    s.alertTimer->setTime(TimeBlock::NEVER);
    auto c = s.inst->container.lock();
    // Takes over the mode the stage already has, so that the first run() does not overwrite it
    // with the instance's initial one. A container that is not yet on a stage leaves the initial
    // mode in place.
    if (c && c->stage()) setScaleMode(display::scaleModeName(c->stage()->scaleMode()));
  }
  return true;
}

void Kel::init(const std::shared_ptr<KelSuperClass>& container, XmlDoc config, XmlDocMap lang, XmlDocMap dict,
               std::uint32_t width, std::uint32_t height, std::shared_ptr<PanelsFace> panels) {
  State& s = st();
  // The first successful init wins: a later one is ignored without an error, and so is a null
  // container.
  if (s.inst || !container) return;
  auto inst = std::make_unique<State::Instance>();
  inst->container = container;
  inst->config = std::move(config);
  inst->lang = std::move(lang);
  inst->dict = std::move(dict);
  inst->width = width;
  inst->height = height;
  inst->panels = std::move(panels);
  inst->localConnection = std::make_unique<KelLocalConnection>();
  s.inst = std::move(inst);
  // Needs s.inst in place, since initCheck tests it. ready is set only afterwards, so if the check
  // throws, run() keeps returning early and the half-started facade never announces INIT.
  initCheck(nullptr);
  s.inst->ready = true;
}

bool Kel::initialized() { return st().initialized; }
bool Kel::networkError() { return st().networkError; }
void Kel::setNetworkError(bool on) { st().networkError = on; }

void Kel::run() {
  State& s = st();
  if (!s.inst || !s.inst->ready) return;
  auto container = s.inst->container.lock();
  display::Stage* stage = container ? container->stage() : nullptr;
  if (stage) {
    // The instance's values are the authority: a rate or mode set directly on the stage is put
    // back at the next tick. Comparing first avoids setting the stage when nothing changed.
    if (stage->frameRate() != s.inst->frameRate) stage->setFrameRate(s.inst->frameRate);
    if (display::scaleModeName(stage->scaleMode()) != s.inst->scaleMode)
      stage->setScaleMode(display::scaleModeFromName(s.inst->scaleMode));
    switch (stage->scaleMode()) {
      case display::StageScaleMode::ShowAll: stage->setAlign(""); break;
      case display::StageScaleMode::NoScale: stage->setAlign("TL"); break;
      default: stage->setScaleMode(display::StageScaleMode::ShowAll); break;
    }
  }
  if (auto panels = s.inst->panels) {
    auto host = panels->hostObject();
    display::Stage* hostStage = host ? host->stage() : nullptr;
    // Keeps the panels above everything else on the stage. With five children and the host at
    // index 2, 2 differs from 4 and the host is added again to come last; a host without a parent
    // is left off the display.
    if (host && host->parent() && hostStage &&
        hostStage->getChildIndex(host.get()) != hostStage->numChildren() - 1) {
      hostStage->addChild(host);
    }
    bool noScale = hostStage && hostStage->scaleMode() == display::StageScaleMode::NoScale;
    // The panels' own scale counts only when the stage does not scale. With a scale of 1.5 they
    // get 1.5 under NoScale and 1.0 in any other mode, or when the host is on no stage.
    panels->setPanelsUniformScale(noScale ? s.panelsScale : 1.0);
  }
  // Calls made before the facade was ready, oldest first; they now pass their readiness test.
  while (!st().deferred.empty()) {
    // Moved out and popped before it runs, so the call may itself change the queue. Whatever it
    // appends is run in this same loop, after the older calls. st() is fetched again each time
    // because the call may replace the state.
    auto op = std::move(st().deferred.front());
    st().deferred.pop_front();
    if (op) op();
  }
  if (!st().initialized) {
    // Set before the dispatch so that listeners already read initialized() as true and a nested
    // run cannot announce INIT twice. The queued calls have run by now, so listeners see their
    // effects.
    st().initialized = true;
    KelStatusEvent e(KelStatusEvent::INIT);
    st().bus.dispatchEvent(e);
  }
  // The calls and listeners above may have reset the facade, which would leave s dangling; hence a
  // new reference and a second test for an instance.
  State& s2 = st();
  if (!s2.inst) return;
  // At most one queued alert is taken per tick, and none while a box is showing, so queued alerts
  // appear one after another in order. Without panels nothing counts as visible and the queue
  // still drains.
  if (!s2.alertQueue.empty() && !(s2.inst->panels && s2.inst->panels->alertVisible())) {
    State::Alert a = std::move(s2.alertQueue.front());
    s2.alertQueue.pop_front();
    _createAlert(a.text, a.title, a.close, a.modal, a.autoCloseMs);
  }
  if (st().alertTimer && st().alertTimer->runTime()) {
    // Disarmed before closing, so one expiry closes one alert and not the next one as well.
    st().alertTimer->setTime(TimeBlock::NEVER);
    closeAlert();
  }
  // One language code is applied per tick. Emptiness is tested again after setLang, so
  // RESETLANG_COMPLETE goes out on the tick that applies the last code: three queued codes take
  // three ticks and give one event.
  if (!st().resetLangList.empty()) {
    std::string code = st().resetLangList.front();
    st().resetLangList.pop_front();
    setLang(code);
    if (st().resetLangList.empty()) {
      KelStatusEvent e(KelStatusEvent::RESETLANG_COMPLETE);
      st().bus.dispatchEvent(e);
    }
  }
}

// ---- bus --------------------------------------------------------------------------------------

KelEvents& Kel::bus() { return st().bus; }

platform::core::ListenerId Kel::addEventListener(const std::string& type, platform::core::Listener listener,
                                                 bool useCapture, int priority, bool /*useWeakReference*/) {
  // The bus takes priority before capture, the reverse of this method's order; bool and int
  // convert silently, so a swap would still compile. The weak-reference flag has no effect: a
  // listener stays until it is removed by its id or the bus ends.
  return st().bus.addEventListener(type, std::move(listener), priority, useCapture);
}

bool Kel::removeEventListener(platform::core::ListenerId id) { return st().bus.removeEventListener(id); }

bool Kel::dispatchEvent(Event& e) { return st().bus.dispatchEvent(e); }

// ---- lobby connection -------------------------------------------------------------------------

void Kel::hook(const std::shared_ptr<HallBase>& hall) {
  State& s = st();
  // Dropping the old subscriptions first keeps the facade listening to one hall at a time, and
  // makes hooking the same hall twice harmless.
  s.hallHooks.clear();
  if (!hall) return;
  for (const char* type : {HallEvent::ON_LOGIN, HallEvent::ON_LOGIN_BY_SID, HallEvent::ON_LOGOUT, HallEvent::NET_STATUS}) {
    s.hallHooks.push_back(hall->subscribe(type, [](Event& e) { Kel::evt_HallEvent(e); }));
  }
}

void Kel::unhook() {
  st().hallHooks.clear();
}

// Creates the connection on first need, with an empty service name. Without a factory it returns
// null and stores nothing, so the next call tries again.
std::shared_ptr<HallBase> Kel::hall() {
  State& s = st();
  if (!s.hall) {
    auto h = createHall("");
    if (!h) return nullptr;
    hook(h);
    s.hall = std::move(h);
  }
  return s.hall;
}

void Kel::setHall(std::shared_ptr<HallBase> hall) {
  State& s = st();
  // Tested before the argument, so even a null hall throws once a connection exists. To replace
  // one, use renewHall.
  if (s.hall) throw std::logic_error("Error:Duplicate Kel.hall definition.");
  if (!hall) return;
  hook(hall);
  s.hall = std::move(hall);
}

// Swaps the connection, unhooking the old one before it is closed. Passing null leaves no hall,
// and the next hall() call creates one. Passing the current hall only renews the hooks, because
// the comparison below keeps it from being closed.
void Kel::renewHall(std::shared_ptr<HallBase> hall) {
  State& s = st();
  unhook();
  std::shared_ptr<HallBase> old = std::move(s.hall);
  s.hall = std::move(hall);
  hook(s.hall);
  // A replaced connection is closed once nothing of ours listens to it any more.
  if (old && old != s.hall) old->close();
}

void Kel::setHallFactory(HallFactory factory) { st().hallFactory = std::move(factory); }

std::shared_ptr<HallBase> Kel::createHall(const std::string& serviceName) {
  State& s = st();
  if (!s.hallFactory) {
    platform::core::log::warn("Kel: no hall factory installed; no lobby connection");
    return nullptr;
  }
  return s.hallFactory(serviceName);
}

namespace {
// Server texts escape line breaks and quotes; they are shown as plain text.
std::string unescapeJumpMsg(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == '"') {
      out += '"';
      ++i;
    } else {
      out += in[i];
    }
  }
  return out;
}
}  // namespace

void Kel::evt_HallEvent(Event& e) {
  auto* he = e.as<HallEvent>();
  if (!he) return;
  State& s = st();
  const std::string& type = he->type();
  if (type == HallEvent::ON_LOGIN || type == HallEvent::ON_LOGIN_BY_SID) {
    // Any other status leaves the session values as they were. On success they are read from the
    // current hall, not from the event.
    if (he->status != "Login.Success") return;
    if (auto h = s.hall) {
      s.sid = h->sid();
      s.lineType = h->lineType();
      setFmsIp(h->ip());
    }
    if (type == HallEvent::ON_LOGIN && he->data.has("JumpMsg")) {
      Value msgs = he->data.get("JumpMsg");
      std::vector<Value> entries;
      // The messages may come as a list or as a keyed map, so both parts are gathered, the list
      // part first. They are queued, so several messages show one at a time; a text of "-" is
      // skipped.
      for (const auto& v : msgs.items()) entries.push_back(v);
      for (const auto& kv : msgs.entries()) entries.push_back(kv.second);
      for (const auto& entry : entries) {
        const Value& contents = entry.get("Contents");
        std::string text = unescapeJumpMsg(contents.isNone() ? std::string() : contents.toText());
        if (text != "-") createAlert(text, "", Close::Shown, Modal::No, 0, Show::Queued);
      }
    }
  } else if (type == HallEvent::ON_LOGOUT) {
    s.sid.clear();
  } else if (type == HallEvent::NET_STATUS) {
    if (he->status == "NetConnection.Connect.Success") {
      // A hall drops a language code sent while it is not connected, so the current language is
      // set again once the connection stands.
      setLang(getLanguage());
    } else if (he->status == "NetConnection.Connect.Closed") {
      // Only the session id is forgotten; the line type and the server address keep their last
      // values.
      s.sid.clear();
    }
  }
}

// ---- session and platform values --------------------------------------------------------------

std::string Kel::getSID() { return st().sid; }
void Kel::setSID(const std::string& sid) { st().sid = sid; }
std::string Kel::getRoomId() { return st().roomId; }
void Kel::setRoomId(const std::string& id) { st().roomId = id; }
std::string Kel::getLimitId() { return st().limitId; }
void Kel::setLimitId(const std::string& id) { st().limitId = id; }
std::string Kel::getLineType() { return st().lineType; }
void Kel::setLineType(const std::string& lineType) { st().lineType = lineType; }

Value Kel::getFmsIp() {
  if (!initCheck(nullptr)) return Value();
  return st().fmsIp;
}

void Kel::setFmsIp(const std::string& ip) {
  if (!initCheck([ip] { setFmsIp(ip); })) return;
  // fmsIp becomes a map during set-up, so the readiness check has to come first.
  st().fmsIp.set("ip0", Value(ip));
}

std::string Kel::getGameCode() {
  if (!initCheck(nullptr)) return "1";
  return st().inst->localConnection->gameCode();
}

void Kel::setGameCode(const std::string& code) {
  if (!initCheck([code] { setGameCode(code); })) return;
  // Stored before the event goes out, because KelStatusEvent::gamecode() reads the facade's
  // current value. The event is sent even when the code is unchanged.
  st().inst->localConnection->setGameCode(code);
  KelStatusEvent e(KelStatusEvent::GAMECODE_CHANGE);
  st().bus.dispatchEvent(e);
}

std::string Kel::getDomain() { return st().domain; }
void Kel::setDomain(const std::string& domain) { st().domain = domain; }
std::string Kel::getSystemPath() { return st().systemPath; }
void Kel::setSystemPath(const std::string& path) { st().systemPath = path; }
std::string Kel::getKelUpdateVer() { return st().kelUpdateVer; }
void Kel::setKelUpdateVer(const std::string& ver) { st().kelUpdateVer = ver; }

std::string Kel::getHallCode(const std::string& hallId) {
  if (!initCheck([hallId] { getHallCode(hallId); })) return "";
  auto& t = st().hallCodeByHallid;
  auto it = t.find(hallId);
  return it == t.end() ? std::string() : it->second;
}

std::string Kel::getHallid(const std::string& hallCode) {
  if (!initCheck([hallCode] { getHallid(hallCode); })) return "";
  auto& t = st().hallCodeByCode;
  auto it = t.find(hallCode);
  return it == t.end() ? std::string() : it->second;
}

void Kel::setHallCodeTable(const Value& data) {
  State& s = st();
  s.hallCodeByHallid.clear();
  // Writes each pair in both directions. If two hall ids share a code, the lookup by code finds
  // the one added last.
  auto add = [&s](const std::string& id, const Value& code) {
    std::string codeText = code.toText();
    s.hallCodeByHallid[id] = codeText;
    s.hallCodeByCode[codeText] = id;
  };
  // A table keyed by small numbers can arrive as an array: its numbered part holds hall ids too.
  for (std::size_t i = 0; i < data.items().size(); ++i) {
    // The position is the hall id: with an undefined item 0 and "x" at 1, only "1" -> "x" is
    // added. Undefined items are the gaps between ids.
    if (!data.items()[i].isUndefined()) add(std::to_string(i), data.items()[i]);
  }
  for (const auto& [id, code] : data.entries()) add(id, code);
}

XmlDoc Kel::getConfig() {
  if (!initCheck(nullptr)) return nullptr;
  return st().inst->config;
}

Value Kel::getParameters() {
  if (!initCheck(nullptr)) return Value();
  return st().parameters;
}

void Kel::setParameters(Value parameters) { st().parameters = std::move(parameters); }

std::uint32_t Kel::getWidth() {
  if (!initCheck(nullptr)) return 0;
  return st().inst->width;
}

std::uint32_t Kel::getHeight() {
  if (!initCheck(nullptr)) return 0;
  return st().inst->height;
}

std::string Kel::getId() {
  initCheck(nullptr);
  return "";
}

std::string Kel::aspectRatio() { return st().aspectRatio; }
void Kel::setAspectRatio(const std::string& ratio) { st().aspectRatio = ratio; }
Value Kel::globle() { return st().globle; }

// ---- stage upkeep -----------------------------------------------------------------------------

void Kel::setFrameRate(std::int32_t fps) {
  if (!initCheck([fps] { setFrameRate(fps); })) return;
  st().inst->frameRate = fps;
}

void Kel::setScaleMode(const std::string& mode) {
  if (!initCheck([mode] { setScaleMode(mode); })) return;
  st().inst->scaleMode = mode;
}

void Kel::setPanelsScale(double scale) {
  st().panelsScale = scale;
  // A plain Event, not a KelStatusEvent, so a listener must not read it as one. The scale is
  // stored first and needs no readiness; run() applies it to the panels.
  Event e("setPanelsScale");
  st().bus.dispatchEvent(e);
}

double Kel::getPanelsScale() { return st().panelsScale; }

void Kel::setGameSize(std::int32_t w, std::int32_t h) {
  if (!initCheck([w, h] { setGameSize(w, h); })) return;
  KelStatusEvent e(KelStatusEvent::SET_GAME_SIZE);
  e.w = w;
  e.h = h;
  st().bus.dispatchEvent(e);
}

// ---- forwarding to the panels -----------------------------------------------------------------

std::shared_ptr<PanelsFace> Kel::panels() {
  // Null before init, and also when init was given no panels, so the forwarding methods test the
  // pointer even after their readiness check.
  State& s = st();
  return s.inst ? s.inst->panels : nullptr;
}

void Kel::openLoadingPrompt(bool withProgress) {
  if (!initCheck([withProgress] { openLoadingPrompt(withProgress); })) return;
  if (auto p = panels()) p->openLoadingPrompt(withProgress);
}

void Kel::closeLoadingPrompt() {
  if (!initCheck([] { closeLoadingPrompt(); })) return;
  if (auto p = panels()) p->closeLoadingPrompt();
}

void Kel::setLoadingPromptProgress(std::int32_t percent) {
  if (!initCheck([percent] { setLoadingPromptProgress(percent); })) return;
  if (auto p = panels()) p->setLoadingPromptProgress(percent);
}

void Kel::closeLoadingPromptProgress() {
  if (!initCheck([] { closeLoadingPromptProgress(); })) return;
  if (auto p = panels()) p->closeLoadingPromptProgress();
}

void Kel::muteMusic(bool mute) {
  if (!initCheck([mute] { muteMusic(mute); })) return;
  if (auto p = panels()) p->muteMusic(mute);
}

void Kel::stopMusic() {
  if (!initCheck([] { stopMusic(); })) return;
  muteMusic(true);
}

void Kel::volumeSet(std::int32_t volume) {
  // Unlike muteMusic, a volume set before readiness is dropped, not queued.
  if (!initCheck(nullptr)) return;
  if (auto p = panels()) p->volumeSet(volume);
}

std::int32_t Kel::getVolume() {
  if (!initCheck(nullptr)) return 0;
  auto p = panels();
  return p ? p->getVolume() : 0;
}

bool Kel::getMusicMute() {
  if (!initCheck(nullptr)) return false;
  auto p = panels();
  return p ? p->getMusicMute() : false;
}

void Kel::playMusicIndex(std::int32_t index, bool forced) {
  if (!initCheck([index, forced] { playMusicIndex(index, forced); })) return;
  if (auto p = panels()) p->playMusicIndex(index, forced);
}

void Kel::playMusic(const std::string& label, bool forced) {
  if (!initCheck([label, forced] { playMusic(label, forced); })) return;
  if (auto p = panels()) p->playMusic(label, forced);
}

void Kel::playMusicList(const std::vector<std::string>& labels, bool forced) {
  if (!initCheck([labels, forced] { playMusicList(labels, forced); })) return;
  if (auto p = panels()) p->playMusicList(labels, forced);
}

std::int32_t Kel::getMusicPlayIndex() {
  if (!initCheck([] { getMusicPlayIndex(); })) return -1;
  auto p = panels();
  return p ? p->getMusicPlayIndex() : -1;
}

std::string Kel::getMusicPlayLabel() {
  if (!initCheck([] { getMusicPlayLabel(); })) return "";
  auto p = panels();
  return p ? p->getMusicPlayLabel() : std::string();
}

void Kel::musicControlPanelOpen(bool flag) {
  if (!initCheck([flag] { musicControlPanelOpen(flag); })) return;
  if (auto p = panels()) p->openMusicPanel();
}

void Kel::musicControlPanelClose() {
  if (!initCheck([] { musicControlPanelClose(); })) return;
  if (auto p = panels()) p->closeMusicPanel();
}

void Kel::openCreditExchange(const std::string& userId, double balance, double credit, const std::string& ratioList,
                             const std::string& currentRatio) {
  // The closure copies the strings behind the reference parameters, which it must, as it runs
  // after the caller's arguments are gone.
  if (!initCheck([=] { openCreditExchange(userId, balance, credit, ratioList, currentRatio); })) return;
  if (auto p = panels()) p->openCreditExchange(userId, balance, credit, ratioList, currentRatio);
}

void Kel::openBalanceExchange(double credit, double exchangedBalance, double balance) {
  if (!initCheck([=] { openBalanceExchange(credit, exchangedBalance, balance); })) return;
  if (auto p = panels()) p->openBalanceExchange(credit, exchangedBalance, balance);
}

void Kel::closeExchange() {
  if (!initCheck([] { closeExchange(); })) return;
  if (auto p = panels()) p->closeExchange();
}

// ---- program control --------------------------------------------------------------------------

void Kel::unloadGame(const std::string& alias) {
  if (!initCheck([alias] { unloadGame(alias); })) return;
  KelStatusEvent e(KelStatusEvent::UNLOAD_GAME, Value::object({{"alias", Value(alias)}}));
  st().bus.dispatchEvent(e);
}

void Kel::exit() {
  if (!initCheck([] { exit(); })) return;
  // Through the life cycle, so that whoever keeps state hears "exiting" before the loop stops.
  platform::device::Lifecycle::instance().quit();
}

Value Kel::call(const std::string& name, const std::string& functionName, std::vector<Value> args) {
  // A queued call returns undefined at once, and the result of its later run is discarded. Callers
  // that need the result must wait until the facade is ready.
  if (!initCheck([name, functionName, args] { apply(name, functionName, Value::array(args)); })) return Value();
  return apply(name, functionName, Value::array(std::move(args)));
}

Value Kel::apply(const std::string& name, const std::string& functionName, Value argList) {
  if (!initCheck([name, functionName, argList] { apply(name, functionName, argList); })) return Value();
  auto container = st().inst->container.lock();
  if (!container) return Value();
  try {
    // The function is looked up on the container by functionName alone; name serves only the log
    // lines. A missing function and a thrown std::exception both end as undefined, so the caller
    // cannot tell them from a function that returned undefined.
    auto r = container->callExposed(functionName, argList.items());
    if (r) return *r;
    platform::core::log::debug("Kel.apply " + name + ": no function " + functionName);
  } catch (const std::exception& ex) {
    platform::core::log::debug("Kel.apply " + name + ": " + functionName + " failed: " + ex.what());
  }
  return Value();
}

void Kel::addElement(const std::shared_ptr<display::DisplayObject>& obj) {
  if (!initCheck([obj] { addElement(obj); })) return;
}

void Kel::removeElement(const std::shared_ptr<display::DisplayObject>& obj) {
  if (!initCheck([obj] { removeElement(obj); })) return;
}

void Kel::setElementTop(const std::shared_ptr<display::DisplayObject>& obj) {
  if (!initCheck([obj] { setElementTop(obj); })) return;
}

// ---- internal ---------------------------------------------------------------------------------

void Kel::setRepeatStart() { st().repeatStart = true; }

KelLocalConnection* Kel::localConnection() {
  State& s = st();
  return s.inst ? s.inst->localConnection.get() : nullptr;
}

std::size_t Kel::deferredCallCount() { return st().deferred.size(); }

void Kel::resetForTests() {
  // A runtime's facade state ends with it; this starts the current one afresh.
  if (platform::core::Runtime* rt = platform::core::Runtime::current()) {
    StateSlot& slot = rt->service<StateSlot>([] { return new StateSlot(); });
    endState(slot.state);
    // Cleared so that the slot's destructor does not delete the state a second time, and so that
    // the next st() makes a new one.
    slot.state = nullptr;
  } else {
    endState(g_idle);
    g_idle = nullptr;
  }
  // These values live outside State, so replacing the state does not restore them and they are
  // reset by hand.
  isAlert = true;
  isNavigateToURL = true;
  resetPagesForTests();
  KelSuperClass::setPanelsFactory(nullptr);
}

}  // namespace framework
