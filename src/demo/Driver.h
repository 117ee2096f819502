#pragma once
// Plays a script of steps against the running client, as a player would: each step acts once
// on the screen (taps, typing) and then waits, frame by frame and within its own limit of program
// time, for what the player should see next. Every step that happens prints one line and writes a
// snapshot of the screen; the first one that does not happen ends the script with a message that
// names it. The same script runs headless, in a window, and on a test's manual clock.
//
// Ownership: the program (or the test) owns the driver; it borrows the runtime and the stage,
// which outlive it, and unhooks its frame listener when it ends. Loop thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"

namespace demo {

class Driver;

struct Step {
  std::string name;
  // What the player waits to see, for the message when it does not come.
  std::string awaited;
  std::int64_t limitMs = 10000;
  // Once, when the step begins; may call Driver::fail.
  std::function<void(Driver&)> act;
  // Each frame until it holds (or the step fails).
  std::function<bool(Driver&)> done;
  // The line printed once it holds (after "<name>: ").
  std::function<std::string(Driver&)> report;
  // A PNG written under the output folder once it holds; "" for none.
  std::string snapshot;
};

// Wall and processor time a step took, from its beginning (the first: from the start of the
// process) to the frame on which it held.
struct Figure {
  std::string step;
  double wallMs = 0;
  double cpuMs = 0;
  double residentMb = 0;  // the process's resident memory when it held
};

// The process's resident memory now, in MiB (0 when it cannot be read).
double residentMb();

class Driver {
 public:
  struct Options {
    std::string outDir;  // "" writes no snapshots
    // Ends the loop once the script is over (headless); a window stays open for the player.
    bool quitWhenDone = true;
    // Ends the loop when a step fails, in either case.
    bool quitOnFailure = true;
    // Where the lines go; stdout when unset.
    std::function<void(const std::string&)> print;
  };

  Driver(platform::core::Runtime& runtime, platform::display::Stage& stage, std::vector<Step> steps, Options options);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  platform::core::Runtime& runtime() { return runtime_; }
  platform::display::Stage& stage() { return stage_; }

  bool finished() const { return finished_; }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<Figure>& figures() const { return figures_; }
  const std::string& current() const;

  // Ends the script at the present step with this reason.
  void fail(const std::string& why);
  // Facts a step keeps for the ones after it (an account, a credit before a bet).
  std::map<std::string, std::string> notes;
  std::map<std::string, long long> counts;

 private:
  void frame();
  void finish();
  void say(const std::string& line);
  void snapshot(const std::string& file);

  platform::core::Runtime& runtime_;
  platform::display::Stage& stage_;
  std::vector<Step> steps_;
  Options options_;
  platform::core::ListenerId frameId_;
  std::size_t index_ = 0;
  bool begun_ = false;
  bool finished_ = false;
  std::int64_t begunAt_ = 0;
  double wallAt_ = 0, cpuAt_ = 0;
  std::string failure_;
  std::string pendingSnapshot_;
  std::vector<std::string> lines_;
  std::vector<Figure> figures_;
};

}  // namespace demo
