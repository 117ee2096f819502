#pragma once
// RTMP messages and their chunk framing, byte in / byte out.
//
// The reader is fed whatever the socket gave and yields whole messages. It is bounded, since
// every byte comes from a peer: a chunk size of 0 or past the cap, a message longer than the
// cap, more bytes in unfinished messages than the cap, and a continuation (header form 1 to 3)
// on a chunk stream that never had a full header are errors; after an error it reads nothing
// more. Set-chunk-size and abort take effect inside the reader, before the bytes after them.
//
// The writer chunks messages at its own chunk size and compresses headers per chunk stream.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Result.h"

namespace platform::net::rtmp {

using Bytes = std::vector<std::uint8_t>;

namespace msgtype {
constexpr std::uint8_t SetChunkSize = 1;
constexpr std::uint8_t Abort = 2;
constexpr std::uint8_t Acknowledgement = 3;
constexpr std::uint8_t UserControl = 4;
constexpr std::uint8_t WindowAckSize = 5;
constexpr std::uint8_t SetPeerBandwidth = 6;
constexpr std::uint8_t Audio = 8;
constexpr std::uint8_t Video = 9;
constexpr std::uint8_t DataAmf3 = 15;
constexpr std::uint8_t CommandAmf3 = 17;
constexpr std::uint8_t DataAmf0 = 18;
constexpr std::uint8_t CommandAmf0 = 20;
}  // namespace msgtype

// The chunk streams we send on.
namespace csid {
constexpr std::uint32_t Control = 2;
constexpr std::uint32_t Command = 3;
constexpr std::uint32_t Audio = 4;
constexpr std::uint32_t Data = 5;
constexpr std::uint32_t Video = 6;
constexpr std::uint32_t StreamCommand = 8;
}  // namespace csid

constexpr std::uint32_t kDefaultChunkSize = 128;
constexpr std::uint32_t kMaxChunkStreamId = 65599;

struct Message {
  std::uint32_t chunkStream = csid::Command;
  std::uint32_t timestamp = 0;
  std::uint8_t type = 0;
  std::uint32_t streamId = 0;
  Bytes payload;
};

struct ChunkLimits {
  std::size_t maxMessageBytes = 16u << 20;  // per message, and in unfinished messages together
  std::uint32_t maxChunkSize = 16u << 20;
};

class ChunkReader {
 public:
  explicit ChunkReader(ChunkLimits limits = {});

  // Appends every message completed by these bytes to `out`, in order. On an error the
  // messages completed before it are still in `out`; the reader is then failed for good.
  core::Result<void> feed(const std::uint8_t* data, std::size_t size, std::vector<Message>& out);

  std::uint32_t chunkSize() const { return chunkSize_; }
  std::uint64_t bytesRead() const { return bytesRead_; }
  bool failed() const { return failed_; }
  std::size_t bufferedBytes() const { return buf_.size() - pos_; }

 private:
  struct StreamState {
    bool known = false;
    std::uint32_t timestamp = 0;  // of the message in progress or the last one
    std::uint32_t delta = 0;
    std::uint32_t length = 0;
    std::uint8_t type = 0;
    std::uint32_t streamId = 0;
    bool extended = false;        // the last header carried an extended timestamp
    bool inProgress = false;
    Bytes payload;
  };
  // A chunk's header as the wire gives it.
  struct ChunkHeader {
    unsigned form = 0;             // 0 to 3: how much of the message header the chunk repeats
    std::uint32_t chunkStream = 0;
    std::size_t basicBytes = 0;    // 1 to 3
    std::size_t size = 0;          // basic and message header with the extended timestamp
    std::uint32_t field = 0;       // the timestamp (form 0) or its delta, extended when escaped
    bool extended = false;
    StreamState* stream = nullptr;  // what the chunk stream had, if it was seen before
  };
  // The header of the message a chunk belongs to, not yet committed to its stream.
  struct MessageHeader {
    std::uint32_t timestamp = 0;
    std::uint32_t delta = 0;
    std::uint32_t length = 0;
    std::uint8_t type = 0;
    std::uint32_t streamId = 0;
  };
  // One chunk from buf_ at pos_: 1 when read, 0 when more bytes are needed.
  core::Result<int> readChunk(std::vector<Message>& out);
  // The steps of a chunk. The basic header is false while more bytes are needed; the whole
  // header says what stops it, the peer's faults included.
  enum class HeaderRead { More, Ready, UnknownStream, InsideMessage };
  static bool readBasicHeader(const std::uint8_t* p, std::size_t avail, ChunkHeader& h);
  HeaderRead readHeader(const std::uint8_t* p, std::size_t avail, ChunkHeader& h);
  static MessageHeader messageHeader(const ChunkHeader& h, const std::uint8_t* fields);
  static void startMessage(StreamState& s, const MessageHeader& m);
  core::Result<int> completeMessage(std::uint32_t chunkStream, StreamState& s, std::vector<Message>& out);
  core::Result<void> applyControl(const Message& m);
  core::Error fail(std::string message);

  ChunkLimits limits_;
  std::uint32_t chunkSize_ = kDefaultChunkSize;
  std::map<std::uint32_t, StreamState> streams_;
  std::size_t pending_ = 0;  // bytes held in unfinished messages
  Bytes buf_;
  std::size_t pos_ = 0;
  std::uint64_t bytesRead_ = 0;
  bool failed_ = false;
};

class ChunkWriter {
 public:
  // Applies to the messages written after the call; send the set-chunk-size message first.
  void setChunkSize(std::uint32_t size);
  std::uint32_t chunkSize() const { return chunkSize_; }

  void write(const Message& m, Bytes& out);

 private:
  struct Last {
    std::uint32_t timestamp = 0;
    std::uint32_t length = 0;
    std::uint8_t type = 0;
    std::uint32_t streamId = 0;
  };
  std::uint32_t chunkSize_ = kDefaultChunkSize;
  std::map<std::uint32_t, Last> last_;
};

// Protocol control messages.
namespace usercontrol {
constexpr std::uint16_t StreamBegin = 0;
constexpr std::uint16_t StreamEOF = 1;
constexpr std::uint16_t StreamDry = 2;
constexpr std::uint16_t SetBufferLength = 3;
constexpr std::uint16_t StreamIsRecorded = 4;
constexpr std::uint16_t PingRequest = 6;
constexpr std::uint16_t PingResponse = 7;
}  // namespace usercontrol

struct UserControlEvent {
  std::uint16_t type = 0;
  std::uint32_t value = 0;  // the stream id, or the ping time
  std::uint32_t extra = 0;  // the buffer length in ms of SetBufferLength
};

Message setChunkSizeMessage(std::uint32_t size);
Message abortMessage(std::uint32_t chunkStream);
Message acknowledgementMessage(std::uint32_t sequence);
Message windowAckSizeMessage(std::uint32_t size);
Message setPeerBandwidthMessage(std::uint32_t size, std::uint8_t limitType);
Message userControlMessage(const UserControlEvent& e);

core::Result<std::uint32_t> readUint32Payload(const Message& m);
core::Result<UserControlEvent> parseUserControl(const Message& m);

}  // namespace platform::net::rtmp
