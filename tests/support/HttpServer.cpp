#include "tests/support/HttpServer.h"

#include <stdexcept>

namespace testsupport {

HttpServer::HttpServer() {
  // One request per connection: a stopping server then never waits out an idle keep-alive.
  server_.set_keep_alive_max_count(1);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::start() {
  if (thread_.joinable() || stopped_) return;
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() only closes a server that is running, so it must not be able to come first.
  while (!server_.is_running()) std::this_thread::yield();
}

void HttpServer::stop() {
  if (stopped_) return;
  start();  // the bound socket is closed only by stopping a running server
  stopped_ = true;
  gate_.open();
  server_.stop();
  thread_.join();
}

std::string HttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::Gate::wait() {
  std::unique_lock<std::mutex> lock(m_);
  ++waiting;
  cv_.wait(lock, [this] { return open_; });
}

void HttpServer::Gate::open() {
  {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
  }
  cv_.notify_all();
}

}  // namespace testsupport
