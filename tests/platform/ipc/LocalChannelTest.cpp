/*
 * Drives named channels end to end over real Unix sockets in a temporary folder. A listener
 * connects under a name, which creates a socket file; a sender needs no name of its own, and what
 * becomes of its message is reported later as a status event. Accepting, delivering and reporting
 * happen as the loop runs frames, so the tests pump frames until the expected result shows and
 * then check what each endpoint recorded. Raw sockets and forked processes stand in for peers that
 * a channel would not produce itself.
 */
#include "platform/ipc/LocalChannel.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/fsuid.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ipc/ChannelMessage.h"
#include "tests/platform/ipc/ChannelTestDir.h"
#include "tests/support/Harness.h"
#include "tests/support/LogCapture.h"

using platform::core::Event;
using platform::core::Value;
using platform::ipc::LocalChannel;
using platform::ipc::LocalChannelEvent;

namespace {

struct Call {
  std::string method;
  std::vector<Value> args;
};

struct Report {
  std::string type, level, text;
};

// A channel that keeps every call and event it gets.
struct Endpoint {
  LocalChannel channel;
  std::vector<Call> calls;
  std::vector<Report> reports;
  // What the client callback answers; false tells the channel that the method is not one the
  // client has.
  bool accept = true;
  // Declared last and so destroyed first, which ends the subscriptions while the channel they
  // belong to still exists.
  std::vector<platform::core::Subscription> subs;

  Endpoint() {
    // The callbacks hold a pointer to this endpoint, so it must stay where it was built; tests
    // that need to destroy one early keep it behind a unique_ptr.
    channel.setClient([this](const std::string& m, const std::vector<Value>& a) {
      calls.push_back({m, a});
      return accept;
    });
    for (const char* type : {LocalChannelEvent::STATUS, LocalChannelEvent::ASYNC_ERROR}) {
      subs.push_back(channel.subscribe(type, [this](Event& e) {
        // The cast relies on both subscribed types being sent as LocalChannelEvent.
        auto& s = static_cast<LocalChannelEvent&>(e);
        reports.push_back({s.type(), s.level, s.text});
      }));
    }
  }
};

// A plain socket connected to a channel's file, for bytes no channel would send.
int rawConnect(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address was zeroed and the last byte is left out of the copy, so the path stays
  // terminated.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the other end has closed: a read gives end of file (or a reset) at once.
bool peerClosed(int fd) {
  char c;
  // Does not wait: an open connection with nothing to read gives EAGAIN and counts as not closed.
  // If a byte is there it is consumed, so this suits connections on which no data is expected.
  ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// Starts `body` in a child process that runs as another user but keeps the superuser's file
// access, so that it reaches the private folder and only its credentials differ. The child
// uses system calls only; its exit code is the body's.
constexpr uid_t kOtherUser = 65534;
// The parent gets the child's pid, or -1 if the fork failed, so callers check for a value above
// zero before waiting.
pid_t forkAsOtherUser(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Leaving 0 as the saved user id is what permits the file access id to go back to 0 afterwards.
  // The order matters, because changing the effective id also resets the file access id.
  if (::setresuid(kOtherUser, kOtherUser, 0) != 0) ::_exit(90);
  ::setfsuid(0);
  // setfsuid reports no errors and returns the previous id. A call with the invalid id -1 changes
  // nothing and so reads back whether the step before it worked.
  if (::setfsuid(static_cast<uid_t>(-1)) != 0) ::_exit(91);
  ::alarm(10);  // never outlive a failed test
  ::_exit(body());
}

// Returns at once while the child is still running, so frames can go on between checks. It is true
// a single time per child, since a successful wait also collects it.
bool reaped(pid_t pid, int& status) { return ::waitpid(pid, &status, WNOHANG) == pid; }

class LocalChannelTest : public ::testing::Test {
 protected:
  // Set up before the loop and torn down after it. Endpoints live in the test bodies, so they are
  // gone before the folder is.
  testsupport::ChannelTestDir env;
  testsupport::ManualLoop loop;

  bool pumpUntil(const std::function<bool()>& done) { return loop.pumpUntil(done); }
};

TEST_F(LocalChannelTest, AMessageReachesTheListenersClientAndTheSenderHearsItWasDelivered) {
  // The client endpoint never connects under a name; sending does not need one.
  Endpoint game, client;
  ASSERT_TRUE(game.channel.connect("reply1"));
  EXPECT_TRUE(game.channel.connected());
  EXPECT_EQ(game.channel.name(), "reply1");

  ASSERT_TRUE(client.channel.send("reply1", "msg", {Value::object({{"sid", Value("S")}}), Value(3)}));
  EXPECT_TRUE(client.reports.empty()) << "the outcome comes on a later frame, never inside send";
  // Waits for both the call and the report, because the checks below look at either side.
  ASSERT_TRUE(pumpUntil([&] { return !game.calls.empty() && !client.reports.empty(); }));

  ASSERT_EQ(game.calls.size(), 1u);
  EXPECT_EQ(game.calls[0].method, "msg");
  ASSERT_EQ(game.calls[0].args.size(), 2u);
  EXPECT_EQ(game.calls[0].args[0].get("sid").toText(), "S");
  EXPECT_EQ(game.calls[0].args[1], Value(3));
  ASSERT_EQ(client.reports.size(), 1u);
  EXPECT_EQ(client.reports[0].type, LocalChannelEvent::STATUS);
  EXPECT_EQ(client.reports[0].level, "status");
  // A successful delivery is reported to the sender alone.
  EXPECT_TRUE(game.reports.empty());
}

TEST_F(LocalChannelTest, TheSocketFileIsTheUsersAloneAndGoesWithTheChannel) {
  // Held by pointer so that the test can destroy the endpoint halfway and look at the folder
  // afterwards.
  auto game = std::make_unique<Endpoint>();
  ASSERT_TRUE(game->channel.connect("Kel123"));
  struct stat st {};
  ASSERT_EQ(lstat(env.socketOf("Kel123").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());

  game->channel.close();
  EXPECT_FALSE(game->channel.connected());
  EXPECT_EQ(game->channel.name(), "");
  // A failing lstat means that the entry no longer exists.
  EXPECT_NE(lstat(env.socketOf("Kel123").c_str(), &st), 0) << "close removes the file";

  ASSERT_TRUE(game->channel.connect("Kel123")) << "and the name can be taken again";
  game.reset();
  EXPECT_NE(lstat(env.socketOf("Kel123").c_str(), &st), 0) << "so does destruction";
}

TEST_F(LocalChannelTest, ANameHeldByAListenerIsTakenButOneLeftBehindIsReclaimed) {
  Endpoint first, second;
  ASSERT_TRUE(first.channel.connect("Kel"));
  auto taken = second.channel.connect("Kel");
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().code, "taken");
  // A channel holds one name at a time; even a free name is refused until it is closed.
  EXPECT_EQ(first.channel.connect("other").error().code, "connected");
  first.channel.close();
  ASSERT_TRUE(second.channel.connect("Kel"));
  second.channel.close();

  // A program that ended without cleaning up: a socket file with nobody behind it.
  int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, env.socketOf("Kel").c_str(), sizeof addr.sun_path - 1);
  // Binding creates the file, and closing the descriptor does not remove it. That leaves the same
  // trace as a listener that was killed.
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(stale);
  ASSERT_TRUE(first.channel.connect("Kel"));

  // Something that is not a socket is never removed.
  first.channel.close();
  // A folder under the channel's name makes connect fail with "io" instead of being cleared away
  // like the stale socket above.
  ASSERT_EQ(::mkdir(env.socketOf("Kel").c_str(), 0700), 0);
  auto notSocket = second.channel.connect("Kel");
  ASSERT_FALSE(notSocket);
  EXPECT_EQ(notSocket.error().code, "io");
  ::rmdir(env.socketOf("Kel").c_str());
}

TEST_F(LocalChannelTest, BadNamesAndOversizeMessagesAreRefusedAtOnceWithNothingSent) {
  Endpoint game, client;
  ASSERT_TRUE(game.channel.connect("game"));
  // The same bad name gives two different errors: a channel already in use says so before it looks
  // at the name.
  EXPECT_EQ(game.channel.connect("../x").error().code, "connected");
  EXPECT_EQ(client.channel.connect("../x").error().code, "name");
  EXPECT_EQ(client.channel.send("../game", "msg").error().code, "name");
  EXPECT_EQ(client.channel.send("game", "").error().code, "method");
  // The text alone fills the limit, so the encoding around it takes the message over.
  auto big = client.channel.send("game", "msg", {Value(std::string(platform::ipc::kMaxMessageBytes, 'x'))});
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().code, "too-large");

  // The next message is the first to arrive.
  ASSERT_TRUE(client.channel.send("game", "after"));
  ASSERT_TRUE(pumpUntil([&] { return !game.calls.empty(); }));
  // Exactly one call has arrived, which shows that none of the refused sends left anything in the
  // queue.
  ASSERT_EQ(game.calls.size(), 1u);
  EXPECT_EQ(game.calls[0].method, "after");
}

TEST_F(LocalChannelTest, ASendToANameNobodyHoldsReportsAnError) {
  Endpoint client;
  // The send itself succeeds, since the name is well formed and the message fits; that nobody
  // listens is found out later and comes as a status event of level "error".
  ASSERT_TRUE(client.channel.send("nobody", "msg"));
  ASSERT_TRUE(pumpUntil([&] { return !client.reports.empty(); }));
  EXPECT_EQ(client.reports[0].type, LocalChannelEvent::STATUS);
  EXPECT_EQ(client.reports[0].level, "error");
  EXPECT_NE(client.reports[0].text.find("nobody"), std::string::npos);
}

TEST_F(LocalChannelTest, AMethodTheClientLacksOrThatThrowsIsAnAsyncErrorOnTheListener) {
  Endpoint game, client;
  ASSERT_TRUE(game.channel.connect("game"));
  // The message still reaches the callback, but the answer false makes the channel report the
  // method by name.
  game.accept = false;
  ASSERT_TRUE(client.channel.send("game", "KelClose"));
  ASSERT_TRUE(pumpUntil([&] { return !game.reports.empty(); }));
  EXPECT_EQ(game.reports[0].type, LocalChannelEvent::ASYNC_ERROR);
  EXPECT_NE(game.reports[0].text.find("KelClose"), std::string::npos);

  // The return type has to be written out, because a body that just throws would be deduced as
  // void. The exception must not escape into the loop; its text ends up in the report.
  game.channel.setClient([](const std::string&, const std::vector<Value>&) -> bool { throw std::runtime_error("boom"); });
  ASSERT_TRUE(client.channel.send("game", "msg"));
  // The report from the first half is still in the list, hence two.
  ASSERT_TRUE(pumpUntil([&] { return game.reports.size() == 2; }));
  EXPECT_EQ(game.reports[1].type, LocalChannelEvent::ASYNC_ERROR);
  EXPECT_NE(game.reports[1].text.find("boom"), std::string::npos);
}

TEST_F(LocalChannelTest, AnOversizeFrameFromAPeerIsDroppedBeforeItsPayloadAndTheChannelGoesOn) {
  Endpoint game, client;
  ASSERT_TRUE(game.channel.connect("game"));
  int fd = rawConnect(env.socketOf("game"));
  ASSERT_GE(fd, 0);
  // One byte above the limit. No payload is ever sent, so the hang-up has to come from the header
  // alone.
  const std::size_t claimed = platform::ipc::kMaxMessageBytes + 1;
  const std::uint8_t head[4] = {static_cast<std::uint8_t>(claimed >> 24), static_cast<std::uint8_t>(claimed >> 16),
                                static_cast<std::uint8_t>(claimed >> 8), static_cast<std::uint8_t>(claimed)};
  // Without MSG_NOSIGNAL, writing to a connection that the channel has already closed would end
  // the test program with SIGPIPE.
  ASSERT_EQ(::send(fd, head, sizeof head, MSG_NOSIGNAL), 4);
  ASSERT_TRUE(pumpUntil([&] { return peerClosed(fd); })) << "the channel hangs up on it";
  ::close(fd);

  // Garbage of a plausible size is dropped as well, and nothing reaches the client.
  int junk = rawConnect(env.socketOf("game"));
  ASSERT_GE(junk, 0);
  // The length says 3 and three bytes follow, so the frame is complete and the failure comes in
  // decoding it.
  const std::uint8_t bad[] = {0, 0, 0, 3, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(::send(junk, bad, sizeof bad, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof bad));
  ASSERT_TRUE(pumpUntil([&] { return peerClosed(junk); }));
  ::close(junk);

  ASSERT_TRUE(client.channel.send("game", "ping"));
  ASSERT_TRUE(pumpUntil([&] { return !game.calls.empty(); }));
  ASSERT_EQ(game.calls.size(), 1u);
  EXPECT_EQ(game.calls[0].method, "ping");
  // Bad peers raise no event on the listener, so the program behind it is not bothered by them.
  EXPECT_TRUE(game.reports.empty());
}

TEST_F(LocalChannelTest, IdleConnectionsAreBoundedOldestFirst) {
  Endpoint game, client;
  ASSERT_TRUE(game.channel.connect("game"));
  std::vector<int> idle;
  // The bound is inclusive on purpose: it opens one connection more than the channel keeps
  // waiting, which forces one out.
  for (std::size_t i = 0; i <= LocalChannel::kMaxPendingConnections; ++i) {
    int fd = rawConnect(env.socketOf("game"));
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
    loop.runtime.runFrame();  // accepted one by one, within the listen queue
  }
  ASSERT_TRUE(pumpUntil([&] { return peerClosed(idle.front()); })) << "the oldest is pushed out";
  // The newest connection stays open, so making room costs the oldest its place and not the
  // newcomer.
  EXPECT_FALSE(peerClosed(idle.back()));
  for (int fd : idle) ::close(fd);

  ASSERT_TRUE(client.channel.send("game", "ping"));
  ASSERT_TRUE(pumpUntil([&] { return !game.calls.empty(); }));
}

TEST_F(LocalChannelTest, AReplyFollowedAtOnceByCloseOrDestructionStillArrives) {
  Endpoint game;
  ASSERT_TRUE(game.channel.connect("game"));
  auto sender = std::make_unique<Endpoint>();
  ASSERT_TRUE(sender->channel.connect("Kel"));
  ASSERT_TRUE(sender->channel.send("game", "msg", {Value("first")}));
  // No frame has run since the send, so closing must not discard what is still on its way.
  sender->channel.close();
  // Closing gives up the name but leaves the channel able to send, and this time the whole
  // endpoint is destroyed straight after.
  ASSERT_TRUE(sender->channel.send("game", "msg", {Value("second")}));
  sender.reset();
  ASSERT_TRUE(pumpUntil([&] { return game.calls.size() == 2; }));
  // Joining the texts checks the order of arrival as well as the content.
  EXPECT_EQ(game.calls[0].args[0].toText() + game.calls[1].args[0].toText(), "firstsecond");
}

TEST_F(LocalChannelTest, AClientMayDestroyItsOwnChannelWhileMessagesWait) {
  auto game = std::make_unique<Endpoint>();
  ASSERT_TRUE(game->channel.connect("game"));
  int delivered = 0;
  game->channel.setClient([&](const std::string&, const std::vector<Value>&) {
    ++delivered;
    // This destroys the channel that is running the handler, and the handler with it. Nothing
    // captured may be touched after this line, so the counter goes up before it.
    game.reset();
    return true;
  });
  Endpoint client;
  // All three are sent before a frame is pumped, so others may be waiting when the first one
  // destroys the listener.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.channel.send("game", "msg"));
  ASSERT_TRUE(pumpUntil([&] { return delivered > 0; }));
  // Extra frames give a leftover message the chance to be delivered, which the count below would
  // show.
  for (int i = 0; i < 3; ++i) loop.runtime.runFrame();
  EXPECT_EQ(delivered, 1) << "nothing reaches a channel that is gone";
  struct stat st {};
  EXPECT_NE(lstat(env.socketOf("game").c_str(), &st), 0);
}

TEST_F(LocalChannelTest, APeerOfAnotherUserIsRefusedOnBothSides) {
  // Changing to another user id takes root, so the test is skipped for ordinary users.
  if (geteuid() != 0) GTEST_SKIP() << "needs to start a process of another user";
  Endpoint game;
  ASSERT_TRUE(game.channel.connect("game"));
  // The frame and the path are prepared before the fork, because the child keeps to system calls
  // and should not have to build them.
  auto frame = platform::ipc::encodeFrame({"msg", {Value("from another user")}});
  ASSERT_TRUE(frame);
  const std::string gamePath = env.socketOf("game");

  // Another user sends: the listener hangs up without reading.
  testsupport::LogCapture log;
  pid_t sender = forkAsOtherUser([&] {
    int fd = rawConnect(gamePath);
    if (fd < 0) return 2;
    // The listener may hang up before the bytes are out: that refusal is as good as a late one.
    if (::send(fd, frame->data(), frame->size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame->size()))
      return errno == EPIPE || errno == ECONNRESET ? 0 : 3;
    char c;
    // End of file or an error means that the listener hung up, which is the expected outcome.
    // Receiving a byte would mean that it answered, and gives exit code 4.
    return ::recv(fd, &c, 1, 0) <= 0 ? 0 : 4;  // blocks until the other side closes
  });
  ASSERT_GT(sender, 0);
  int status = 0;
  // The listener runs in this process, so frames have to go on while the child waits. A blocking
  // wait here would keep the channel from closing the connection that the child is waiting on.
  ASSERT_TRUE(pumpUntil([&] { return reaped(sender, status); }));
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not act as another user";
  EXPECT_TRUE(game.calls.empty());
  EXPECT_TRUE(log.contains("refused a connection from another user")) << log.all();

  // Another user listens: nothing is sent to it.
  int ready[2], release[2];
  // Two pipes keep the processes in step: the child writes to the first once it is listening, and
  // stays alive until it reads a byte from the second.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const std::string otherPath = env.socketOf("other");
  pid_t listener = forkAsOtherUser([&] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, otherPath.c_str(), sizeof addr.sun_path - 1);
    // The ready byte is written after listen has succeeded, so the client below cannot fail merely
    // because nobody is listening yet.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) return 2;
    if (::write(ready[1], "r", 1) != 1) return 3;
    char c;
    ssize_t got = ::read(release[0], &c, 1);
    ::unlink(otherPath.c_str());
    return got == 1 ? 0 : 4;
  });
  ASSERT_GT(listener, 0);
  ::close(ready[1]);
  ::close(release[0]);
  // Makes the read in the pump return at once when the child has not written yet, instead of
  // blocking the loop.
  ASSERT_EQ(::fcntl(ready[0], F_SETFL, O_NONBLOCK), 0);
  ASSERT_TRUE(pumpUntil([&] {
    char c;
    return ::read(ready[0], &c, 1) == 1;
  }));
  Endpoint client;
  ASSERT_TRUE(client.channel.send("other", "msg", {Value("secret")}));
  ASSERT_TRUE(pumpUntil([&] { return !client.reports.empty(); }));
  EXPECT_EQ(client.reports[0].level, "error");
  // The text tells this refusal apart from the error for a name that nobody holds.
  EXPECT_NE(client.reports[0].text.find("another user"), std::string::npos) << client.reports[0].text;
  // Lets the child remove its socket file and exit; its exit code is 0 only if it got this byte.
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  ASSERT_TRUE(pumpUntil([&] { return reaped(listener, status); }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
  ::close(release[1]);
}

}  // namespace
