/*
 * Names each local channel object from the clock and a random number, so that two made in the same
 * millisecond seldom share a name.
 */
#include "framework/kel/KelLocalConnection.h"

#include <chrono>

#include "framework/utils/SMath.h"
#include "platform/core/Runtime.h"

namespace framework {

KelLocalConnection::KelLocalConnection() {
  std::int64_t wall = 0;
  if (auto* rt = platform::core::Runtime::current()) {
    wall = rt->wallMs();
  } else {
    wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  auto pick = static_cast<std::int64_t>(SMath::randomRange(0, 99999));
  // Plain joining without padding: 5000 and 42 give "Kel500042".
  kelName_ = "Kel" + std::to_string(wall) + std::to_string(pick);
}

}  // namespace framework
