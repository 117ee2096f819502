#include "framework/utils/AppRun.h"

#include <cstdint>

#include "platform/core/Runtime.h"

namespace framework {
namespace {

using platform::core::Runtime;

struct Registry {
  std::vector<std::weak_ptr<std::function<void()>>> list;
  std::ptrdiff_t position = 0;  // the walk position; meaningful while walking
  bool walking = false;
  platform::core::Subscription frame;

  static bool same(const std::weak_ptr<std::function<void()>>& a, const AppRun::Callback& b) {
    return !a.owner_before(b) && !b.owner_before(a);
  }

  std::size_t find(const AppRun::Callback& fn) const {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (same(list[i], fn)) return i;
    return list.size();
  }

  // Removing at or before the walk position steps the position back, so the walk goes on with
  // the callback that moved into place and skips nobody.
  void eraseAt(std::size_t i) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if (walking && static_cast<std::ptrdiff_t>(i) <= position) --position;
  }

  void purgeExpired() {
    for (std::size_t i = list.size(); i-- > 0;)
      if (list[i].expired()) eraseAt(i);
  }

  void walk() {
    struct Guard {
      bool& flag;
      ~Guard() { flag = false; }
    } guard{walking};
    walking = true;
    // The end is read anew at each step: callbacks added by the walk are called in it.
    for (position = 0; position < static_cast<std::ptrdiff_t>(list.size()); ++position) {
      const auto at = static_cast<std::size_t>(position);
      AppRun::Callback fn = list[at].lock();  // keeps the function alive while it runs
      if (!fn) {
        eraseAt(at);
        continue;
      }
      (*fn)();
    }
  }
};

Registry& registry() {
  // One per runtime, walked on its frames and ended with it. Without a runtime (an owner that
  // unregisters after its loop ended, at the program's exit) a registry that no frame walks.
  Runtime* rt = Runtime::current();
  if (!rt) {
    static Registry* idle = new Registry;
    return *idle;
  }
  return rt->service<Registry>([rt] {
    auto* r = new Registry;
    r->frame = rt->frameEvents().subscribe(Runtime::ENTER_FRAME, [r](platform::core::Event&) { r->walk(); });
    return r;
  });
}

}  // namespace

void AppRun::addFunction(const Callback& fn) {
  if (!fn) return;
  Registry& r = registry();
  if (r.find(fn) == r.list.size()) r.list.push_back(fn);
}

void AppRun::removeFunction(const Callback& fn) {
  if (!fn) return;
  Registry& r = registry();
  if (std::size_t i = r.find(fn); i < r.list.size()) r.eraseAt(i);
}

bool AppRun::isRun(const Callback& fn) {
  if (!fn) return false;
  Registry& r = registry();
  return r.find(fn) < r.list.size();
}

std::vector<AppRun::Callback> AppRun::totalRun() {
  Registry& r = registry();
  r.purgeExpired();
  std::vector<Callback> out;
  out.reserve(r.list.size());
  for (const auto& w : r.list)
    if (auto fn = w.lock()) out.push_back(std::move(fn));
  return out;
}

void AppRun::resetForTests() {
  // Each runtime has a registry of its own now; this only empties the current one.
  registry().list.clear();
}

}  // namespace framework
