#pragma once
// The operator's side on one machine: web servers (configuration, archives, sounds, member pages,
// remoting gateways) on one loopback port, the media server's applications on another, the
// account store and the dealers. Runs on the caller's loop: the standalone program's, or an
// end-to-end test's own (ports 0 pick free ones).
//
// The app reaches it through host mappings: connectTo() lists "host=127.0.0.1:port" for every
// built-in domain and server name of the data folder.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Runtime.h"
#include "tools/house/dealer/Table.h"
#include "tools/house/hall/HallService.h"
#include "tools/house/game/GameService.h"
#include "tools/house/members/Accounts.h"
#include "tools/house/members/MemberService.h"
#include "tools/house/rtmp/ServiceHost.h"
#include "tools/house/video/VideoService.h"
#include "tools/house/web/WebSite.h"

namespace house {

struct HouseOptions {
  static constexpr int DEFAULT_HTTP_PORT = 18080;
  static constexpr int DEFAULT_RTMP_PORT = 19350;

  std::string host = "127.0.0.1";  // loopback only
  int httpPort = DEFAULT_HTTP_PORT;  // 0 picks a free port
  int rtmpPort = DEFAULT_RTMP_PORT;
  std::uint64_t seed = 1;            // every table's shoes follow from it
  std::string dataDir = defaultDataDir();
  std::string webRoot = defaultWebRoot();
  int httpDelayMs = 0;               // every web answer waits this long
  // Dealer video from nginx and ffmpeg (off unless asked: each table costs an encoder).
  bool video = false;
  int videoPort = VideoOptions::DEFAULT_PORT;  // the first of three route ports; 0 picks free ones
  std::string videoDir = defaultVideoDir();    // where the nginx configuration and logs are written
  std::vector<VideoTable> videoTables = defaultVideoTables();
  // Where the accounts' credits and open stakes are kept across runs ("" keeps them in memory
  // only; each run then starts from accounts.json).
  std::string ledger;

  static std::string defaultDataDir();  // the repository's assets/house
  static std::string defaultWebRoot();  // the build tree's generated site
  static std::string defaultVideoDir();  // the build tree's house/video
  static std::vector<VideoTable> defaultVideoTables();  // game type "3001", tables 1 to 6
};

class House {
 public:
  House(platform::core::Runtime& runtime, HouseOptions options);
  ~House();
  House(const House&) = delete;
  House& operator=(const House&) = delete;

  // Reads the data folder and opens both ports.
  platform::core::Result<void> start();
  void stop();

  int httpPort() const { return web_ ? web_->port() : 0; }
  int rtmpPort() const { return services_.port(); }
  std::vector<std::string> connectTo() const;
  std::string httpUrl(const std::string& path) const;  // "http://127.0.0.1:<port>" + path

  const HouseOptions& options() const { return options_; }
  Accounts& accounts() { return *accounts_; }
  MemberService& members() { return *members_; }
  ServiceHost& services() { return services_; }
  // The lobby applications' switches, table list and call log.
  HallState& halls() { return halls_; }
  const Directory& directory() const { return directory_; }

  void setFaults(Faults f);
  Faults faults() const;
  std::size_t requests(const std::string& path) const { return web_ ? web_->requests(path) : 0; }

  // The dealer video; nullptr unless video was asked for. publishing() says whether it plays.
  VideoService* video() { return video_.get(); }

  // The VIP hall's tables 1 to VIP_TABLES as it pushes them: each dealer's table record, its
  // seats, flags and credit barriers, and the dealer's portrait (base64, drawn at build time).
  static constexpr int VIP_TABLES = 6;
  platform::core::Value vipTableList();

  // The dealer of a table, started on first use, shuffled from the house seed.
  dealer::Table& table(int number);
  // The game service of a table once a client has opened it ("BacPlayerVip/g" + number).
  game::GameService* gameService(int number) const;
  // Settings of the tables made from now on (betting seconds, squeeze seconds...).
  dealer::TableOptions& tableDefaults() { return tableDefaults_; }

 private:
  platform::core::Runtime& runtime_;
  HouseOptions options_;
  Directory directory_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<MemberService> members_;
  std::unique_ptr<WebSite> web_;
  ServiceHost services_;
  HallState halls_;
  std::map<int, std::unique_ptr<dealer::Table>> tables_;
  dealer::TableOptions tableDefaults_;
  std::unique_ptr<VideoService> video_;
  std::map<std::string, std::string> portraits_;  // dealer name -> base64 PNG
  platform::core::HookId pump_ = 0;
  bool started_ = false;
};

// Whether a listen address stays on this machine.
bool isLoopback(const std::string& host);

}  // namespace house
