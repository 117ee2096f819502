#include "platform/net/rtmp/Chunks.h"

#include <algorithm>
#include <string>

namespace platform::net::rtmp {

namespace {

std::uint32_t be24(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]; }
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
void put24(Bytes& o, std::uint32_t v) {
  o.push_back(std::uint8_t(v >> 16));
  o.push_back(std::uint8_t(v >> 8));
  o.push_back(std::uint8_t(v));
}
void put32(Bytes& o, std::uint32_t v) {
  o.push_back(std::uint8_t(v >> 24));
  o.push_back(std::uint8_t(v >> 16));
  o.push_back(std::uint8_t(v >> 8));
  o.push_back(std::uint8_t(v));
}
void putLe32(Bytes& o, std::uint32_t v) {
  o.push_back(std::uint8_t(v));
  o.push_back(std::uint8_t(v >> 8));
  o.push_back(std::uint8_t(v >> 16));
  o.push_back(std::uint8_t(v >> 24));
}

// A 24-bit timestamp field with this value means that the real 32-bit value follows the header, so
// 0xFFFFFF itself has to be sent in the extended form.
constexpr std::uint32_t kTimestampEscape = 0xFFFFFF;
// Message header bytes by fmt, after the basic header: 11 holds timestamp, length, type and stream
// id, 7 drops the stream id, 3 keeps just the timestamp delta, 0 has nothing.
constexpr std::size_t kHeaderSize[4] = {11, 7, 3, 0};

// Ids from 64 up are stored less 64, with 0 or 1 in the low six bits as the marker for one or two
// extra bytes. Id 300 becomes marker 0 and byte 236; id 1000 becomes marker 1 and 936 with the low
// byte first, 0xA8 0x03.
void putBasicHeader(Bytes& o, unsigned fmt, std::uint32_t cs) {
  if (cs < 64) {
    o.push_back(std::uint8_t((fmt << 6) | cs));
  } else if (cs < 64 + 256) {
    o.push_back(std::uint8_t(fmt << 6));
    o.push_back(std::uint8_t(cs - 64));
  } else {
    o.push_back(std::uint8_t((fmt << 6) | 1));
    o.push_back(std::uint8_t((cs - 64) & 0xff));
    o.push_back(std::uint8_t((cs - 64) >> 8));
  }
}

Message control(std::uint8_t type, Bytes payload) {
  Message m;
  m.chunkStream = csid::Control;
  m.type = type;
  m.payload = std::move(payload);
  return m;
}

}  // namespace

ChunkReader::ChunkReader(ChunkLimits limits) : limits_(limits) {}

// The offset counts from the first byte fed and points at the start of the refused chunk, as pos_
// has not moved yet; for a refused control message it points just past its last chunk.
core::Error ChunkReader::fail(std::string message) {
  failed_ = true;
  return core::makeError("rtmp", std::move(message), static_cast<std::size_t>(bytesRead_ - bufferedBytes()));
}

core::Result<void> ChunkReader::feed(const std::uint8_t* data, std::size_t size, std::vector<Message>& out) {
  if (failed_) return core::makeError("rtmp", "chunk stream already failed");
  bytesRead_ += size;
  buf_.insert(buf_.end(), data, data + size);
  core::Result<void> result;
  for (;;) {
    auto r = readChunk(out);
    if (!r) {
      result = r.error();
      break;
    }
    if (r.value() == 0) break;
  }
  // Keep the unread tail only; it is less than one chunk.
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  } else if (pos_ > 0) {
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ = 0;
  }
  if (failed_) {
    buf_.clear();
    buf_.shrink_to_fit();
    streams_.clear();
  }
  return result;
}

// The steps of readChunk, kept inline in it: they run once per chunk.
inline bool ChunkReader::readBasicHeader(const std::uint8_t* p, std::size_t avail, ChunkHeader& h) {
  if (avail < 1) return false;
  h.form = p[0] >> 6;
  h.chunkStream = p[0] & 0x3f;
  h.basicBytes = 1;
  if (h.chunkStream == 0) {
    if (avail < 2) return false;
    h.chunkStream = 64 + p[1];
    h.basicBytes = 2;
  } else if (h.chunkStream == 1) {
    if (avail < 3) return false;
    h.chunkStream = 64 + p[1] + (std::uint32_t(p[2]) << 8);
    h.basicBytes = 3;
  }
  return true;
}

inline ChunkReader::HeaderRead ChunkReader::readHeader(const std::uint8_t* p, std::size_t avail, ChunkHeader& h) {
  if (!readBasicHeader(p, avail, h)) return HeaderRead::More;
  const std::size_t fieldBytes = kHeaderSize[h.form];
  if (avail < h.basicBytes + fieldBytes) return HeaderRead::More;

  auto it = streams_.find(h.chunkStream);
  h.stream = it == streams_.end() ? nullptr : &it->second;
  if (h.form != 0 && (!h.stream || !h.stream->known)) return HeaderRead::UnknownStream;
  const std::uint8_t* fields = p + h.basicBytes;
  if (h.form == 3) {
    // No timestamp field: the extended one comes whenever the stream's last header had it.
    h.extended = h.stream->extended;
  } else {
    if (h.stream && h.stream->inProgress) return HeaderRead::InsideMessage;
    h.field = be24(fields);
    h.extended = h.field == kTimestampEscape;
  }
  h.size = h.basicBytes + fieldBytes + (h.extended ? 4 : 0);
  if (avail < h.size) return HeaderRead::More;
  if (h.extended) h.field = be32(fields + fieldBytes);
  return HeaderRead::Ready;
}

inline ChunkReader::MessageHeader ChunkReader::messageHeader(const ChunkHeader& h, const std::uint8_t* fields) {
  MessageHeader m;
  if (const StreamState* st = h.stream) m = {st->timestamp, st->delta, st->length, st->type, st->streamId};
  switch (h.form) {
    case 0:
      m.timestamp = h.field;
      m.delta = h.field;
      m.length = be24(fields + 3);
      m.type = fields[6];
      m.streamId = le32(fields + 7);
      break;
    case 1:
      m.delta = h.field;
      m.timestamp += m.delta;
      m.length = be24(fields + 3);
      m.type = fields[6];
      break;
    case 2:
      m.delta = h.field;
      m.timestamp += m.delta;
      break;
    default:
      // A form-3 chunk that starts a message repeats the last one's delta.
      m.timestamp += m.delta;
      break;
  }
  return m;
}

inline void ChunkReader::startMessage(StreamState& s, const MessageHeader& m) {
  s.timestamp = m.timestamp;
  s.delta = m.delta;
  s.length = m.length;
  s.type = m.type;
  s.streamId = m.streamId;
  s.payload.clear();
  s.payload.reserve(std::min<std::size_t>(m.length, 64 * 1024));
}

inline core::Result<int> ChunkReader::completeMessage(std::uint32_t chunkStream, StreamState& s,
                                                      std::vector<Message>& out) {
  s.inProgress = false;
  Message m;
  m.chunkStream = chunkStream;
  m.timestamp = s.timestamp;
  m.type = s.type;
  m.streamId = s.streamId;
  m.payload = std::move(s.payload);
  s.payload = Bytes();
  if (m.type == msgtype::SetChunkSize || m.type == msgtype::Abort) {
    auto applied = applyControl(m);
    if (!applied) return applied.error();
  }
  out.push_back(std::move(m));
  return 1;
}

core::Result<int> ChunkReader::readChunk(std::vector<Message>& out) {
  const std::size_t avail = buf_.size() - pos_;
  const std::uint8_t* p = buf_.data() + pos_;
  ChunkHeader h;
  switch (readHeader(p, avail, h)) {
    case HeaderRead::More: return 0;
    case HeaderRead::UnknownStream:
      return fail("chunk header form " + std::to_string(h.form) + " on unknown chunk stream " +
                  std::to_string(h.chunkStream));
    case HeaderRead::InsideMessage:
      return fail("new message header before the message on chunk stream " + std::to_string(h.chunkStream) +
                  " ended");
    case HeaderRead::Ready: break;
  }

  StreamState* st = h.stream;
  // A chunk inside a message only adds to its payload; any other starts a message.
  const bool continuation = h.form == 3 && st->inProgress;
  MessageHeader m;
  if (continuation) m.length = st->length;
  else m = messageHeader(h, p + h.basicBytes);
  if (m.length > limits_.maxMessageBytes) {
    return fail("message of " + std::to_string(m.length) + " bytes is past the cap of " +
                std::to_string(limits_.maxMessageBytes));
  }
  const std::size_t have = continuation ? st->payload.size() : 0;
  const std::size_t piece = std::min<std::size_t>(chunkSize_, m.length - have);
  const bool completes = have + piece == m.length;
  if (!completes && pending_ + piece > limits_.maxMessageBytes) {
    return fail("unfinished messages hold more than " + std::to_string(limits_.maxMessageBytes) + " bytes");
  }
  if (avail < h.size + piece) return 0;

  StreamState& s = st ? *st : streams_[h.chunkStream];
  s.known = true;
  s.extended = h.extended;
  if (!continuation) startMessage(s, m);
  const std::uint8_t* body = p + h.size;
  s.payload.insert(s.payload.end(), body, body + piece);
  pos_ += h.size + piece;
  if (!completes) {
    s.inProgress = true;
    pending_ += piece;
    return 1;
  }
  pending_ -= have;
  return completeMessage(h.chunkStream, s, out);
}

core::Result<void> ChunkReader::applyControl(const Message& m) {
  auto v = readUint32Payload(m);
  if (!v) return fail(v.error().message);
  if (m.type == msgtype::SetChunkSize) {
    const std::uint32_t size = v.value() & 0x7fffffffu;
    if (size == 0 || size > limits_.maxChunkSize) return fail("absurd chunk size " + std::to_string(size));
    chunkSize_ = size;
  } else {
    auto it = streams_.find(v.value());
    // An abort for an unknown or idle stream does nothing. An aborted stream keeps its header
    // fields, so later short headers still build on them.
    if (it != streams_.end() && it->second.inProgress) {
      pending_ -= it->second.payload.size();
      it->second.payload = Bytes();
      it->second.inProgress = false;
    }
  }
  return {};
}

// Zero would divide by zero in write() and keep its loop from advancing.
void ChunkWriter::setChunkSize(std::uint32_t size) { chunkSize_ = std::max<std::uint32_t>(1, size); }

void ChunkWriter::write(const Message& m, Bytes& out) {
  const std::uint32_t length = static_cast<std::uint32_t>(m.payload.size());
  auto it = last_.find(m.chunkStream);
  unsigned fmt = 0;
  std::uint32_t field = m.timestamp;
  // The delta is unsigned, so a timestamp that goes back needs a full header, as does a changed
  // message stream id. Going from 1000 to 1040 writes 40, with fmt 2 if length and type are
  // unchanged as well.
  if (it != last_.end() && it->second.streamId == m.streamId && m.timestamp >= it->second.timestamp) {
    field = m.timestamp - it->second.timestamp;
    fmt = (it->second.length == length && it->second.type == m.type) ? 2 : 1;
  }
  const bool extended = field >= kTimestampEscape;
  out.reserve(out.size() + length + 18 + (length / chunkSize_) * (3 + (extended ? 4 : 0)));
  putBasicHeader(out, fmt, m.chunkStream);
  put24(out, extended ? kTimestampEscape : field);
  if (fmt <= 1) {
    put24(out, length);
    out.push_back(m.type);
  }
  if (fmt == 0) putLe32(out, m.streamId);
  if (extended) put32(out, field);
  std::size_t done = 0;
  for (;;) {
    const std::size_t piece = std::min<std::size_t>(chunkSize_, length - done);
    out.insert(out.end(), m.payload.begin() + static_cast<std::ptrdiff_t>(done),
               m.payload.begin() + static_cast<std::ptrdiff_t>(done + piece));
    done += piece;
    if (done >= length) break;
    putBasicHeader(out, 3, m.chunkStream);
    // readChunk() expects the extended field on continuation chunks too, whenever the first header
    // had it.
    if (extended) put32(out, field);
  }
  last_[m.chunkStream] = Last{m.timestamp, length, m.type, m.streamId};
}

Message setChunkSizeMessage(std::uint32_t size) {
  Bytes p;
  put32(p, size & 0x7fffffffu);
  return control(msgtype::SetChunkSize, std::move(p));
}

Message abortMessage(std::uint32_t chunkStream) {
  Bytes p;
  put32(p, chunkStream);
  return control(msgtype::Abort, std::move(p));
}

Message acknowledgementMessage(std::uint32_t sequence) {
  Bytes p;
  put32(p, sequence);
  return control(msgtype::Acknowledgement, std::move(p));
}

Message windowAckSizeMessage(std::uint32_t size) {
  Bytes p;
  put32(p, size);
  return control(msgtype::WindowAckSize, std::move(p));
}

Message setPeerBandwidthMessage(std::uint32_t size, std::uint8_t limitType) {
  Bytes p;
  put32(p, size);
  p.push_back(limitType);
  return control(msgtype::SetPeerBandwidth, std::move(p));
}

Message userControlMessage(const UserControlEvent& e) {
  Bytes p;
  p.push_back(std::uint8_t(e.type >> 8));
  p.push_back(std::uint8_t(e.type));
  put32(p, e.value);
  // Makes the payload 10 bytes instead of 6; parseUserControl() requires the extra four for this
  // type.
  if (e.type == usercontrol::SetBufferLength) put32(p, e.extra);
  return control(msgtype::UserControl, std::move(p));
}

core::Result<std::uint32_t> readUint32Payload(const Message& m) {
  if (m.payload.size() < 4) {
    return core::makeError("rtmp", "control message of type " + std::to_string(m.type) + " is too short");
  }
  return be32(m.payload.data());
}

core::Result<UserControlEvent> parseUserControl(const Message& m) {
  if (m.payload.size() < 6) return core::makeError("rtmp", "user control message is too short");
  UserControlEvent e;
  e.type = static_cast<std::uint16_t>((m.payload[0] << 8) | m.payload[1]);
  e.value = be32(m.payload.data() + 2);
  if (e.type == usercontrol::SetBufferLength) {
    if (m.payload.size() < 10) return core::makeError("rtmp", "set-buffer-length event is too short");
    e.extra = be32(m.payload.data() + 6);
  }
  return e;
}

}  // namespace platform::net::rtmp
