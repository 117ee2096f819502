#include "platform/core/Pacer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace platform::core {
namespace {

struct SocketPair {
  int fd[2] = {-1, -1};
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
  ~SocketPair() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
};

// The wait ends at the next frame; bytes that arrive before it are taken in by the pumps at
// once, inside the wait, and no frame runs for them.
TEST(Pacer, TakesInReadyBytesBeforeTheNextFrame) {
  Runtime runtime(std::make_shared<RealClock>(), 10);
  SocketPair pair;
  int pumped = 0;
  char got = 0;
  runtime.addPump([&] {
    ++pumped;
    if (::recv(pair.fd[0], &got, 1, MSG_DONTWAIT) == 1) runtime.requestQuit();
  });
  runtime.addIoWatch([&](std::vector<Runtime::IoWait>& out) { out.push_back({pair.fd[0], false}); });
  ASSERT_EQ(::send(pair.fd[1], "x", 1, 0), 1);
  Pacer(runtime).waitForWork();
  EXPECT_EQ(got, 'x');
  EXPECT_GE(pumped, 1);
  EXPECT_EQ(runtime.frameCount(), 0u);
}

// A pump that asks for its turn by time is served without a socket; one that keeps asking for
// an immediate turn cannot make the wait spin.
TEST(Pacer, ServesTimedTurnsWithoutSpinning) {
  Runtime runtime(std::make_shared<RealClock>(), 20);
  int pumped = 0;
  runtime.addPump([&] { ++pumped; });
  runtime.addIoWatch([](std::vector<Runtime::IoWait>& out) { out.push_back({-1, false, 0}); });
  Pacer(runtime).waitForWork();
  EXPECT_GE(pumped, 1);
  EXPECT_LE(pumped, 60);  // at most one turn a millisecond over a frame of 50 ms
}

}  // namespace
}  // namespace platform::core
