#pragma once
// Web pages in the system browser, and starting a helper program without a shell.
//
// A page opens with `xdg-open`, started directly with an argument vector (never through a
// shell), detached from the program so that nothing waits for it. Only http and https
// addresses are handed over: the address comes from server values and the helper would open
// local files or run other handlers for other schemes. Without a window (headless runs, tests)
// nothing is started: the address is only recorded. Addresses are never logged with their
// query, which may carry a session id.
//
// Program-wide; the loop's thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::device {

struct OpenedPage {
  std::string url;
  std::string windowName;
};

class Browser {
 public:
  // Opens the page in the system browser, or records it when headless. Error "refused" for an
  // address that is not http or https, "spawn" when the helper could not be started.
  static core::Result<void> open(const std::string& url, const std::string& windowName = "_blank");
  // The argument vector the browser is started with.
  static std::vector<std::string> launchArgs(const std::string& url);
  // The pages recorded while headless, oldest first.
  static const std::vector<OpenedPage>& recorded();
  static void resetForTests();
  // Takes the place of the helper and of the headless record, for tests that play a machine on
  // which no browser starts; nullptr restores the usual way. Addresses that are not http or
  // https are refused before it.
  using Starter = std::function<core::Result<void>(const std::string& url)>;
  static void setStarterForTests(Starter starter);

  Browser() = delete;
};

// Starts `argv[0]` (looked up in PATH when it has no "/") with exactly these arguments, detached:
// the program is not a child of this one (no zombie, nothing to wait for), its standard streams
// go to /dev/null and it inherits no other open file. Ok once the program has been executed;
// an error when it cannot be found or executed.
core::Result<void> spawnDetached(const std::vector<std::string>& argv);

// The address without its query and fragment, for log lines.
std::string addressForLog(std::string_view url);
// Whether the address has the http or https scheme (any letter case).
bool isWebAddress(std::string_view url);

}  // namespace platform::device
