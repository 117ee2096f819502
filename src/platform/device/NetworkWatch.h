#pragma once
// Tells the program when the machine's network changes: an address comes or goes (a cable
// pulled, another Wi-Fi joined, a VPN up or down). Connections that stay open across such a
// change are usually dead without knowing it yet, so their owners want to hear of it at once.
// The notices come from the kernel's routing socket, read without blocking on the loop's I/O
// pump; however many arrive in one frame, the callback runs once.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/Runtime.h"

namespace platform::device {

class NetworkWatch {
 public:
  NetworkWatch(core::Runtime& runtime, std::function<void()> onChange);
  // Reads the notices from `fd` instead (tests); the watch owns and closes it.
  NetworkWatch(core::Runtime& runtime, std::function<void()> onChange, int fd);
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

  // False when the notices cannot be had here (logged once); the program runs on without them.
  bool watching() const { return fd_ >= 0; }

  // Whether a batch of routing messages tells of an address added or removed. Malformed or
  // truncated messages end the walk; what came before them counts.
  static bool isNetworkChange(const std::uint8_t* data, std::size_t size);

 private:
  void pump();

  core::Runtime& runtime_;
  std::function<void()> onChange_;
  int fd_ = -1;
  core::HookId pumpId_ = 0;
};

}  // namespace platform::device
