/*
 * Runs the plain RTMP handshake for either side as a state machine fed with pieces of any size.
 * Each feed() collects blocks in partial_, appends replies to out and returns how many bytes it
 * used; once done it leaves the rest, which belongs to the chunk stream. A client has to call
 * start() before feed(), while a server replies as soon as C1 is complete. A wrong version byte
 * fails the handshake for good.
 */
#include "platform/net/rtmp/Handshake.h"

#include <algorithm>
#include <string>

namespace platform::net::rtmp {

void fillHandshakeRandom(std::uint8_t* out, std::size_t size, std::uint64_t seed) {
  // Xorshift turns a zero state into zero again, so a zero seed is replaced. The same seed gives
  // the same bytes.
  std::uint64_t x = seed ? seed : 0x9e3779b97f4a7c15ull;
  for (std::size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    out[i] = static_cast<std::uint8_t>(x >> 24);
  }
}

namespace {

Bytes makeSignature(std::uint32_t time, std::uint64_t seed) {
  Bytes sig(kHandshakeSize);
  sig[0] = static_cast<std::uint8_t>(time >> 24);
  sig[1] = static_cast<std::uint8_t>(time >> 16);
  sig[2] = static_cast<std::uint8_t>(time >> 8);
  sig[3] = static_cast<std::uint8_t>(time);
  // Bytes 4..7 stay zero: that marks the plain form, so peers answer with a plain echo.
  fillHandshakeRandom(sig.data() + 8, kHandshakeSize - 8, seed);
  return sig;
}

// Collects exactly `want` bytes into `partial`; returns how many of `size` it took.
std::size_t collect(Bytes& partial, std::size_t want, const std::uint8_t* data, std::size_t size) {
  // partial must not be longer than want, or the unsigned subtraction wraps. With want 10, 4 bytes
  // held and 8 offered, it takes 6 and leaves 2 for the next state.
  std::size_t take = std::min(want - partial.size(), size);
  partial.insert(partial.end(), data, data + take);
  return take;
}

// The offset counts within the data of the current feed() call, not from the start of the
// connection.
core::Error badVersion(std::uint8_t v, std::size_t offset) {
  return core::makeError("rtmp", "unsupported RTMP version " + std::to_string(v), offset);
}

}  // namespace

ClientHandshake::ClientHandshake(std::uint32_t time, std::uint64_t seed) : c1_(makeSignature(time, seed)) {}

Bytes ClientHandshake::start() {
  Bytes out;
  out.reserve(1 + kHandshakeSize);
  out.push_back(kRtmpVersion);
  out.insert(out.end(), c1_.begin(), c1_.end());
  state_ = State::WaitS0;
  return out;
}

core::Result<std::size_t> ClientHandshake::feed(const std::uint8_t* data, std::size_t size, Bytes& out) {
  std::size_t used = 0;
  while (used < size) {
    switch (state_) {
      case State::Idle:
        return core::makeError("rtmp", "handshake bytes before the handshake started");
      case State::Failed:
        return core::makeError("rtmp", "handshake already failed");
      case State::Done:
        // Reached when bytes follow S2 in the same buffer; the caller passes them on as chunks.
        return used;
      case State::WaitS0:
        if (data[used] != kRtmpVersion) {
          state_ = State::Failed;
          return badVersion(data[used], used);
        }
        ++used;
        state_ = State::WaitS1;
        break;
      case State::WaitS1:
        used += collect(partial_, kHandshakeSize, data + used, size - used);
        if (partial_.size() == kHandshakeSize) {
          out.insert(out.end(), partial_.begin(), partial_.end());  // C2 echoes S1
          // partial_ is reused for S2, so it has to be empty before the state changes.
          partial_.clear();
          state_ = State::WaitS2;
        }
        break;
      case State::WaitS2:
        used += collect(partial_, kHandshakeSize, data + used, size - used);
        if (partial_.size() == kHandshakeSize) {
          partial_.clear();
          partial_.shrink_to_fit();
          // start() has already copied C1 out, so its memory can go.
          c1_.clear();
          c1_.shrink_to_fit();
          state_ = State::Done;
        }
        break;
    }
  }
  return used;
}

ServerHandshake::ServerHandshake(std::uint32_t time, std::uint64_t seed) : time_(time), seed_(seed) {}

core::Result<std::size_t> ServerHandshake::feed(const std::uint8_t* data, std::size_t size, Bytes& out) {
  std::size_t used = 0;
  while (used < size) {
    switch (state_) {
      case State::Failed:
        return core::makeError("rtmp", "handshake already failed");
      case State::Done:
        return used;
      case State::WaitC0:
        if (data[used] != kRtmpVersion) {
          state_ = State::Failed;
          return badVersion(data[used], used);
        }
        ++used;
        state_ = State::WaitC1;
        break;
      case State::WaitC1:
        used += collect(partial_, kHandshakeSize, data + used, size - used);
        if (partial_.size() == kHandshakeSize) {
          // S0, S1 and S2 go out together once C1 is whole, because S2 needs all of it.
          out.push_back(kRtmpVersion);
          Bytes s1 = makeSignature(time_, seed_);
          out.insert(out.end(), s1.begin(), s1.end());
          out.insert(out.end(), partial_.begin(), partial_.end());  // S2 echoes C1
          partial_.clear();
          state_ = State::WaitC2;
        }
        break;
      case State::WaitC2:
        used += collect(partial_, kHandshakeSize, data + used, size - used);
        if (partial_.size() == kHandshakeSize) {
          partial_.clear();
          partial_.shrink_to_fit();
          state_ = State::Done;
        }
        break;
    }
  }
  return used;
}

}  // namespace platform::net::rtmp
