/*
 * Passes method calls between programs of one user over Unix sockets, one message per connection.
 * A LocalChannel is a handle on a shared Impl, which a process-wide registry also holds; a pump on
 * the runtime loop calls step() on each Impl. A step accepts connections, reads and delivers
 * messages, moves unfinished sends on and then dispatches queued status events. Sockets are
 * non-blocking, so partial reads and sends keep their state in Inbound and Outbound until a later
 * step.
 */
#include "platform/ipc/LocalChannel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ipc/ChannelMessage.h"
#include "platform/ipc/ChannelSocket.h"

namespace platform::ipc {

namespace {

namespace log = core::log;

// A sender retries a listener whose queue is full on later frames, this many times at most.
constexpr int kMaxConnectAttempts = 300;
// Bounded work per frame, so that a flood cannot hold the loop.
constexpr int kMaxAcceptsPerStep = 32;

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);  // channelPath checked the length
  return addr;
}

// Non-blocking so that a slow peer cannot hold the loop; close-on-exec so that programs started
// from here do not inherit the socket.
int newSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Resetting to -1 makes a second call harmless.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string errnoText() { return std::strerror(errno); }

}  // namespace

// Shared by the handle and the registry, so it can outlive its LocalChannel while sends finish.
// Inbound and Outbound do not close their descriptors on destruction: code that drops one must
// call closeFd() first.
struct LocalChannel::Impl : std::enable_shared_from_this<Impl> {
  struct Inbound {
    int fd = -1;
    FrameReader reader;
  };
  struct Outbound {
    std::string target;
    std::string path;
    Bytes frame;
    // Bytes of the frame already handed to the socket; the next attempt continues from here.
    std::size_t sent = 0;
    int fd = -1;
    int attempts = 0;
  };
  enum class Progress { Pending, Delivered, Failed };
  struct Status {
    std::string type, level, text;
  };

  // Null once the LocalChannel is destroyed. Tested before events are dispatched, since a client
  // or listener may destroy the channel.
  LocalChannel* owner = nullptr;
  Client client;
  std::string name;
  std::string path;
  // At or above 0 exactly while the channel listens; connected() and step() rely on it.
  int listenFd = -1;
  // Device and inode of the socket file made by connect(), which let shutdownListener() recognise
  // it.
  dev_t fileDev = 0;
  ino_t fileIno = 0;
  std::deque<Inbound> inbound;
  std::vector<Outbound> outbound;
  // Outcomes wait here for step(), so send() does not call listeners from inside itself.
  std::vector<Status> pendingStatus;

  ~Impl() {
    shutdownListener();
    for (auto& o : outbound) closeFd(o.fd);
  }

  // Ends receiving only; outbound sends go on. Calling it again does nothing more. The path is
  // cleared last because the file check needs it.
  void shutdownListener() {
    for (auto& in : inbound) closeFd(in.fd);
    inbound.clear();
    if (listenFd >= 0) {
      closeFd(listenFd);
      // Only our own socket file: never a file that took its place.
      struct stat st {};
      if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == fileDev && st.st_ino == fileIno) {
        ::unlink(path.c_str());
      }
    }
    name.clear();
    path.clear();
  }

  // One attempt to move a send on; never blocks.
  Progress progress(Outbound& o, std::string& why) {
    // A send waiting on a full listener queue comes back with no descriptor and connects anew; one
    // stopped midway keeps its connection and skips to the sending loop.
    if (o.fd < 0) {
      o.fd = newSocket();
      if (o.fd < 0) {
        why = "no socket: " + errnoText();
        return Progress::Failed;
      }
      sockaddr_un addr = addressOf(o.path);
      if (::connect(o.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // Saved first, because closing the socket may change errno.
        const int err = errno;
        closeFd(o.fd);
        // EAGAIN means the listener's queue is full. Attempts 1 to 299 stay pending, the 300th
        // fails; other errors fail at once and are not counted.
        if (err == EAGAIN && ++o.attempts < kMaxConnectAttempts) return Progress::Pending;
        why = err == ENOENT || err == ECONNREFUSED ? "no channel listens under " + o.target
                                                   : "cannot reach " + o.target + ": " + std::strerror(err);
        return Progress::Failed;
      }
      // Checked before the first byte leaves, so another user's listener gets nothing of the
      // message.
      if (!peerIsSameUser(o.fd)) {
        closeFd(o.fd);
        why = "the channel " + o.target + " belongs to another user";
        return Progress::Failed;
      }
    }
    while (o.sent < o.frame.size()) {
      // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
      // program.
      ssize_t n = ::send(o.fd, o.frame.data() + o.sent, o.frame.size() - o.sent, MSG_NOSIGNAL);
      if (n > 0) {
        o.sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Progress::Pending;
      why = "the channel " + o.target + " closed before the message was taken";
      closeFd(o.fd);
      return Progress::Failed;
    }
    // Delivered means that the whole frame was handed to the socket, not that the receiver has
    // handled it.
    closeFd(o.fd);
    return Progress::Delivered;
  }

  void noteOutcome(Progress p, const Outbound& o, const std::string& why) {
    if (!owner) return;  // an orphaned send finishes silently
    if (p == Progress::Delivered) {
      pendingStatus.push_back({LocalChannelEvent::STATUS, "status", "delivered to " + o.target});
    } else {
      pendingStatus.push_back({LocalChannelEvent::STATUS, "error", why});
    }
  }

  void acceptAll() {
    for (int i = 0; i < kMaxAcceptsPerStep && listenFd >= 0; ++i) {
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (!peerIsSameUser(fd)) {
        ::close(fd);
        log::warn("local channel: refused a connection from another user");
        continue;
      }
      inbound.push_back(Inbound{fd, {}});
      // The oldest connection makes way, so peers that connect and send nothing cannot shut out
      // new ones.
      if (inbound.size() > kMaxPendingConnections) {
        closeFd(inbound.front().fd);
        inbound.pop_front();
        log::debug("local channel: too many waiting connections; dropped the oldest");
      }
    }
  }

  // Reads what has arrived: Complete once the whole message is in.
  enum class Read { Waiting, Complete, Drop };
  // Reads until the frame is complete, the socket runs dry or the peer closes. On Waiting the
  // FrameReader keeps the partial frame for the next step.
  Read readSome(Inbound& in) {
    std::uint8_t buf[4096];
    while (in.reader.state() == FrameReader::State::NeedMore) {
      ssize_t n = ::recv(in.fd, buf, sizeof buf, 0);
      if (n > 0) {
        // Anything after the one message of a connection is left unread.
        in.reader.feed(buf, static_cast<std::size_t>(n));
        if (in.reader.state() == FrameReader::State::Refused) {
          log::debug("local channel: refused a message of " + std::to_string(in.reader.declaredSize()) + " bytes");
          return Read::Drop;
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::Waiting;
      return Read::Drop;  // closed before a whole message came
    }
    return in.reader.state() == FrameReader::State::Done ? Read::Complete : Read::Drop;
  }

  // A call that the client rejects, that throws a std::exception or that finds no client becomes
  // an ASYNC_ERROR event on this side. An undecodable payload is only logged.
  void deliver(const Bytes& payload) {
    auto message = decodePayload(payload.data(), payload.size());
    if (!message) {
      log::debug("local channel: unreadable message: " + message.error().describe());
      return;
    }
    std::string failure;
    if (!client) {
      failure = "no client for " + message->method;
    } else {
      try {
        if (!client(message->method, message->args)) failure = "no method " + message->method + " for these arguments";
      } catch (const std::exception& ex) {
        failure = message->method + " failed: " + ex.what();
      }
    }
    if (!failure.empty() && owner) {
      LocalChannelEvent e(LocalChannelEvent::ASYNC_ERROR, "error", failure);
      owner->dispatchEvent(e);
    }
  }

  void step() {
    acceptAll();
    // The client may close or destroy the channel: work on a list of our own.
    std::deque<Inbound> work;
    work.swap(inbound);
    std::deque<Inbound> keep;
    while (!work.empty()) {
      Inbound in = std::move(work.front());
      work.pop_front();
      // A client called earlier in this loop may have closed the channel; the remaining
      // connections are then closed unread.
      if (listenFd < 0) {
        closeFd(in.fd);
        continue;
      }
      Read r = readSome(in);
      if (r == Read::Waiting) {
        keep.push_back(std::move(in));
        continue;
      }
      // Closed before the client runs; the payload lives in the reader and stays valid.
      closeFd(in.fd);
      if (r == Read::Complete) deliver(in.reader.payload());
    }
    // Unfinished connections go back only while the channel still listens; otherwise nothing would
    // close them later.
    if (listenFd >= 0) {
      for (auto& k : keep) inbound.push_back(std::move(k));
    } else {
      for (auto& k : keep) closeFd(k.fd);
    }

    std::vector<Outbound> sends;
    // outbound is emptied and refilled with the sends still pending, in their old order.
    sends.swap(outbound);
    for (auto& o : sends) {
      std::string why;
      Progress p = progress(o, why);
      if (p == Progress::Pending) {
        outbound.push_back(std::move(o));
      } else {
        noteOutcome(p, o, why);
      }
    }

    std::vector<Status> statuses;
    // Listeners may send again and add outcomes; those wait for the next step, so this loop stays
    // finite.
    statuses.swap(pendingStatus);
    for (const auto& s : statuses) {
      if (!owner) break;
      LocalChannelEvent e(s.type, s.level, s.text);
      owner->dispatchEvent(e);
    }
  }
};

namespace {

// Every channel of the process, stepped by one pump per loop. A channel that was closed stays
// here while it still has sends under way.
struct Registry {
  std::vector<std::shared_ptr<LocalChannel::Impl>> live;
  std::uint64_t pumpedLoop = 0;
  bool pumping = false;
};

// Never destroyed: channels held by program-wide objects may outlive every static here.
Registry& registry() {
  static Registry* r = new Registry();
  // Program end: leave no socket files behind, whoever still holds a channel.
  static struct AtExit {
    ~AtExit() {
      for (auto& impl : registry().live) impl->shutdownListener();
    }
  } atExit;
  return *r;
}

void stepAll() {
  // Clients and listeners may create or destroy channels, which changes the live list. The copy
  // keeps iteration valid and each Impl alive through its step.
  auto copy = registry().live;
  for (auto& impl : copy) impl->step();
  auto& live = registry().live;
  // A destroyed channel is dropped once its last send has ended.
  std::erase_if(live, [](const auto& impl) { return !impl->owner && impl->outbound.empty(); });
}

// Does nothing without a runtime, so connect() and send() call it again for channels built before
// the loop. The serial tells a new runtime from the one already pumped, which gets no second pump.
void ensurePump() {
  auto* rt = core::Runtime::current();
  if (!rt) return;
  Registry& r = registry();
  if (r.pumping && r.pumpedLoop == rt->serial()) return;
  r.pumping = true;
  r.pumpedLoop = rt->serial();
  rt->addPump([] { stepAll(); });
}

}  // namespace

LocalChannel::LocalChannel() : impl_(std::make_shared<Impl>()) {
  impl_->owner = this;
  registry().live.push_back(impl_);
  ensurePump();
}

// Stops listening and discards unreported outcomes. With sends under way the Impl stays
// registered, and stepAll() finishes and removes it.
LocalChannel::~LocalChannel() {
  impl_->owner = nullptr;
  impl_->client = nullptr;
  impl_->pendingStatus.clear();
  impl_->shutdownListener();
  if (impl_->outbound.empty()) std::erase(registry().live, impl_);
}

void LocalChannel::setClient(Client client) { impl_->client = std::move(client); }

core::Result<void> LocalChannel::connect(const std::string& name) {
  ensurePump();
  if (impl_->listenFd >= 0) return core::makeError("connected", "this channel already listens under " + impl_->name);
  auto path = channelPath(name);
  if (!path) return path.error();
  sockaddr_un addr = addressOf(*path);

  int fd = -1;
  // The second attempt serves the case where the name was occupied by a dead socket file, or one
  // that vanished meanwhile; a second failure to bind is final.
  for (int attempt = 0; attempt < 2; ++attempt) {
    fd = newSocket();
    if (fd < 0) return core::makeError("io", "no socket: " + errnoText());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
    const int err = errno;
    closeFd(fd);
    if (err != EADDRINUSE || attempt > 0) return core::makeError("io", "cannot listen: " + std::string(std::strerror(err)));
    // A socket file is there: a live listener, or one left by a program that ended.
    struct stat st {};
    if (lstat(path->c_str(), &st) != 0) continue;  // gone meanwhile: try again
    if (!S_ISSOCK(st.st_mode)) return core::makeError("io", "a file that is not a channel has the name " + name);
    int probe = newSocket();
    if (probe < 0) return core::makeError("io", "no socket: " + errnoText());
    // A probe tells a live listener from a leftover: success or EAGAIN (queue full) means someone
    // listens, ECONNREFUSED means nobody does and the file can be removed.
    const int rc = ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    const int probeErr = errno;
    ::close(probe);
    if (rc == 0 || probeErr == EAGAIN) return core::makeError("taken", "another channel listens under " + name);
    if (probeErr != ECONNREFUSED) return core::makeError("io", "cannot check " + name + ": " + std::strerror(probeErr));
    ::unlink(path->c_str());
  }
  if (fd < 0) return core::makeError("io", "cannot listen under " + name);
  // The mode is set before listen(), and connections are refused until then, so no peer gets in
  // under a looser mode.
  if (::chmod(path->c_str(), 0600) != 0 || ::listen(fd, static_cast<int>(kMaxPendingConnections)) != 0) {
    // Taken before close() and unlink(), which may overwrite errno.
    const std::string why = errnoText();
    ::close(fd);
    ::unlink(path->c_str());
    return core::makeError("io", "cannot listen: " + why);
  }
  struct stat st {};
  if (lstat(path->c_str(), &st) == 0) {
    impl_->fileDev = st.st_dev;
    impl_->fileIno = st.st_ino;
  }
  // Set only after every step that can fail, so a failed connect() leaves the channel not
  // listening.
  impl_->listenFd = fd;
  impl_->name = name;
  impl_->path = *path;
  return {};
}

// Connections not yet read are dropped, while sends under way continue.
void LocalChannel::close() { impl_->shutdownListener(); }

bool LocalChannel::connected() const { return impl_->listenFd >= 0; }

const std::string& LocalChannel::name() const { return impl_->name; }

core::Result<void> LocalChannel::send(const std::string& name, const std::string& method,
                                      std::vector<core::Value> args) {
  ensurePump();
  // Tested ahead of channelPath() so that a bad name is a returned error. Returned errors cover
  // the name and the message; trouble with the folder or the delivery arrives as a STATUS event.
  if (!validChannelName(name)) return core::makeError("name", "not a channel name");
  auto frame = encodeFrame(ChannelMessage{method, std::move(args)});
  if (!frame) return frame.error();
  Impl::Outbound o;
  o.target = name;
  auto path = channelPath(name);
  if (!path) {
    // The folder is unusable: the outcome still comes as an event, as for any failed delivery.
    impl_->pendingStatus.push_back({LocalChannelEvent::STATUS, "error", path.error().describe()});
    return {};
  }
  o.path = *path;
  o.frame = std::move(*frame);
  // Most messages go out at once; the rest on the next frames.
  std::string why;
  Impl::Progress p = impl_->progress(o, why);
  if (p == Impl::Progress::Pending) {
    impl_->outbound.push_back(std::move(o));
  } else {
    impl_->noteOutcome(p, o, why);
  }
  return {};
}

}  // namespace platform::ipc
