/*
 * Non-blocking TCP for code that runs on a single loop. HostLookup turns a name into a
 * SocketAddress, TcpSocket::connect() starts a connection to it, and repeated poll() calls finish
 * the connection, read input and send what write() queued. TcpListener binds a numeric address and
 * hands out accepted descriptors, which a TcpSocket can take over. Failures come back as core
 * errors, and a socket that fails while polling or sending closes itself.
 */
#include "platform/net/rtmp/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::net::rtmp {

namespace {

// Takes the error number as an argument because a close() on the way out can overwrite errno;
// callers save it first.
core::Error ioError(const std::string& what, int err) {
  return core::makeError("io", what + ": " + std::strerror(err));
}

void setNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // Keeps a program started through exec from inheriting the connection.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Turns off Nagle's algorithm, so a small message is not held back until earlier data is
// acknowledged.
void setNoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

std::string SocketAddress::text() const {
  char host[INET6_ADDRSTRLEN] = {0};
  int port = 0;
  if (storage.ss_family == AF_INET) {
    auto* a = reinterpret_cast<const sockaddr_in*>(&storage);
    inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
    port = ntohs(a->sin_port);
    return std::string(host) + ":" + std::to_string(port);
  }
  if (storage.ss_family == AF_INET6) {
    auto* a = reinterpret_cast<const sockaddr_in6*>(&storage);
    inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
    port = ntohs(a->sin6_port);
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    return "[" + std::string(host) + "]:" + std::to_string(port);
  }
  return "?";
}

// Parses only and never asks a name server. Ports 1 to 65535 are accepted, and an IPv6 address may
// stand in brackets. A bare "[]" has size 2, so it is not stripped and fails as an address.
core::Result<SocketAddress> numericAddress(const std::string& host, int port) {
  if (port <= 0 || port > 65535) return core::makeError("io", "bad port " + std::to_string(port));
  SocketAddress out;
  std::string h = host;
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out.storage);
  if (inet_pton(AF_INET, h.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    out.length = sizeof(sockaddr_in);
    return out;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
  if (inet_pton(AF_INET6, h.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    out.length = sizeof(sockaddr_in6);
    return out;
  }
  return core::makeError("io", "not a numeric address: " + host);
}

// Host names go through getaddrinfo_a: the C library resolves on its own thread and we only
// look at the outcome from the loop. A request the library cannot cancel any more is handed
// to a list that outlives everything, and freed once its thread is done with it, so giving up
// on a slow lookup never waits for it.
namespace {

// `cb` points into the strings and hints of this same object, and `list` points to `cb`. The
// resolver's thread uses them while it works, so a request must not be copied, moved or freed
// until the lookup is done.
struct LookupRequest {
  std::string host;
  std::string service;
  addrinfo hints{};
  gaicb cb{};
  gaicb* list[1] = {&cb};
};

std::vector<std::shared_ptr<LookupRequest>>& abandonedLookups() {
  static auto* list = new std::vector<std::shared_ptr<LookupRequest>>();  // never destroyed: see above
  return *list;
}

// Frees the given-up lookups whose thread has finished and leaves the others for a later call.
// HostLookup::start() calls it, so leftovers are collected when the next lookup begins.
void reapAbandoned() {
  auto& list = abandonedLookups();
  for (auto it = list.begin(); it != list.end();) {
    if (gai_error(&(*it)->cb) == EAI_INPROGRESS) {
      ++it;
      continue;
    }
    if ((*it)->cb.ar_result) freeaddrinfo((*it)->cb.ar_result);
    it = list.erase(it);
  }
}

}  // namespace

struct HostLookup::Impl {
  std::shared_ptr<LookupRequest> request;
  bool finished = false;
  core::Result<SocketAddress> result = core::makeError("io", "no lookup");

  // Turns a finished request into `result` and frees it; while the lookup runs, or when there is
  // none, it changes nothing. pending() and result() both call it, so either one moves the lookup
  // forward.
  void reap() {
    if (!request) return;
    int rc = gai_error(&request->cb);
    if (rc == EAI_INPROGRESS) return;
    finished = true;
    // Loopback peers listen on IPv4: take the first IPv4 address, else the first of any kind.
    const addrinfo* pick = nullptr;
    for (const addrinfo* ai = request->cb.ar_result; rc == 0 && ai; ai = ai->ai_next) {
      if (!pick) pick = ai;
      if (ai->ai_family == AF_INET) {
        pick = ai;
        break;
      }
    }
    if (pick) {
      SocketAddress a;
      // The address is copied out because freeaddrinfo() below releases the list it lives in.
      std::memcpy(&a.storage, pick->ai_addr, pick->ai_addrlen);
      a.length = pick->ai_addrlen;
      result = a;
    } else {
      // A lookup that succeeds with an empty list has rc 0, which is no error text, so it is
      // reported as an unknown name.
      result = core::makeError("io", "cannot resolve " + request->host + ": " + gai_strerror(rc ? rc : EAI_NONAME));
    }
    if (request->cb.ar_result) freeaddrinfo(request->cb.ar_result);
    request.reset();
  }
  void stop() {
    if (!request) return;
    // The request can be freed here if it was cancelled in time or had already finished. Otherwise
    // the resolver still uses its memory, and the abandoned list takes it over.
    if (gai_cancel(&request->cb) == EAI_CANCELED || gai_error(&request->cb) != EAI_INPROGRESS) {
      if (request->cb.ar_result) freeaddrinfo(request->cb.ar_result);
    } else {
      abandonedLookups().push_back(request);
    }
    request.reset();
  }
};

HostLookup::HostLookup() : impl_(std::make_unique<Impl>()) {}
HostLookup::~HostLookup() { cancel(); }

void HostLookup::start(const std::string& host, int port) {
  cancel();
  reapAbandoned();
  impl_->finished = false;
  auto numeric = numericAddress(host, port);
  // A numeric host needs no lookup. A bad port ends here too, with the error numericAddress()
  // gave, so the resolver never sees it.
  if (numeric || port <= 0 || port > 65535) {
    impl_->result = numeric;
    impl_->finished = true;
    return;
  }
  auto req = std::make_shared<LookupRequest>();
  req->host = host;
  req->service = std::to_string(port);
  req->hints.ai_family = AF_UNSPEC;
  // Asking for stream sockets only avoids getting the same address once per socket type.
  req->hints.ai_socktype = SOCK_STREAM;
  req->cb.ar_name = req->host.c_str();
  req->cb.ar_service = req->service.c_str();
  req->cb.ar_request = &req->hints;
  // With no notification requested, the outcome is found by asking gai_error() in reap().
  int rc = getaddrinfo_a(GAI_NOWAIT, req->list, 1, nullptr);
  if (rc != 0) {
    impl_->result = core::makeError("io", "cannot start lookup of " + host + ": " + gai_strerror(rc));
    impl_->finished = true;
    return;
  }
  impl_->request = std::move(req);
}

bool HostLookup::pending() const {
  impl_->reap();
  return impl_->request != nullptr;
}

core::Result<SocketAddress> HostLookup::result() const {
  impl_->reap();
  if (impl_->request) return core::makeError("io", "lookup still running");
  return impl_->result;
}

void HostLookup::cancel() { impl_->stop(); }

// Accepts a negative descriptor, which gives a socket that is simply closed.
TcpSocket::TcpSocket(int acceptedFd) : fd_(acceptedFd) {
  if (fd_ >= 0) {
    setNonBlocking(fd_);
    setNoDelay(fd_);
  }
}

TcpSocket::~TcpSocket() { close(); }

// Returning without an error means only that the attempt has started. If it is still in progress,
// poll() learns the outcome later. Any earlier connection is closed first and its unsent output is
// lost.
core::Result<void> TcpSocket::connect(const SocketAddress& address) {
  close();
  int fd = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return ioError("socket", errno);
  setNoDelay(fd);
  int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length);
  if (rc != 0 && errno != EINPROGRESS) {
    int err = errno;
    ::close(fd);
    return ioError("connect to " + address.text(), err);
  }
  fd_ = fd;
  connecting_ = rc != 0;
  // close() leaves this flag alone, so it has to be reset for the new connection.
  eof_ = false;
  return {};
}

// Never waits, as the time-out is 0. Input is appended to `received`, which may hold bytes even
// when an error is returned, so callers should use them before acting on the error.
core::Result<void> TcpSocket::poll(Bytes& received, std::size_t maxRead) {
  if (fd_ < 0) return core::makeError("closed", "socket is closed");
  // Writability matters only while connecting or with output queued.
  pollfd p{fd_, static_cast<short>(POLLIN | (connecting_ || queued() ? POLLOUT : 0)), 0};
  int n = ::poll(&p, 1, 0);
  if (n < 0) {
    if (errno == EINTR) return {};
    int err = errno;
    close();
    return ioError("poll", err);
  }
  if (n == 0) return {};
  if (connecting_) {
    // A pending connect reports its end by becoming writable or failing; SO_ERROR then tells
    // which. On success the code goes on to read and to send what was queued meanwhile.
    if (!(p.revents & (POLLOUT | POLLERR | POLLHUP))) return {};
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      close();
      return ioError("connect", err);
    }
    connecting_ = false;
  }
  if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
    std::uint8_t buf[64 * 1024];
    std::size_t total = 0;
    // maxRead keeps one busy peer from holding the loop, but is checked only between reads. With a
    // limit of 100000, two full reads of 65536 give 131072 bytes.
    while (total < maxRead) {
      ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
      if (r > 0) {
        received.insert(received.end(), buf, buf + r);
        total += static_cast<std::size_t>(r);
        continue;
      }
      if (r == 0) {
        // Only the peer's sending side has ended; the descriptor stays open and queued output is
        // still sent below.
        eof_ = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      int err = errno;
      close();
      return ioError("recv", err);
    }
    // Linux does not keep quick acknowledgement switched on, so it is set again after each read
    // that brought data.
    if (total > 0 && quickAck_ && fd_ >= 0) {
      const int one = 1;
      ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    }
  }
  return flush();
}

// Tries to send at once and keeps the rest for poll(). A send error is not returned here: flush()
// closes the socket, and the next poll() reports it as closed.
void TcpSocket::write(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || size == 0) return;
  out_.insert(out_.end(), data, data + size);
  if (!connecting_) (void)flush();
}

core::Result<void> TcpSocket::flush() {
  if (fd_ < 0) return core::makeError("closed", "socket is closed");
  while (!connecting_ && outPos_ < out_.size()) {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process.
    ssize_t w = ::send(fd_, out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL);
    if (w > 0) {
      outPos_ += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    int err = errno;
    close();
    return ioError("send", err);
  }
  // outPos_ marks how much of out_ is sent, so a partial send need not shift the buffer. The sent
  // part is cut off once it passes 1 MiB: after 1.5 of 3 MiB the rest moves to the front, after
  // 0.5 MiB nothing moves.
  if (outPos_ == out_.size()) {
    out_.clear();
    outPos_ = 0;
  } else if (outPos_ > (1u << 20)) {
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(outPos_));
    outPos_ = 0;
  }
  return {};
}

// May be called repeatedly. Output not yet sent is dropped, so a caller who wants it delivered
// must wait until queued() is 0.
void TcpSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connecting_ = false;
  out_.clear();
  outPos_ = 0;
}

TcpListener::~TcpListener() { close(); }

core::Result<int> TcpListener::listen(const std::string& address, int port) {
  close();
  // numericAddress() refuses port 0, so 1 stands in for it while parsing and is set back to 0
  // below, which lets the system pick a port.
  auto addr = numericAddress(address, port == 0 ? 1 : port);
  if (!addr) return addr.error();
  if (port == 0) {
    if (addr->storage.ss_family == AF_INET) reinterpret_cast<sockaddr_in*>(&addr->storage)->sin_port = 0;
    else reinterpret_cast<sockaddr_in6*>(&addr->storage)->sin6_port = 0;
  }
  int fd = ::socket(addr->storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return ioError("socket", errno);
  int one = 1;
  // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr->storage), addr->length) != 0) {
    int err = errno;
    ::close(fd);
    return ioError("bind " + address + ":" + std::to_string(port), err);
  }
  if (::listen(fd, 64) != 0) {
    int err = errno;
    ::close(fd);
    return ioError("listen", err);
  }
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  // Reads back the port really bound, which differs from the argument when that was 0.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  port_ = bound.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port)
                                     : ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
  fd_ = fd;
  return port_;
}

// Returns -1 both when nobody is waiting and on an error, so a caller can loop until it sees a
// negative value.
int TcpListener::accept() {
  if (fd_ < 0) return -1;
  for (;;) {
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    return -1;
  }
}

void TcpListener::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  port_ = 0;
}

}  // namespace platform::net::rtmp
