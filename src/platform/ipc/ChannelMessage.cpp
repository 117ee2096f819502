/*
 * Turns a channel message into a length-prefixed AMF3 frame and back. The sender calls
 * encodeFrame(); the receiver feeds raw bytes to a FrameReader until it is Done, then hands the
 * payload to decodePayload(). Both directions apply the same size limit.
 */
#include "platform/ipc/ChannelMessage.h"

#include <algorithm>

#include "platform/net/amf/Amf.h"

namespace platform::ipc {

namespace {

net::amf::Limits messageLimits() {
  net::amf::Limits l;
  l.maxDepth = 32;
  l.maxItems = 16 * 1024;
  // No string can be longer than the payload that holds it.
  l.maxStringBytes = kMaxMessageBytes;
  return l;
}

}  // namespace

core::Result<Bytes> encodeFrame(const ChannelMessage& message) {
  if (message.method.empty()) return core::makeError("method", "a message needs a method name");
  net::amf::Amf3Writer w;
  w.write(core::Value(message.method));
  w.write(core::Value::array(message.args));
  Bytes payload = w.take();
  // The size is known only after encoding. Passing this test also means the length fits the 32-bit
  // header.
  if (payload.size() > kMaxMessageBytes) {
    return core::makeError("too-large", "a message of " + std::to_string(payload.size()) + " bytes is over the limit of " +
                                            std::to_string(kMaxMessageBytes));
  }
  Bytes frame;
  frame.reserve(kFrameHeaderBytes + payload.size());
  const auto n = static_cast<std::uint32_t>(payload.size());
  // Highest byte first: 300 bytes give 00 00 01 2C.
  frame.push_back(static_cast<std::uint8_t>(n >> 24));
  frame.push_back(static_cast<std::uint8_t>(n >> 16));
  frame.push_back(static_cast<std::uint8_t>(n >> 8));
  frame.push_back(static_cast<std::uint8_t>(n));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

core::Result<ChannelMessage> decodePayload(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxMessageBytes) return core::makeError("too-large", "message over the limit");
  // One reader takes both values, so references from the arguments back to the first value
  // resolve.
  net::amf::Amf3Reader r(data, size, messageLimits());
  auto method = r.read();
  if (!method) return method.error();
  if (!method->isText() || method->text().empty()) return core::makeError("format", "no method name", r.offset());
  auto args = r.read();
  if (!args) return args.error();
  if (!args->isArray()) return core::makeError("format", "the arguments are not a list", r.offset());
  if (!r.atEnd()) return core::makeError("format", "bytes after the message", r.offset());
  ChannelMessage m;
  m.method = method->text();
  m.args = args->items();
  return m;
}

std::size_t FrameReader::feed(const std::uint8_t* data, std::size_t size) {
  std::size_t used = 0;
  if (state_ != State::NeedMore) return 0;
  while (headerHave_ < kFrameHeaderBytes && used < size) header_[headerHave_++] = data[used++];
  if (headerHave_ < kFrameHeaderBytes) return used;
  // True only until the header has been parsed: a length of 0 is refused, so declared_ is nonzero
  // on later calls.
  if (declared_ == 0 && payload_.empty()) {
    declared_ = (std::size_t{header_[0]} << 24) | (std::size_t{header_[1]} << 16) | (std::size_t{header_[2]} << 8) |
                std::size_t{header_[3]};
    if (declared_ > kMaxMessageBytes || declared_ == 0) {
      state_ = State::Refused;
      return used;
    }
    payload_.reserve(declared_);
  }
  // Never takes more than the frame needs: with 10 declared and 6 collected, a piece of 8 gives 4
  // and the rest stays with the caller.
  const std::size_t take = std::min(size - used, declared_ - payload_.size());
  payload_.insert(payload_.end(), data + used, data + used + take);
  used += take;
  if (payload_.size() == declared_) state_ = State::Done;
  return used;
}

}  // namespace platform::ipc
