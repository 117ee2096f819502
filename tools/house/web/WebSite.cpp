/*
 * Serves the web side over cpp-httplib. start() registers the handlers, binds the port on the
 * caller's thread and then lets a thread of its own listen; stop() ends that thread and joins it.
 * A request first passes the pre-routing handler, which counts it and applies the faults set in
 * the member service, then its route, then the logger. Handlers run on the server's threads, so
 * the counts and log lines they share with the caller sit behind one mutex.
 */
#include "tools/house/web/WebSite.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace house {

using platform::core::makeError;
using platform::core::Result;

namespace {

// Serves both as the URL prefix and as the folder below the web root, since the root mirrors the
// URL paths.
constexpr const char* COMMON = "/app/flash/publicvxk/common/";

// Binary mode keeps archives and sound byte for byte. When the file cannot be opened, out is left
// as it was.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

struct Page {
  const char* path;
  const char* title;
};

// The member pages: plain pages that say what they are, in which language, and for whom.
const Page kPages[] = {
    {"/app/GameBetRecord.php", "Bet records"},
    {"/kel/app/GameBetRecord.php", "Bet records"},
    {"/app/jackpot.php", "Jackpot"},
    {"/kel/app/help.php", "Help"},
    {"/kel/app/bulletin.php", "Bulletin"},
    {"/app/showjp.php", "Big jackpot"},
    {"/app/chgPassword.php", "Change password"},
    {"/mobile/login/apilogin", "Member site"},
};

std::string param(const httplib::Request& req, const char* key) {
  return req.has_param(key) ? req.get_param_value(key) : std::string();
}

// All three values are escaped here, because the language comes straight from the query; callers
// pass raw text. An empty who gives the "Not signed in." line.
std::string page(const std::string& title, const std::string& lang, const std::string& who) {
  std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlEscape(title) +
                    "</title></head>\n<body><h1>" + htmlEscape(title) + "</h1>\n";
  if (!lang.empty()) out += "<p>Language: " + htmlEscape(lang) + "</p>\n";
  out += who.empty() ? std::string("<p>Not signed in.</p>\n") : "<p>Signed in as " + htmlEscape(who) + ".</p>\n";
  out += "</body></html>\n";
  return out;
}

}  // namespace

// One pass over the input, so the & of an entity just written is not escaped again: a<b&c becomes
// a&lt;b&amp;c. Both kinds of quote are replaced, so the result also fits inside an attribute
// value.
std::string htmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

WebSite::WebSite(Accounts& accounts, MemberService& members, std::string webRoot)
    : accounts_(accounts), members_(members), root_(std::move(webRoot)), server_(std::make_unique<httplib::Server>()) {}

WebSite::~WebSite() { stop(); }

void WebSite::setGateway(Gateway g) { gateway_ = std::move(g); }

void WebSite::note(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  // When nobody takes the lines, the queue stops at 10000 and newer lines are dropped, so memory
  // stays bounded.
  if (log_.size() < 10000) log_.push_back(line);
}

std::vector<std::string> WebSite::takeLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  // The swap empties the queue and keeps the lock short, so request threads hardly wait for the
  // reader.
  out.swap(log_);
  return out;
}

std::size_t WebSite::requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

void WebSite::routes() {
  httplib::Server& s = *server_;
  // Headers and body leave in separate writes; with Nagle's algorithm the body would wait for the
  // client's delayed acknowledgement of the headers (about 40 ms per call on a kept-alive
  // connection).
  s.set_tcp_nodelay(true);
  // 1 << 20 is 1048576 bytes; the library turns down a larger body before a gateway sees it.
  s.set_payload_max_length(1 << 20);
  // An idle kept-alive connection holds a worker thread, so it is let go after two seconds.
  s.set_keep_alive_timeout(2);

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    {
      // The lock covers the count alone. Held through the delay below, it would make other
      // requests, requests() and takeLog() wait as well.
      std::lock_guard<std::mutex> lock(mutex_);
      ++counts_[req.path];
    }
    // One copy of the faults serves this whole request, so the delay and the failure come from the
    // same setting. A path that fails is still counted and still delayed.
    const Faults f = members_.faults();
    if (f.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
    if (f.failPaths.count(req.path)) {
      res.status = 503;
      res.set_content("unavailable\n", "text/plain");
      // Handled skips the routes, so the 503 is the final answer.
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    note(req.method + " " + req.path + " " + std::to_string(res.status));
  });

  // rel begins with a slash and is appended to the root as it is, so the route patterns decide
  // which files can be reached. The handlers capture this lambda by value because they outlive
  // routes().
  auto file = [this](const std::string& rel, const char* type, httplib::Response& res) {
    std::string body;
    if (!readFile(root_ + rel, body)) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    res.set_content(body, type);
  };

  // The pattern admits three names only, so anything that is not config.xml below is one of the
  // two archives.
  s.Get(R"(/app/flash/publicvxk/common/(config\.xml|langxml\.orz|dict\.orz))",
        [this, file](const httplib::Request& req, httplib::Response& res) {
          const std::string name = req.matches[1];
          // badXml holds bare file names, while failPaths above holds whole URL paths.
          if (members_.faults().badXml.count(name)) {
            // Damaged on purpose: a document that does not parse, an archive that does not open.
            res.set_content(name == "config.xml" ? "<data><bgm><music label=\"live01\">" : "PK\x03\x04 damaged",
                            name == "config.xml" ? "text/xml; charset=utf-8" : "application/octet-stream");
            return;
          }
          file(COMMON + name, name == "config.xml" ? "text/xml; charset=utf-8" : "application/octet-stream", res);
        });
  s.Get("/app/flash/zub/game/outlet/ck.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"status\":\"ok\"}\n", "application/json");
  });
  // The captured name can hold neither a slash nor a dot before ".mp3", so it cannot lead out of
  // the folder.
  s.Get(R"(/game/video/bac/mp3/([A-Za-z0-9_]+\.mp3))", [file](const httplib::Request& req, httplib::Response& res) {
    file("/game/video/bac/mp3/" + std::string(req.matches[1]), "audio/mpeg", res);
  });
  // Music: the paths config.xml names, one or more plain folder names deep.
  s.Get(R"(/app/flash/publicvxk/((?:[A-Za-z0-9_-]+/)*[A-Za-z0-9_-]+\.mp3))",
        [file](const httplib::Request& req, httplib::Response& res) {
          file("/app/flash/publicvxk/" + std::string(req.matches[1]), "audio/mpeg", res);
        });

  // The exchange manual movie, by language code; only the "us" one is made.
  s.Get(R"(/app/flash/zub/game/outlet/ExchangeMov/mov_([a-z]{2})\.zip)", [file](const httplib::Request& req, httplib::Response& res) {
    file("/app/flash/zub/game/outlet/ExchangeMov/mov_" + std::string(req.matches[1]) + ".zip", "application/zip", res);
  });

  for (const Page& p : kPages) {
    const std::string title = p.title;
    const bool handOff = std::string(p.path) == "/mobile/login/apilogin";
    s.Get(p.path, [this, title, handOff](const httplib::Request& req, httplib::Response& res) {
      std::optional<Account> who;
      // The hand-off page gets its session id encrypted in "u", the other pages get it plain in
      // "sid". If the id cannot be decrypted or belongs to no account, who stays empty and the
      // page is still served, as not signed in.
      if (handOff) {
        if (auto sid = accounts_.decrypt(param(req, "u"))) who = accounts_.accountOf(*sid);
      } else {
        who = accounts_.accountOf(param(req, "sid"));
      }
      res.set_content(page(title, param(req, "lang"), who ? who->name : std::string()), "text/html; charset=utf-8");
    });
  }
  // The member centre: one page per module view.
  auto centre = [this](const httplib::Request& req, httplib::Response& res) {
    // other=bankTake gives the title "Bank take"; an absent or unknown value gives "Member
    // centre". These pages read the session from SESSION_ID and the language from langx, not from
    // sid and lang.
    const std::string other = param(req, "other");
    const std::string title = other == "userAccount"   ? "Member account"
                              : other == "bankSavings" ? "Bank savings"
                              : other == "bankTake"    ? "Bank take"
                                                       : "Member centre";
    auto who = accounts_.accountOf(param(req, "SESSION_ID"));
    res.set_content(page(title, param(req, "langx"), who ? who->name : std::string()), "text/html; charset=utf-8");
  };
  s.Get("/cl/index.php", centre);
  s.Get("/cl/", centre);

  // Builds one handler per gateway kind, so the two URLs differ only in the kind passed on.
  auto gateway = [this](GatewayKind kind) {
    return [this, kind](const httplib::Request& req, httplib::Response& res) {
      if (!gateway_) {
        res.status = 404;
        return;
      }
      Bytes body(req.body.begin(), req.body.end());
      auto answer = gateway_(kind, body);
      if (!answer) {
        res.status = 400;
        res.set_content("bad request\n", "text/plain");
        return;
      }
      // Built from a range and not from a C string, because AMF is binary and may hold zero bytes.
      res.set_content(std::string(answer->begin(), answer->end()), "application/x-amf");
    };
  };
  s.Post("/kel/amfphp/gateway.php", gateway(GatewayKind::Platform));
  s.Post("/amfphp/gateway.php", gateway(GatewayKind::Member));
}

Result<int> WebSite::start(const std::string& host, int port) {
  // A joinable thread is the sign of a running server; assigning a new thread over it would
  // terminate the program.
  if (thread_.joinable()) return makeError("state", "already serving");
  routes();
  // Address reuse only: the library's default also shares the port with any other process
  // (SO_REUSEPORT), so a second simulator, or a stale one, would start without a word.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
  });
  int bound = port;
  // Binding happens before the thread exists, so a port in use comes back as an error from
  // start(), and a port picked by the system is known when it returns.
  if (port == 0) {
    bound = server_->bind_to_any_port(host);
    if (bound <= 0) return makeError("io", "cannot bind " + host);
  } else if (!server_->bind_to_port(host, port)) {
    return makeError("io", "cannot bind " + host + ":" + std::to_string(port));
  }
  port_ = bound;
  // listen_after_bind() blocks until the server is stopped, hence the thread.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server that is running: wait for the thread to get there.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return bound;
}

void WebSite::stop() {
  // Lets stop() be called twice, or before start(), as happens when the destructor follows an
  // explicit stop.
  if (!thread_.joinable()) return;
  // The server must be told to stop first, or the join would wait for a listen that does not end.
  // After the join no handler uses this object any more.
  server_->stop();
  thread_.join();
}

}  // namespace house
