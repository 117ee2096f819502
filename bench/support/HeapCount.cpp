#include "bench/support/HeapCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> liveBytes{0};
}  // namespace

namespace bench {
long long liveHeapBytes() { return liveBytes.load(); }
}  // namespace bench

// Each block carries its size in front, so that the plain delete knows what to take off.
// Kept out of line: inlined into a delete-expression, the free() inside would read to the
// compiler as a mismatch with the new-expression (an error at -O2 with -Werror).
[[gnu::noinline]] void* operator new(std::size_t n) {
  auto* p = static_cast<std::size_t*>(std::malloc(n + sizeof(std::max_align_t)));
  if (!p) throw std::bad_alloc();
  *p = n;
  liveBytes += static_cast<long long>(n);
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
// std::stable_sort takes its buffer through the nothrow form: it must be counted the same way.
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  auto* base = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  liveBytes -= static_cast<long long>(*base);
  std::free(base);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
