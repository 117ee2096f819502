/*
 * Checks how address changes are recognised and reported. The first test hands raw netlink bytes
 * straight to the parser; the second gives a watch one end of a socket pair, writes notices to the
 * other end and moves a manual clock to let frames run. Messages are built by hand, so their
 * declared length can disagree with their real size.
 */
#include "platform/device/NetworkWatch.h"

#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tests/support/Harness.h"

namespace {

using platform::device::NetworkWatch;
using Bytes = std::vector<std::uint8_t>;

// A nonzero declared value replaces the true length in the header only. The buffer is padded to
// netlink alignment, so joined messages start where a parser looks for them.
Bytes message(std::uint16_t type, std::size_t payload = sizeof(ifaddrmsg), std::uint32_t declared = 0) {
  nlmsghdr h{};
  h.nlmsg_len = declared ? declared : static_cast<std::uint32_t>(NLMSG_LENGTH(payload));
  h.nlmsg_type = type;
  Bytes b(NLMSG_SPACE(payload), 0);
  std::memcpy(b.data(), &h, sizeof h);
  return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A bad length ends the walk: after a header declaring 4 bytes, less than the header itself, the
// valid address notice behind it doesn't count.
TEST(NetworkWatch, OnlyAddressNoticesAreAChange) {
  struct Case {
    const char* name;
    Bytes batch;
    bool change;
  } cases[] = {
      {"nothing", {}, false},
      {"address added", message(RTM_NEWADDR), true},
      {"address removed", message(RTM_DELADDR), true},
      {"a link notice", message(RTM_NEWLINK), false},
      {"a link notice, then an address", join({message(RTM_NEWLINK), message(RTM_DELADDR)}), true},
      {"a length past the batch", message(RTM_NEWADDR, sizeof(ifaddrmsg), 4096), false},
      {"a length shorter than a header", join({message(RTM_NEWLINK, 0, 4), message(RTM_NEWADDR)}), false},
      {"a cut header", Bytes(8, 0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NetworkWatch::isNetworkChange(c.batch.data(), c.batch.size()), c.change);
  }
}

TEST(NetworkWatch, ReportsOnceAFrameWhateverArrives) {
  testsupport::ManualLoop loop;
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0, fds), 0);
  int changes = 0;
  {
    // The watch takes over fds[0] and closes it when destroyed, so only fds[1] is closed below.
    NetworkWatch watch(loop.runtime, [&] { ++changes; }, fds[0]);
    ASSERT_TRUE(watch.watching());
    auto send = [&](const Bytes& b) { ASSERT_EQ(write(fds[1], b.data(), b.size()), static_cast<ssize_t>(b.size())); };
    send(message(RTM_NEWLINK));
    loop.advance(34);
    EXPECT_EQ(changes, 0);
    // Two notices waiting in the same frame give one report.
    send(message(RTM_DELADDR));
    send(message(RTM_NEWADDR));
    loop.advance(34);
    EXPECT_EQ(changes, 1);
    loop.advance(100);
    EXPECT_EQ(changes, 1);
  }
  // Gone with the watch: nothing is read or reported any more.
  const Bytes late = message(RTM_NEWADDR);
  EXPECT_LT(write(fds[1], late.data(), late.size()), 0) << "the watch closed its end";
  loop.advance(34);
  EXPECT_EQ(changes, 1);
  close(fds[1]);
}

}  // namespace
