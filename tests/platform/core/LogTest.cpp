/*
 * Checks that level names are matched whatever their case, and that an unknown, empty or
 * space-padded name gives no level at all rather than a default one.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <optional>

using platform::core::LogLevel;
namespace log = platform::core::log;

namespace {

TEST(Log, LevelNamesAsAUserTypesThem) {
  const struct {
    const char* name;
    std::optional<LogLevel> level;
  } cases[] = {
      {"debug", LogLevel::Debug}, {"INFO", LogLevel::Info}, {"Warn", LogLevel::Warn},
      {"error", LogLevel::Error}, {"off", LogLevel::Off},   {"verbose", std::nullopt},
      {"", std::nullopt},         {"debug ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(log::levelFromName(c.name), c.level) << '"' << c.name << '"';
}

}  // namespace
