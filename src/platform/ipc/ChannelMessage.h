#pragma once
// The bytes of one message on a local channel: a call of a named method with its arguments.
//
// Frame: a 4-byte big-endian payload length, then the payload: two AMF3 values written with
// one writer (so strings and records may refer back within the message): the method name as a
// string, then the arguments as a dense array. AMF keeps what the callers rely on and JSON
// would blur: undefined against null, integers against reals, class names, dates and bytes.
//
// Everything read comes from another program, so reading is bounded: the declared length is
// checked against kMaxMessageBytes before anything is buffered, the AMF reader runs with tight
// caps, and a payload with bytes after the two values is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform::ipc {

using Bytes = std::vector<std::uint8_t>;

// The largest payload either side sends or takes.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
inline constexpr std::size_t kFrameHeaderBytes = 4;

struct ChannelMessage {
  std::string method;
  std::vector<core::Value> args;
};

// Header and payload. Error "method" for an empty method name, "too-large" when the payload
// would exceed kMaxMessageBytes.
core::Result<Bytes> encodeFrame(const ChannelMessage& message);
// The payload alone (no header). Errors "too-large", "amf" (with the offset), "format".
core::Result<ChannelMessage> decodePayload(const std::uint8_t* data, std::size_t size);

// Collects the one frame a connection carries, from pieces of any size.
class FrameReader {
 public:
  enum class State { NeedMore, Done, Refused };

  // Takes as many of the bytes as the frame needs and returns how many it took. A declared
  // length above kMaxMessageBytes refuses the frame at once, before its payload is buffered.
  std::size_t feed(const std::uint8_t* data, std::size_t size);
  State state() const { return state_; }
  // The payload, once Done.
  const Bytes& payload() const { return payload_; }
  std::size_t declaredSize() const { return declared_; }

 private:
  State state_ = State::NeedMore;
  std::uint8_t header_[kFrameHeaderBytes] = {};
  std::size_t headerHave_ = 0;
  std::size_t declared_ = 0;
  Bytes payload_;
};

}  // namespace platform::ipc
