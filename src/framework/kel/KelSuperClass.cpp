/*
 * Drives start-up as a chain of sstatus states, from waiting through the loads to the facade's
 * initialisation and the final running state. Each loading state sends a request and arms a timer
 * that sends another; an answer is used only while its own state is current, and accepting it
 * cancels the rest and moves the chain on. A failed answer changes no state, so the timer is what
 * brings the retry. Both the normal chain and the network-error fallback end in doKelInit, which
 * hands config, objLang and objDict to the facade. Closures that may run late test lifetime_
 * before they touch the object.
 */
#include "framework/kel/KelSuperClass.h"

#include <algorithm>

#include "framework/kel/Kel.h"
#include "framework/kel/layout/Device.h"
#include "framework/kel/panels/Panels.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/display/Events.h"
#include "platform/display/Stage.h"
#include "platform/net/http/HttpClient.h"
#include "platform/zip/Zip.h"

namespace framework {

using platform::core::Result;
using platform::core::Value;
namespace log = platform::core::log;
namespace display = platform::display;

namespace {

// A function-local static is built on first use, so a factory can be set before any KelSuperClass
// exists, whatever the order of static initialisation.
KelSuperClass::PanelsFactory& factorySlot() {
  static KelSuperClass::PanelsFactory f;
  return f;
}

// Gives 0 when no runtime is current, so URLs can still be built, though their rnd values are then
// all alike.
std::int64_t programNow() {
  auto* rt = platform::core::Runtime::current();
  return rt ? rt->now() : 0;
}

std::int64_t wallNow() {
  auto* rt = platform::core::Runtime::current();
  return rt ? rt->wallMs() : 0;
}

// The language document of the fallback: five unnamed halls, the first with four unnamed types.
XmlDoc skeletonLanguage() {
  auto doc = emptyXml("data");
  pugi::xml_node group = doc->document_element().append_child("gameGroup");
  for (int i = 0; i < 5; ++i) {
    pugi::xml_node hall = group.append_child("hall");
    hall.append_attribute("name") = "";
    if (i == 0) {
      for (int t = 0; t < 4; ++t) hall.append_child("type").append_attribute("name") = "";
    }
  }
  return doc;
}

}  // namespace

void KelSuperClass::setPanelsFactory(PanelsFactory factory) { factorySlot() = std::move(factory); }
const KelSuperClass::PanelsFactory& KelSuperClass::panelsFactory() { return factorySlot(); }

KelSuperClass::KelSuperClass() {
  // The record is kept for the platform's own later use; nothing reads it yet.
  dr.emplace("KEL");
  // Written only when undefined, so values saved by an earlier run survive.
  if (dr->getData("drLang").isUndefined()) dr->saveData("drLang", Value(""));
  if (dr->getData("drDict").isUndefined()) dr->saveData("drDict", Value(""));

  // The limit counts from construction and covers every state before s_kelInit.
  netLimit_.setTimeToPerform(NETWORK_LIMIT_MS, guard([this] { sstatus.go(s_netError); }));

  s_wait = sstatus.addStatus([] {}, "s_wait");
  s_startInit = sstatus.addStatus(
      [this] {
        // The application has no load parameters of its own.
        Kel::setParameters(Value::object());
        sstatus.go(s_getSystemPath);
      },
      "s_startInit");
  s_getSystemPath = sstatus.addStatus(
      [this] {
        // The application's program folder is its own installation: media paths are relative.
        Kel::setSystemPath("");
        sstatus.go(s_loadConfig);
      },
      "s_getSystemPath");
  s_loadConfig = sstatus.addStatus([this] { loadStep(s_loadConfig, "s_loadConfig", [this] { sendConfig(); }); },
                                   "s_loadConfig");
  s_loadLang = sstatus.addStatus(
      [this] {
        // Cleared on entering the state, not on each retry: the timer calls loadStep directly.
        // Entries kept from a partly damaged archive therefore stay while the next answer is
        // awaited.
        objLang.clear();
        loadStep(s_loadLang, "s_loadLang", [this] { sendArchive(true); });
      },
      "s_loadLang");
  s_loadDict = sstatus.addStatus(
      [this] {
        objDict.clear();
        loadStep(s_loadDict, "s_loadDict", [this] { sendArchive(false); });
      },
      "s_loadDict");
  s_loadHallCode = sstatus.addStatus(
      [this] { loadStep(s_loadHallCode, "s_loadHallCode", [this] { sendHallCode(); }); }, "s_loadHallCode");
  s_loadKelUpdateVer = sstatus.addStatus(
      [this] {
        // The version is the wall clock in milliseconds as text, so it differs from one start to
        // the next. Nothing is loaded here, and the chain moves on at once.
        Kel::setKelUpdateVer(std::to_string(wallNow()));
        sstatus.go(s_kelInit);
      },
      "s_loadKelUpdateVer");
  s_kelInit = sstatus.addStatus([this] { doKelInit(); }, "s_kelInit");
  s_run = sstatus.addStatus([] {}, "s_run");
  s_netError = sstatus.addStatus([this] { doNetError(); }, "s_netError");
  // initKel starts the chain only from this state, so it has to be the first one entered.
  sstatus.go(s_wait);

  // The device holds the main object and its stage by shared handle, which exists only once the
  // object has been made; both are handed over when it reaches the stage.
  whenOnStage([this] {
    Device::setMain(self());
    if (auto* st = stage()) Device::setStage(std::static_pointer_cast<display::Stage>(st->self()));
  });
}

KelSuperClass::~KelSuperClass() { cancelPending(); }

// Wraps a function so that it does nothing once this object has gone. Timer callbacks need this,
// since they capture this.
std::function<void()> KelSuperClass::guard(std::function<void()> fn) {
  auto alive = lifetime_.ref(this);
  return [alive, fn = std::move(fn)] {
    if (alive) fn();
  };
}

// Runs fn at once when the object is on the stage, else queues it. One listener serves the whole
// queue, and the functions run in the order they were added.
void KelSuperClass::whenOnStage(std::function<void()> fn) {
  if (stage()) {
    fn();
    return;
  }
  onStage_.push_back(std::move(fn));
  if (stageListener_) return;
  stageListener_ = subscribe(display::Event::ADDED_TO_STAGE, [this](platform::core::Event&) {
    // Dropping the subscription makes this happen once; being taken off the stage and put back
    // does not run the functions again.
    stageListener_.reset();
    auto fns = std::move(onStage_);
    onStage_.clear();
    for (auto& f : fns) f();
  });
}

void KelSuperClass::initKel(const std::string& path) {
  // The flag is set before the stage is reached, so a second call is ignored even while the first
  // still waits, and its path is not taken over.
  if (isReInit) return;
  isReInit = true;
  customPath = path;
  whenOnStage([this] {
    // Nothing leaves s_run: a chain that already fell back after its limit is not run again.
    if (sstatus.nowStatus() == s_wait) sstatus.go(s_startInit);
  });
}

void KelSuperClass::renewHall(const std::string& serviceName) {
  auto hall = Kel::createHall(serviceName);
  // On failure the facade is not called, so the hall it has stays in place.
  if (!hall) {
    log::warn("KelSuperClass.renewHall: no hall could be made");
    return;
  }
  Kel::renewHall(std::move(hall));
}

std::optional<Value> KelSuperClass::callExposed(const std::string& name, const std::vector<Value>& args) {
  auto it = exposed_.find(name);
  // An unknown name and an empty function both give nullopt, which keeps them apart from a
  // function that returned an undefined Value.
  if (it == exposed_.end() || !it->second) return std::nullopt;
  return it->second(args);
}

std::size_t KelSuperClass::requestsSent(const std::string& stateName) const {
  auto it = sent_.find(stateName);
  return it == sent_.end() ? 0 : it->second;
}

// ---- loading ----------------------------------------------------------------------------------

std::string KelSuperClass::commonUrl(const std::string& file, bool isConfig) const {
  std::string url;
  // A custom path wins for every file and is joined without a separator, so it must end in "/".
  // With "a/", dict.orz and a program time of 1500, the result is
  // "a/app/flash/publicvxk/common/dict.orz?rnd=1500".
  if (!customPath.empty()) {
    url = customPath + "app/flash/publicvxk/common/" + file;
  } else if (isConfig) {
    url = Kel::getDomain() + "kel/app/flash/publicvxk/common/" + file;
  } else {
    url = Kel::getSystemPath() + "common/" + file;
  }
  // The time is read for each request, so a retry has a different URL and is not answered from a
  // cache entry for an earlier one.
  return url + "?rnd=" + std::to_string(programNow());
}

std::string KelSuperClass::gatewayUrl() const {
  return (customPath.empty() ? Kel::getDomain() : customPath) + "kel/amfphp/gateway.php";
}

void KelSuperClass::loadStep(const SStatus::State& state, const std::string& name, const std::function<void()>& send) {
  // This test ends the retries: once the state has changed, the timer's call returns without
  // arming another. A state that lasts 600 ms sends at about 0, 250 and 500 ms, three requests in
  // all.
  if (!isCurrent(state)) return;
  // The earlier requests stay in flight: whichever answers first while the state lasts wins.
  reRequest_.setTimeoutHandle(RE_REQUEST_MS, sstatus, guard([this, state, name, send] { loadStep(state, name, send); }));
  ++sent_[name];
  // The send functions use loader_ unchecked, so it must exist before send runs.
  if (!loader_) loader_ = KelLoader::createDefault();
  send();
}

void KelSuperClass::reportFailure(const std::string& url, const std::string& why) {
  // The address is compared without its query. With the rnd value left in, every retry would count
  // as new and be logged as a warning.
  const std::string address = platform::net::http::loggableUrl(url);
  const std::string line = "start-up: " + address + ": " + why;
  if (failedAddresses_.insert(address).second) log::warn(line + " (retried; later failures at debug level)");
  else log::debug(line);
}

void KelSuperClass::cancelPending() {
  // The list is emptied before the cancelling starts, so nothing done by the loader's cancel can
  // change the list being walked.
  auto ids = std::move(pending_);
  pending_.clear();
  if (!loader_) return;
  for (auto id : ids) loader_->cancel(id);
}

void KelSuperClass::sendConfig() {
  // The callback needs its own request id, which is known only after loadText returns. The shared
  // slot is filled in below, in time because the loader never answers inside the sending call.
  auto slot = std::make_shared<KelLoader::Id>(0);
  auto alive = lifetime_.ref(this);
  const std::string url = commonUrl("config.xml", true);
  auto id = loader_->loadText(url, [this, alive, slot, url](Result<std::string> r) {
    if (!alive) return;
    std::erase(pending_, *slot);
    // An answer for a state already left is dropped; without this, a late one could send the chain
    // back.
    if (!isCurrent(s_loadConfig)) return;
    if (!r) {
      reportFailure(url, r.error().describe());
      return;
    }
    XmlDoc doc = parseXml(*r);
    if (!doc) {
      reportFailure(url, "the answer does not parse as XML");
      return;
    }
    config = std::move(doc);
    // The other requests for this file are now useless, so they are cancelled before the next
    // state sends its own.
    cancelPending();
    sstatus.go(s_loadLang);
  });
  *slot = id;
  track(id);
}

// Returns true only when every entry was read and parsed; an archive with no entries also passes.
// On false, into may already hold some entries, and the caller stays in its state for a retry.
bool KelSuperClass::acceptArchive(XmlDocMap& into, const KelLoader::Bytes& bytes) {
  auto archive = platform::zip::ZipArchive::open(bytes, platform::zip::ZipLimits::fromSettings());
  if (!archive) {
    log::debug("KelSuperClass: archive unreadable: " + archive.error().describe());
    return false;
  }
  // Entries read before a damaged one are kept; the next good answer adds or replaces entries.
  for (std::size_t i = 0; i < archive->size(); ++i) {
    const std::string& name = archive->names()[i];
    auto entry = archive->read(i);
    if (!entry) {
      log::debug("KelSuperClass: archive entry unreadable: " + entry.error().describe());
      return false;
    }
    XmlDoc doc = parseXml(std::string_view(reinterpret_cast<const char*>(entry->data()), entry->size()));
    if (!doc) {
      log::debug("KelSuperClass: archive entry does not parse");
      return false;
    }
    // The key is the name up to its first dot: "us.xml" and "us.v2.xml" both give "us". A name
    // with no dot is used whole, since substr then runs to the end.
    into.set(name.substr(0, name.find('.')), std::move(doc));
  }
  return true;
}

// Serves both archives: lang picks the file, the state that must be current, the map to fill and
// the state that follows.
void KelSuperClass::sendArchive(bool lang) {
  auto slot = std::make_shared<KelLoader::Id>(0);
  auto alive = lifetime_.ref(this);
  const std::string url = commonUrl(lang ? "langxml.orz" : "dict.orz", false);
  auto id = loader_->loadBytes(url, [this, alive, slot, lang, url](Result<KelLoader::Bytes> r) {
                                 if (!alive) return;
                                 std::erase(pending_, *slot);
                                 const SStatus::State& state = lang ? s_loadLang : s_loadDict;
                                 if (!isCurrent(state)) return;
                                 if (!r) {
                                   reportFailure(url, r.error().describe());
                                   return;
                                 }
                                 if (!acceptArchive(lang ? objLang : objDict, *r)) {
                                   reportFailure(url, "the archive or one of its entries is unreadable");
                                   return;
                                 }
                                 cancelPending();
                                 sstatus.go(lang ? s_loadDict : s_loadHallCode);
                               });
  *slot = id;
  track(id);
}

void KelSuperClass::sendHallCode() {
  auto slot = std::make_shared<KelLoader::Id>(0);
  auto alive = lifetime_.ref(this);
  const std::string url = gatewayUrl();
  auto id = loader_->callRemote(url, "Member.getLoginCode", {}, [this, alive, slot, url](Result<Value> r) {
    if (!alive) return;
    std::erase(pending_, *slot);
    if (!isCurrent(s_loadHallCode)) return;
    if (!r) {
      reportFailure(url, "Member.getLoginCode: " + r.error().describe());
      return;
    }
    // The gateway can answer without a fault and still refuse. A false event is treated like a
    // failed request, so the timer asks again.
    if (!r->get("event").toBoolean()) {
      reportFailure(url, "Member.getLoginCode refused");
      return;
    }
    Kel::setHallCodeTable(r->get("data"));
    cancelPending();
    sstatus.go(s_loadKelUpdateVer);
  });
  *slot = id;
  track(id);
}

// ---- the end of the chain ---------------------------------------------------------------------

void KelSuperClass::doKelInit() {
  // The limit is disarmed first, so it cannot fire during or after initialisation and send a
  // finished chain to s_netError.
  netLimit_.setTimeToPerform(TimeBlock::NEVER, nullptr);
  reRequest_.clear();
  cancelPending();
  const PanelsFactory& factory = factorySlot();
  // A factory that is set decides alone: if it returns null, Panels is not tried, and start-up
  // goes on without a panel host.
  std::shared_ptr<PanelsFace> panels = factory ? factory(customPath) : Panels::create(customPath);
  if (!panels) log::warn("KelSuperClass: no panel host; alerts and panels are not shown");
  display::Stage* st = stage();
  if (!st) log::error("KelSuperClass: the main object is not on the stage at the facade's initialisation");
  // Gives null when no shared pointer holds the object. That is logged, and init is still called,
  // as it is without a stage, where the size passed is 0 by 0.
  auto self = std::dynamic_pointer_cast<KelSuperClass>(weak_from_this().lock());
  if (!self) log::error("KelSuperClass: the main object must be held by a shared pointer");
  Kel::init(self, config, objLang, objDict, st ? static_cast<std::uint32_t>(st->stageWidth()) : 0u,
            st ? static_cast<std::uint32_t>(st->stageHeight()) : 0u, panels);
  if (panels) {
    panels->setRepertoire(config);
    if (st) {
      // addChild puts the host above the children already on the stage, so panels cover the main
      // object.
      if (auto host = panels->hostObject()) st->addChild(host);
    }
  }
  sstatus.go(s_run);
}

// Entered when the network limit fires, which can happen in any state before s_kelInit, s_wait
// included. Pending loads are stopped first so that no answer competes with the fallback data.
void KelSuperClass::doNetError() {
  reRequest_.clear();
  cancelPending();
  Kel::createAlert(NETWORK_ERROR_TEXT, "");
  config = emptyXml("data");
  config->document_element().append_child("bgm");
  config->document_element().append_child("program");
  XmlDoc lang = skeletonLanguage();
  XmlDoc dict = emptyXml("data");
  // New maps drop whatever was already loaded, so the facade gets the fallback as a whole and not
  // a mix of real and empty documents.
  objLang = XmlDocMap();
  objDict = XmlDocMap();
  // The three codes share the same two documents. "us" has to be among them, because the
  // dictionary and language lookups fall back to it.
  for (const char* code : {"us", "cn", "tw"}) {
    objLang.set(code, lang);
    objDict.set(code, dict);
  }
  // Set before s_kelInit, so the flag is already true when the facade is initialised with the
  // fallback data.
  Kel::setNetworkError(true);
  sstatus.go(s_kelInit);
}

}  // namespace framework
