#include "tests/support/HttpServer.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace testsupport {
namespace {

std::unique_ptr<httplib::Server> selfSignedServer() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("cannot make a test certificate");
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  auto server = std::make_unique<httplib::SSLServer>(cert, key);
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!server->is_valid()) throw std::runtime_error("cannot start a TLS test server");
  return server;
}

}  // namespace

HttpServer::HttpServer(Scheme scheme)
    : scheme_(scheme),
      server_(scheme == Scheme::Https ? selfSignedServer() : std::make_unique<httplib::Server>()) {
  // One request per connection: a stopping server then never waits out an idle keep-alive.
  server_->set_keep_alive_max_count(1);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::start() {
  if (thread_.joinable() || stopped_) return;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only closes a server that is running, so it must not be able to come first.
  while (!server_->is_running()) std::this_thread::yield();
}

void HttpServer::stop() {
  if (stopped_) return;
  start();  // the bound socket is closed only by stopping a running server
  stopped_ = true;
  gate_.open();
  server_->stop();
  thread_.join();
}

std::string HttpServer::url(const std::string& path) const {
  return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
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
