/*
 * Opens a web server and an RTMP service host on loopback ports around one account store, and
 * builds the table records that the VIP lobby shows. start() sets the parts up in the order they
 * need each other: data folder, accounts, members, web site, then the RTMP services and, if asked
 * for, the video. The services are registered as factories, and the two hall services share
 * halls_. Dealers are not made by start() itself but by table() on first use, for a game service
 * or for the VIP list. stop() acts only after a start() that succeeded.
 */
#include "tools/house/House.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "tools/house/web/Gateway.h"

#ifndef HOUSE_DATA_DIR
#define HOUSE_DATA_DIR "assets/house"
#endif
#ifndef HOUSE_WEB_ROOT
#define HOUSE_WEB_ROOT "build/house/www"
#endif

namespace house {

using platform::core::makeError;
using platform::core::Result;
namespace log = platform::core::log;

std::string HouseOptions::defaultDataDir() { return HOUSE_DATA_DIR; }
std::string HouseOptions::defaultWebRoot() { return HOUSE_WEB_ROOT; }
// Adjacent literals are joined, so HOUSE_WEB_ROOT has to stay a string literal; the fallback gives
// build/house/www/../video, which is build/house/video.
std::string HouseOptions::defaultVideoDir() { return HOUSE_WEB_ROOT "/../video"; }

std::vector<VideoTable> HouseOptions::defaultVideoTables() {
  std::vector<VideoTable> out;
  for (int t = 1; t <= 6; ++t) out.push_back({"3001", std::to_string(t), "VIP Table " + std::to_string(t)});
  return out;
}

// An address, not a name that merely looks like one ("127.0.0.1.example" resolves anywhere).
bool isLoopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

House::House(platform::core::Runtime& runtime, HouseOptions options)
    : runtime_(runtime), options_(std::move(options)), services_(runtime) {}

House::~House() { stop(); }

Result<void> House::start() {
  if (started_) return makeError("state", "the house is already open");
  if (!isLoopback(options_.host)) return makeError("config", "the house listens on loopback addresses only, not " + options_.host);
  auto dir = loadDirectory(options_.dataDir);
  if (!dir) return dir.error();
  directory_ = dir.value();
  accounts_ = std::make_unique<Accounts>(directory_);
  if (!options_.ledger.empty()) {
    auto kept = accounts_->keepLedger(options_.ledger);
    if (!kept) return kept.error();
    for (const auto& [account, stake] : kept.value()) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%.2f", stake);
      log::info("house: " + account + " got back a stake of " + amount + " of a round cut short by the last stop");
    }
  }
  members_ = std::make_unique<MemberService>(*accounts_);
  Faults f;
  f.delayMs = options_.httpDelayMs;
  members_->setFaults(f);

  web_ = std::make_unique<WebSite>(*accounts_, *members_, options_.webRoot);
  MemberService* members = members_.get();
  web_->setGateway(
      [members](GatewayKind kind, const WebSite::Bytes& body) { return answerGateway(*members, kind, body); });
  auto http = web_->start(options_.host, options_.httpPort);
  if (!http) return http.error();
  Accounts* accounts = accounts_.get();
  services_.add("Hall", [this, accounts](const std::string&, const std::string&) {
    return std::make_unique<HallService>(runtime_, *accounts, halls_, false);
  });
  services_.add("HallVip", [this, accounts](const std::string&, const std::string&) {
    return std::make_unique<HallService>(runtime_, *accounts, halls_, true);
  });
  // One game service per table, on its dealer; the path's rest must be a table number.
  services_.add(game::GameService::PATH, [this](const std::string&, const std::string& rest) -> std::unique_ptr<Service> {
    // One to four digits without a leading zero: "12" passes, while "", "0", "007", "12345" and
    // "1a" give nullptr. This keeps std::stoi below in range and gives a table a single spelling.
    if (rest.empty() || rest.size() > 4 || rest.find_first_not_of("0123456789") != std::string::npos || rest[0] == '0')
      return nullptr;
    // The dealer video's own server when it runs (nginx, on ports of its own), so that a client
    // plays it there and not from the game's media server, which serves no streams.
    std::string video = directory_.site.mediaServer.empty() ? options_.host : directory_.site.mediaServer;
    // Decided when the factory runs, because video_ is created later in start(); its first address
    // then takes the place of the directory's media server or the listen host.
    if (video_ && video_->publishing() && !video_->addresses().empty()) video = video_->addresses().front();
    return std::make_unique<game::GameService>(runtime_, *accounts_, table(std::stoi(rest)), video);
  });
  for (const char* dealer : {"Dealer", "Anna", "Bella", "Cora", "Dana"}) {
    std::ifstream in(options_.webRoot + "/portraits/" + dealer + ".b64", std::ios::binary);
    if (in) portraits_[dealer] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  if (portraits_.empty()) log::warn("house: no dealer portraits in the site; the VIP hall sends none");
  halls_.vipTables = [this] { return vipTableList(); };
  auto rtmp = services_.listen(options_.host, options_.rtmpPort);
  if (!rtmp) {
    // started_ is still false here, so stop() would return at once; the web server opened above
    // has to be closed by this call.
    web_->stop();
    return rtmp.error();
  }
  WebSite* web = web_.get();
  pump_ = runtime_.addPump([web] {
    for (const std::string& line : web->takeLog()) log::debug("house web: " + line);
  });
  if (options_.video) {
    VideoOptions v;
    v.host = options_.host;
    // Three ports in a row, so 5000 gives 5000, 5001 and 5002. 0 stays 0 in all three places,
    // since adding to it would ask for ports 1 and 2.
    v.ports = {options_.videoPort, options_.videoPort ? options_.videoPort + 1 : 0,
               options_.videoPort ? options_.videoPort + 2 : 0};
    v.dataDir = options_.videoDir;
    v.tables = options_.videoTables;
    video_ = std::make_unique<VideoService>(runtime_, v);
    video_->start();  // without its peers it says so once and the tables go without video
  }
  started_ = true;
  return {};
}

void House::stop() {
  if (!started_) return;
  started_ = false;
  tables_.clear();
  video_.reset();
  services_.close();
  if (web_) web_->stop();
  // The pump holds a plain pointer to the web site, so it is removed while web_ still exists:
  // stop() halts the site but keeps the object.
  runtime_.removePump(pump_);
  pump_ = 0;
}

// The mappings carry the ports really in use, so this belongs after start(): before it directory_
// is not loaded and httpPort() gives 0.
std::vector<std::string> House::connectTo() const {
  std::vector<std::string> out;
  const std::string http = options_.host + ":" + std::to_string(httpPort());
  for (const std::string& h : directory_.webHosts()) out.push_back(h + "=" + http);
  if (!directory_.site.mediaServer.empty()) {
    out.push_back(directory_.site.mediaServer + "=" + options_.host + ":" + std::to_string(rtmpPort()));
  }
  return out;
}

std::string House::httpUrl(const std::string& path) const {
  return "http://" + options_.host + ":" + std::to_string(httpPort()) + path;
}

void House::setFaults(Faults f) {
  if (members_) members_->setFaults(std::move(f));
}

game::GameService* House::gameService(int number) const {
  return dynamic_cast<game::GameService*>(services_.find(std::string(game::GameService::PATH) + std::to_string(number)));
}

Faults House::faults() const { return members_ ? members_->faults() : Faults{}; }

platform::core::Value House::vipTableList() {
  using platform::core::Value;
  // Seats taken / seats, and the two flags, so that the lobby shows every kind of table.
  static const char* kSit[VIP_TABLES] = {"0/7", "3/7", "7/7", "2/7", "1/7", "2/7"};
  Value list = Value::array();
  for (int n = 1; n <= VIP_TABLES; ++n) {
    const dealer::Table& t = table(n);
    const Value& r = t.round();
    const std::string dealerName = t.options().dealerName;
    const auto portrait = portraits_.find(dealerName);
    // A round without a text gameCodeName gets one made from the number, "V3" for table 3. Table 5
    // carries the single flag, table 4 the lock, and table 3 is full by its "7/7".
    Value item = Value::object({{"gameType", "3001"},
                                {"gameCode", std::to_string(n)},
                                {"gameCodeName", r.get("gameCodeName").isText() ? r.get("gameCodeName") : Value("V" + std::to_string(n))},
                                {"countdown", r.get("countDown").toText()},
                                {"status", t.status()},
                                {"dealerName", dealerName},
                                {"roadmap", t.roadmap()},
                                {"roundSerial", r.get("roundSerial")},
                                {"roundNo", r.get("roundNo")},
                                {"dealerPic", portrait != portraits_.end() ? portrait->second : std::string()},
                                {"vip", "3"},
                                {"single", n == 5 ? "1" : "0"},
                                {"lock", n == 4 ? "1" : "0"},
                                {"sit", kSit[n - 1]},
                                {"stand", "0/20"},
                                {"barrier", "100000"},
                                {"barrierPri", "1000"}});
    if (auto keys = halls_.vipTableKeys.find(n); keys != halls_.vipTableKeys.end()) {
      for (const auto& [k, v] : keys->second.entries()) item.set(k, v);
    }
    list.push(std::move(item));
  }
  return list;
}

dealer::Table& House::table(int number) {
  auto& t = tables_[number];
  if (!t) {
    // A copy, so a later change through tableDefaults() reaches just the tables not made yet.
    dealer::TableOptions o = tableDefaults_;
    o.table = number;
    // The VIP hall's tables each open with a dealer of their own (one with a portrait).
    static const char* kOpeningDealers[] = {"Anna", "Bella", "Cora", "Dana", "Dealer"};
    // A name set through tableDefaults() is kept; only the default one is replaced, and only for
    // tables 1 to VIP_TABLES. Table 1 gets Anna, table 5 gets Dealer, and table 6 wraps round, 5 %
    // 5 = 0, to Anna again.
    if (number >= 1 && number <= VIP_TABLES && o.dealerName == dealer::TableOptions{}.dealerName) {
      o.dealerName = kOpeningDealers[(number - 1) % 5];
    }
    o.seed = options_.seed;
    t = std::make_unique<dealer::Table>(runtime_, o);
    t->start();
  }
  return *t;
}

}  // namespace house
