#pragma once
// The operator's web servers on one loopback port, on a thread of their own: the configuration
// and the two archives, the probe file, voices and music, the member pages (plain pages) and the
// two remoting gateways. The host name of a request does not matter: the app reaches every
// built-in domain here through its connect-to mappings.
//
// The web thread never writes the program's log: its lines wait in a queue that the loop takes
// (House pumps it), so the log sink stays single-threaded. Lines name paths only, never queries
// or bodies, which may carry session ids.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Result.h"
#include "tools/house/members/Accounts.h"
#include "tools/house/members/MemberService.h"

namespace httplib {
class Server;
}

namespace house {

class WebSite {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // POST body of a gateway in, answer out; an error answers 400.
  using Gateway = std::function<platform::core::Result<Bytes>(GatewayKind gateway, const Bytes& body)>;

  WebSite(Accounts& accounts, MemberService& members, std::string webRoot);
  ~WebSite();
  WebSite(const WebSite&) = delete;
  WebSite& operator=(const WebSite&) = delete;

  void setGateway(Gateway g);  // before start
  // Binds and starts serving; port 0 picks a free one. Returns the port.
  platform::core::Result<int> start(const std::string& host, int port);
  void stop();
  int port() const { return port_; }

  // Requests seen for a path (without its query), answered or not.
  std::size_t requests(const std::string& path) const;
  std::vector<std::string> takeLog();

 private:
  void routes();
  void note(const std::string& line);

  Accounts& accounts_;
  MemberService& members_;
  std::string root_;
  Gateway gateway_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::size_t> counts_;
  std::vector<std::string> log_;
};

// Text safe to place inside HTML.
std::string htmlEscape(const std::string& s);

}  // namespace house
