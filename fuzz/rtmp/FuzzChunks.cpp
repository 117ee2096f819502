// The chunk reader and the message decoders on arbitrary peer bytes: any input must end in
// messages or an error, within the caps, never in a crash or a read past the end.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/rtmp/Chunks.h"
#include "platform/net/rtmp/Commands.h"

using namespace platform::net::rtmp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks how the bytes arrive (one piece or many small ones), the second a cap.
  const std::size_t piece = data[0] == 0 ? size : 1 + data[0] % 97;
  ChunkLimits limits;
  limits.maxMessageBytes = data[1] & 1 ? (1u << 16) : (16u << 20);
  data += 2;
  size -= 2;
  ChunkReader reader(limits);
  platform::net::amf::Limits amfLimits;
  amfLimits.maxItems = 1 << 12;
  amfLimits.maxStringBytes = 1 << 20;
  std::vector<Message> out;
  for (std::size_t pos = 0; pos < size;) {
    const std::size_t n = piece < size - pos ? piece : size - pos;
    auto fed = reader.feed(data + pos, n, out);
    pos += n;
    for (const auto& m : out) {
      if (isCommand(m.type)) {
        (void)decodeCommand(m, amfLimits);
      } else if (isData(m.type)) {
        (void)decodeData(m, amfLimits);
      } else if (m.type == msgtype::UserControl) {
        (void)parseUserControl(m);
      } else if (m.type == msgtype::WindowAckSize || m.type == msgtype::Acknowledgement) {
        (void)readUint32Payload(m);
      }
    }
    out.clear();
    if (!fed) break;
  }
  return 0;
}
