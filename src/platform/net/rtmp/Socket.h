#pragma once
// Thin non-blocking TCP for the RTMP layers: a socket that is stepped once per frame from a
// runtime pump (poll with a zero time-out, read what is there, write what is queued), a
// listener, and a host lookup that never blocks the loop (numeric addresses at once, names on
// the C library's own lookup thread).

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace platform::net::rtmp {

using Bytes = std::vector<std::uint8_t>;

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
  std::string text() const;  // "host:port", for logs
};

// Numeric IPv4 or IPv6 text only.
core::Result<SocketAddress> numericAddress(const std::string& host, int port);

class HostLookup {
 public:
  HostLookup();
  ~HostLookup();
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  void start(const std::string& host, int port);
  bool pending() const;
  // Valid once not pending: the first address, or the failure.
  core::Result<SocketAddress> result() const;
  void cancel();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class TcpSocket {
 public:
  TcpSocket() = default;
  explicit TcpSocket(int acceptedFd);  // takes ownership; made non-blocking with TCP_NODELAY
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Starts a non-blocking connect; poll() reports when it completes.
  core::Result<void> connect(const SocketAddress& address);

  bool isOpen() const { return fd_ >= 0; }
  bool connecting() const { return fd_ >= 0 && connecting_; }
  bool eof() const { return eof_; }

  // One step: completes a pending connect, appends up to `maxRead` readable bytes to `received`
  // and writes queued bytes. An error (refused, reset, ...) leaves the socket closed.
  core::Result<void> poll(Bytes& received, std::size_t maxRead = 1u << 20);
  // Queues bytes and tries to send them at once (only once connected).
  void write(const std::uint8_t* data, std::size_t size);
  void write(Bytes& data) {  // takes the bytes out of `data`
    write(data.data(), data.size());
    data.clear();
  }
  std::size_t queued() const { return out_.size() - outPos_; }
  // While on, every read is acknowledged at once instead of after the kernel's delayed-ACK
  // pause. Some servers hold the rest of an answer until their first part is acknowledged, so a
  // peer awaiting a reply would wait out that pause at each step. The kernel forgets the mode
  // after a while, so it is set again after every read.
  void setQuickAck(bool on) { quickAck_ = on; }
  core::Result<void> flush();
  void close();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool connecting_ = false;
  bool eof_ = false;
  bool quickAck_ = false;
  Bytes out_;
  std::size_t outPos_ = 0;
};

class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  core::Result<int> listen(const std::string& address, int port);  // returns the bound port
  int accept();  // a connected fd, or -1 when none waits
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int port() const { return port_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace platform::net::rtmp
