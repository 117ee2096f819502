// The simulator killed outright, as a crash or an impatient operator does: its media server and
// publishers must go with it, or the next simulator meets an old nginx on its ports.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/Peers.h"
#include "tests/support/Program.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::fileText;

template <class Pred>
bool waitFor(Pred done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(HouseProcess, KilledOutrightItLeavesNoMediaServerNorPublisherRunning) {
  testsupport::TempDir dir;
  const std::string log = dir.file("house.log");
  testsupport::Program house({HOUSE_PROGRAM, "--http", "0", "--rtmp", "0", "--video-port", "0"}, log);
  ASSERT_GT(house.pid(), 0);
  ASSERT_TRUE(waitFor([&] { return fileText(log).find("house: ready") != std::string::npos; }, 30000))
      << "the simulator did not start:\n" << fileText(log);
  if (fileText(log).find("nginx starting") == std::string::npos)
    VIP_PEER_MISSING("the simulator runs no dealer video (nginx with its RTMP module or ffmpeg missing)");

  // Its peers, once every one of them runs: the media server, then one publisher per table.
  std::vector<std::pair<pid_t, std::string>> peers;
  const bool publishing = waitFor(
      [&] {
        if (fileText(log).find("tables publishing") == std::string::npos) return false;
        peers = testsupport::childrenOf(house.pid());
        return true;
      },
      30000);
  ASSERT_TRUE(publishing) << fileText(log);
  int nginx = 0, ffmpeg = 0;
  for (const auto& [pid, name] : peers) {
    nginx += name == "nginx";
    ffmpeg += name == "ffmpeg";
  }
  ASSERT_EQ(nginx, 1) << fileText(log);
  ASSERT_GE(ffmpeg, 1) << fileText(log);

  house.killAndWait(SIGKILL);
  const bool allGone = waitFor(
      [&] {
        for (const auto& p : peers) {
          if (!testsupport::processGone(p.first)) return false;
        }
        return true;
      },
      10000);
  for (const auto& [pid, name] : peers)
    EXPECT_TRUE(testsupport::processGone(pid)) << name << " " << pid << " outlived the simulator";
  EXPECT_TRUE(allGone);
}

}  // namespace
