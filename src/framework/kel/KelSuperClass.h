#pragma once
// The start-up chain, and the base class of the shell's main display object. On construction it
// opens the local record "KEL", arms the 30000 ms network limit and registers its states; initKel
// then loads the configuration, the language and dictionary archives and the hall-code table,
// takes a version and initialises the facade with all of it, putting the panel host on top of the
// stage. Each load is sent again 250 ms after its last request while its state is current (the
// earlier requests stay in flight; the first acceptable answer wins and the rest are cancelled).
// At the network limit the chain shows the fixed network-error alert, takes empty fallback data
// and initialises the facade anyway, so the program always starts.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/kel/KelLoader.h"
#include "framework/kel/KelXml.h"
#include "framework/kel/PanelsFace.h"
#include "framework/utils/DataRecord.h"
#include "framework/utils/SStatus.h"
#include "framework/utils/TimeBlock.h"
#include "platform/core/Value.h"
#include "platform/display/DisplayObjectContainer.h"

namespace framework {

class KelSuperClass : public platform::display::Sprite {
 public:
  static constexpr std::int32_t NETWORK_LIMIT_MS = 30000;
  static constexpr std::int32_t RE_REQUEST_MS = 250;
  static constexpr const char* NETWORK_ERROR_TEXT =
      "网路错误，请检查网路状况并且重新开启程式。\nNetwork error, please check the network status and re-open the program.";

  using PanelsFactory = std::function<std::shared_ptr<PanelsFace>(const std::string& customPath)>;
  using ExposedFunction = std::function<platform::core::Value(const std::vector<platform::core::Value>&)>;

  KelSuperClass();
  ~KelSuperClass() override;

  // Starts the chain once (when the object is on the stage); later calls are ignored.
  void initKel(const std::string& customPath = "");
  // Makes a new hall for the service name the facade's current lobby connection.
  void renewHall(const std::string& serviceName = "");

  // The loads go through this (before initKel); the default fetches over HTTP.
  void setLoader(std::shared_ptr<KelLoader> loader) { loader_ = std::move(loader); }
  const std::shared_ptr<KelLoader>& loader() const { return loader_; }
  // How the panel host is built in s_kelInit (program-wide); without a factory it is `Panels`.
  static void setPanelsFactory(PanelsFactory factory);
  static const PanelsFactory& panelsFactory();

  // Functions the facade's `call` and `apply` may reach by name.
  void exposeFunction(const std::string& name, ExposedFunction fn) { exposed_[name] = std::move(fn); }
  std::optional<platform::core::Value> callExposed(const std::string& name, const std::vector<platform::core::Value>& args);

  // The chain's state, open for the shell and for tests.
  std::optional<DataRecord> dr;  // the record "KEL"
  SStatus sstatus{"KelSuperClass"};
  XmlDoc config;
  XmlDocMap objLang;
  XmlDocMap objDict;
  std::string customPath;
  bool isReInit = false;

  SStatus::State s_wait, s_startInit, s_getSystemPath, s_loadConfig, s_loadLang, s_loadDict, s_loadHallCode,
      s_loadKelUpdateVer, s_kelInit, s_run, s_netError;

  // Requests sent (first requests and re-requests) per loading state, by state name.
  std::size_t requestsSent(const std::string& stateName) const;
  const TimeBlock& networkLimit() const { return netLimit_; }

 private:
  // The URL of a resource of the common folder ("config.xml", "langxml.orz", "dict.orz").
  std::string commonUrl(const std::string& file, bool config) const;
  std::string gatewayUrl() const;
  void whenOnStage(std::function<void()> fn);
  // One loading step: re-arms the re-request and sends one more request while `state` is current.
  void loadStep(const SStatus::State& state, const std::string& name, const std::function<void()>& send);
  bool isCurrent(const SStatus::State& state) const { return sstatus.nowStatus() == state; }
  // Forgets (and cancels) every request still in flight.
  void cancelPending();
  void track(KelLoader::Id id) { pending_.push_back(id); }
  std::function<void()> guard(std::function<void()> fn);

  void sendConfig();
  void sendArchive(bool lang);
  void sendHallCode();
  bool acceptArchive(XmlDocMap& into, const KelLoader::Bytes& bytes);
  // A failed or unusable answer: logged as a warning the first time for its address (the URL
  // without its query), at debug level for every retry after, so that a start-up that never
  // gets through leaves one line per address at the default level rather than one per retry.
  void reportFailure(const std::string& url, const std::string& why);

  void doKelInit();
  void doNetError();

  TimeBlock netLimit_;
  TimeBlock reRequest_;
  std::shared_ptr<KelLoader> loader_;
  std::vector<KelLoader::Id> pending_;
  std::map<std::string, std::size_t> sent_;
  std::set<std::string> failedAddresses_;
  std::map<std::string, ExposedFunction> exposed_;
  platform::core::Subscription stageListener_;
  std::vector<std::function<void()>> onStage_;
  platform::core::Lifetime lifetime_;  // last, so that it ends first: loads may answer after this panel has gone
};

}  // namespace framework
