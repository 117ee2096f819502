#pragma once
// The plain RTMP handshake (version 3), byte in / byte out, for both sides.
//
// Client: C0 C1 out, S0 S1 S2 in, C2 (the echo of S1) out. Server: C0 C1 in, S0 S1 S2 out
// (S2 echoes C1), C2 in. The echoes are not checked: peers that run the digest form of the
// handshake put other bytes there, and the plain form gives the echo no meaning we rely on.
// Any version byte other than 3 is refused. Bytes past the handshake belong to the chunk
// layer: feed() reports how many it consumed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Result.h"

namespace platform::net::rtmp {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kRtmpVersion = 3;
constexpr std::size_t kHandshakeSize = 1536;

class ClientHandshake {
 public:
  // `time` goes into C1's first four bytes; `seed` fills the random part (tests fix it).
  explicit ClientHandshake(std::uint32_t time = 0, std::uint64_t seed = 0x5eed);

  Bytes start();  // C0 and C1
  // Consumes handshake bytes; appends C2 to `out` once S1 is complete.
  core::Result<std::size_t> feed(const std::uint8_t* data, std::size_t size, Bytes& out);
  bool done() const { return state_ == State::Done; }

 private:
  enum class State { Idle, WaitS0, WaitS1, WaitS2, Done, Failed };
  State state_ = State::Idle;
  Bytes c1_;
  Bytes partial_;
};

class ServerHandshake {
 public:
  explicit ServerHandshake(std::uint32_t time = 0, std::uint64_t seed = 0x5eed5);

  // Consumes handshake bytes; appends S0 S1 S2 to `out` once C1 is complete.
  core::Result<std::size_t> feed(const std::uint8_t* data, std::size_t size, Bytes& out);
  bool done() const { return state_ == State::Done; }

 private:
  enum class State { WaitC0, WaitC1, WaitC2, Done, Failed };
  State state_ = State::WaitC0;
  std::uint32_t time_;
  std::uint64_t seed_;
  Bytes partial_;
};

// The random filler of C1 and S1: a small generator, since the bytes need no secrecy.
void fillHandshakeRandom(std::uint8_t* out, std::size_t size, std::uint64_t seed);

}  // namespace platform::net::rtmp
