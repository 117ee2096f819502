/*
 * Sends diagnostic lines to an installed sink or, without one, to stderr. The sink and the minimum
 * level are program-wide state kept in function-local statics, so they exist from first use, even
 * during static initialisation. Level names serve both the stderr prefix and the lookup by name.
 */
#include "platform/core/Log.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace platform::core::log {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
LogLevel& minimum() {
  static LogLevel l = LogLevel::Info;
  return l;
}
}  // namespace

LogSink setSink(LogSink s) {
  LogSink old = std::move(sink());
  // Assigned at once because a moved-from std::function has an unspecified state.
  sink() = std::move(s);
  return old;
}

void setLevel(LogLevel m) { minimum() = m; }
LogLevel level() { return minimum(); }

const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
  }
  return "?";
}

std::optional<LogLevel> levelFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warn, LogLevel::Error, LogLevel::Off})
    if (lower == levelName(l)) return l;
  return std::nullopt;
}

void write(LogLevel l, std::string_view message) {
  if (sink()) {
    // A capturing sink sees every line; the level filter is for the default output.
    sink()(l, message);
    return;
  }
  if (l < minimum() || l == LogLevel::Off) return;
  // The explicit length is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "[%s] %.*s\n", levelName(l), static_cast<int>(message.size()), message.data());
}

}  // namespace platform::core::log
