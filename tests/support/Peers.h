#pragma once
// Tests that need an outside program (a media server, an X server) skip with the reason when it
// is missing, except in CI (CI=true), where scripts/setup installs every one of them: there a
// missing peer is a broken machine and fails the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {
inline bool inCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}
}  // namespace testsupport

#define VIP_PEER_MISSING(reason)                                    \
  do {                                                              \
    if (::testsupport::inCi()) FAIL() << (reason) << " (in CI every peer must be there)"; \
    GTEST_SKIP() << (reason);                                       \
  } while (0)
