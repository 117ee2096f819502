#pragma once
// Recycles the small shared blocks of Value (a text, an object, an array). A decoded server
// message makes and drops dozens of them at once, more than the C library's per-thread cache
// keeps, and the rest then costs a trip through the general heap. Each thread keeps its own
// free lists, so nothing is locked; a block freed on another thread than the one that made it
// simply joins that thread's lists. Under the address sanitizer the pool stands aside, so that
// a use after free is still caught.

#include <cstddef>
#include <new>

namespace platform::core::detail {

#if defined(__SANITIZE_ADDRESS__)
#define VIP_BLOCK_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIP_BLOCK_POOL 0
#endif
#endif
#ifndef VIP_BLOCK_POOL
#define VIP_BLOCK_POOL 1
#endif

void* poolAllocate(std::size_t bytes);
void poolFree(void* block, std::size_t bytes) noexcept;

template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(poolAllocate(sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    poolFree(p, sizeof(T));
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform::core::detail
