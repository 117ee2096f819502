#pragma once
// A real HTTP server on 127.0.0.1 (a free port picked by the system), running on its own thread
// for one test. Register handlers on server() before start(); the port listens from construction on, so
// connections made before start() wait in the backlog. Handlers run on the server's
// threads: they must only touch what the test shares through atomics or the server's gates.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace testsupport {

class HttpServer {
 public:
  // Https serves a fresh self-signed certificate for 127.0.0.1, which no verifying client trusts.
  enum class Scheme { Http, Https };
  explicit HttpServer(Scheme scheme = Scheme::Http);
  ~HttpServer();  // opens every gate, stops the server and joins its thread
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  httplib::Server& server() { return *server_; }
  void start();
  void stop();
  int port() const { return port_; }
  std::string url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path (or https)

  // A gate holds a handler until the test opens it (for answers that must not come in time).
  // stop() opens it too, so no handler outlives the test.
  class Gate {
   public:
    void wait();
    void open();
    std::atomic<int> waiting{0};  // handlers that have reached the gate

   private:
    friend class HttpServer;
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
  };
  Gate& gate() { return gate_; }

 private:
  Scheme scheme_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool stopped_ = false;
  Gate gate_;
};

}  // namespace testsupport
