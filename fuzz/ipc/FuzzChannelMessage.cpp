// Local channel frames come from another program: the frame reader must hand over exactly the
// bytes of one frame however they are split, and a payload that decodes must encode into a
// frame that decodes to the same message. The one loss allowed is an entry under an empty key
// (a dictionary may carry one), which the wire cannot carry back.
//
// Input: one byte that picks the piece sizes, then a stream of frames; each frame goes to a
// fresh reader, as each connection carries one.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/ipc/ChannelMessage.h"

using namespace platform::ipc;

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Piece sizes from a small generator seeded by the input: 0 feeds everything at once.
class Pieces {
 public:
  explicit Pieces(std::uint8_t seed) : all_(seed == 0), max_(1 + seed % 64), state_(seed * 2654435761u | 1) {}
  std::size_t next(std::size_t left) {
    if (all_) return left;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    const std::size_t n = state_ % 8 == 0 ? 1 + state_ % 4096 : 1 + state_ % max_;
    return n < left ? n : left;
  }

 private:
  bool all_;
  std::uint32_t max_;
  std::uint32_t state_;
};

// The frame reader over the stream from `pos`; returns where the frame ended (or the stream).
std::size_t readFrame(const std::uint8_t* data, std::size_t size, std::size_t pos, Pieces& pieces, FrameReader& reader) {
  const std::size_t start = pos;
  while (pos < size && reader.state() == FrameReader::State::NeedMore) {
    const std::size_t n = pieces.next(size - pos);
    const std::size_t used = reader.feed(data + pos, n);
    check(used <= n);
    // A reader that still needs bytes has taken every byte offered.
    check(reader.state() != FrameReader::State::NeedMore || used == n);
    pos += used;
  }
  if (reader.state() == FrameReader::State::NeedMore) return pos;  // the stream ended first
  check(reader.feed(data, size) == 0);  // a finished reader takes nothing more
  if (reader.state() == FrameReader::State::Done) {
    const Bytes& p = reader.payload();
    check(p.size() == reader.declaredSize() && !p.empty() && p.size() <= kMaxMessageBytes);
    check(pos - start == kFrameHeaderBytes + p.size());
    check(std::memcmp(p.data(), data + start + kFrameHeaderBytes, p.size()) == 0);
  } else {
    check(pos - start == kFrameHeaderBytes);
    check(reader.declaredSize() == 0 || reader.declaredSize() > kMaxMessageBytes);
  }
  return pos;
}

bool sameEntries(const platform::core::Entries& sent, const platform::core::Entries& got);

// `got` is `sent` as it comes back: equal, less the entries under an empty key.
bool sameSent(const platform::core::Value& sent, const platform::core::Value& got) {
  if (sent.isArray() && got.isArray()) {
    if (sent.size() != got.size()) return false;
    for (std::size_t i = 0; i < sent.size(); ++i)
      if (!sameSent(sent.at(i), got.at(i))) return false;
    return sameEntries(sent.entries(), got.entries());
  }
  if (sent.isObject() && got.isObject())
    return sent.className() == got.className() && sameEntries(sent.entries(), got.entries());
  return sent == got;
}

bool sameEntries(const platform::core::Entries& sent, const platform::core::Entries& got) {
  auto g = got.begin();
  for (const auto& [key, value] : sent) {
    if (key.empty()) continue;
    if (g == got.end() || g->first != key || !sameSent(value, g->second)) return false;
    ++g;
  }
  return g == got.end();
}

void roundTrip(const ChannelMessage& m) {
  auto frame = encodeFrame(m);
  if (!frame) {
    // Dates and XML read by reference are written in full, so a message may outgrow the cap.
    check(frame.error().code == "too-large");
    return;
  }
  FrameReader reader;
  check(reader.feed(frame->data(), frame->size()) == frame->size() && reader.state() == FrameReader::State::Done);
  auto again = decodePayload(reader.payload().data(), reader.payload().size());
  check(again.ok() && again->method == m.method && again->args.size() == m.args.size());
  for (std::size_t i = 0; i < m.args.size(); ++i) check(sameSent(m.args[i], again->args[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Pieces pieces(data[0]);
  for (std::size_t pos = 1; pos < size;) {
    FrameReader reader;
    pos = readFrame(data, size, pos, pieces, reader);
    if (reader.state() != FrameReader::State::Done) continue;
    auto m = decodePayload(reader.payload().data(), reader.payload().size());
    if (!m) {
      const auto& code = m.error().code;
      check(code == "amf" || code == "format");
      continue;
    }
    check(!m->method.empty());
    roundTrip(*m);
  }
  return 0;
}
