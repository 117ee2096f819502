#pragma once
// Levelled diagnostics. One sink for the whole program; tests install their own to capture lines.
// Session ids, passwords, tokens and URLs that carry them are never passed here.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace log {
// Replaces the sink; an empty function restores the default (stderr). Returns the previous sink.
LogSink setSink(LogSink sink);
void setLevel(LogLevel minimum);
LogLevel level();
void write(LogLevel level, std::string_view message);
inline void debug(std::string_view m) { write(LogLevel::Debug, m); }
inline void info(std::string_view m) { write(LogLevel::Info, m); }
inline void warn(std::string_view m) { write(LogLevel::Warn, m); }
inline void error(std::string_view m) { write(LogLevel::Error, m); }
const char* levelName(LogLevel level);
// The level of one of the names levelName gives ("debug" ... "off", any case); nullopt for others.
std::optional<LogLevel> levelFromName(std::string_view name);
}  // namespace log

}  // namespace platform::core
