#include "platform/core/BlockPool.h"

namespace platform::core::detail {

#if VIP_BLOCK_POOL
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 8;        // blocks of up to 128 bytes
constexpr std::size_t kKeepPerClass = 1024;  // a burst of a few large messages, no more

struct FreeBlock {
  FreeBlock* next;
};

// Plain data, so it stays usable while the thread (or the program) ends: a Value released
// by a destructor that runs after the drain below goes straight back to the heap.
struct Lists {
  FreeBlock* head[kClasses];
  std::size_t count[kClasses];
  bool closed;
};

thread_local Lists lists{};

struct Drain {
  ~Drain() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* b = lists.head[c]) {
        lists.head[c] = b->next;
        ::operator delete(b);
      }
      lists.count[c] = 0;
    }
    lists.closed = true;
  }
};

thread_local Drain drain;

std::size_t classOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

void* poolAllocate(std::size_t bytes) {
  const std::size_t c = classOf(bytes);
  if (c < kClasses) {
    (void)&drain;  // registers the drain for this thread on first use
    if (FreeBlock* b = lists.head[c]) {
      lists.head[c] = b->next;
      --lists.count[c];
      return b;
    }
    return ::operator new((c + 1) * kGrain);
  }
  return ::operator new(bytes);
}

void poolFree(void* block, std::size_t bytes) noexcept {
  const std::size_t c = classOf(bytes);
  if (c < kClasses && !lists.closed && lists.count[c] < kKeepPerClass) {
    (void)&drain;  // a thread that only frees drains its lists too
    auto* b = static_cast<FreeBlock*>(block);
    b->next = lists.head[c];
    lists.head[c] = b;
    ++lists.count[c];
    return;
  }
  ::operator delete(block);
}

#else

void* poolAllocate(std::size_t bytes) { return ::operator new(bytes); }
void poolFree(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif

}  // namespace platform::core::detail
