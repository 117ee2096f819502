/*
 * Gives typed access to an event's data through one helper that the getters share.
 */
#include "game/LiveGameEvent.h"

#include "game/IVIPModel.h"

namespace game {
namespace {
// T has to match an alternative of Data exactly, including const inside the pointer, or get_if
// does not compile. A mismatch at run time throws nothing.
template <class T>
T held(const LiveGameEvent::Data& d) {
  if (const T* p = std::get_if<T>(&d)) return *p;
  return T{};
}
}  // namespace

platform::core::Value LiveGameEvent::message() const { return held<platform::core::Value>(data); }
std::shared_ptr<const RoundInfo> LiveGameEvent::roundInfo() const { return held<std::shared_ptr<const RoundInfo>>(data); }
std::shared_ptr<const UserInfo> LiveGameEvent::userInfo() const { return held<std::shared_ptr<const UserInfo>>(data); }
std::shared_ptr<BetManager> LiveGameEvent::betManager() const { return held<std::shared_ptr<BetManager>>(data); }
std::shared_ptr<LimiterFace> LiveGameEvent::limiter() const { return held<std::shared_ptr<LimiterFace>>(data); }

}  // namespace game
