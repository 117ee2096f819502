#pragma once
// The player's road through the client, as steps for the demo driver: the login view after
// start-up, the typed account and password, the login, the lobby filled from the feed, a table
// entered with its chips chosen, the dealer's video, a bet placed and committed, the cards dealt,
// the round settled and the next one's betting, the way back to the lobby with its balance, and
// the logout. Each step looks at the screen (the shell is read for its state, which the screen
// shows too).

#include <memory>
#include <string>
#include <vector>

#include "demo/Driver.h"
#include "shell/Main.h"

namespace demo {

struct RoadOptions {
  std::string account = "player1@vip";
  std::string password = "pass1111";
  // Limits of program time per step; start-up fetches the configuration and archives.
  std::int64_t startLimitMs = 20000;
  std::int64_t stepLimitMs = 15000;
  // At the table, a bet committed and then the road through a lost simulator (whoever runs the
  // road stops it once the "bet sent" step is done, and starts it again): the bet's fate, one
  // alert, the login view, logging in again.
  bool fault = false;
  // Whether the dealer's video is waited for at the table (a simulator without its media server
  // shows none).
  bool video = true;
  std::int64_t faultLimitMs = 60000;
};

// The steps, for a client whose root object is `entry` (kept alive by the caller for the run).
std::vector<Step> playerRoad(shell::Entry& entry, const RoadOptions& options);

}  // namespace demo

namespace platform::core {
class Settings;
}

namespace demo {

// The driver the program starts under "--demo-script": the player's road with the account of
// "demo-account" and "demo-password" (the simulator's test account by default), snapshots under
// "demo-out" (build/demo by default), through the lost simulator under "demo-fault", up to the
// step that "demo-until" names (all by default). Headless it ends the loop when done; in a window
// the window stays open for the player.
std::unique_ptr<Driver> startFromSettings(platform::core::Runtime& runtime, platform::display::Stage& stage,
                                          shell::Entry& entry, const platform::core::Settings& settings,
                                          bool headless);
// The process exit status the script leaves: 0 when every step happened, else 1 (with a message
// when the run ended before the script did).
int exitStatus(Driver& driver);

}  // namespace demo
