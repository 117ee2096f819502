// One endpoint, client or server, on arbitrary peer bytes: the handshake, the protocol control
// messages (chunk size, acknowledgements, windows, pings) and the chunks together. Any input must
// end in messages, answers or an error, never in a crash, a read past the end or a hang.
//
// The first byte picks the role, whether a well-formed handshake comes first (so the bytes after
// it reach the chunk and control layers), and how the bytes arrive (one piece or small ones).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/rtmp/Endpoint.h"

using namespace platform::net::rtmp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;
  const bool server = mode & 1;
  const bool handshake = mode & 2;
  const std::size_t piece = (mode >> 2) == 0 ? (size ? size : 1) : (mode >> 2);

  EndpointSettings settings;
  settings.limits.maxMessageBytes = 1u << 16;
  Endpoint endpoint(server ? Endpoint::Role::Server : Endpoint::Role::Client, settings);
  std::size_t messages = 0;
  endpoint.onMessage = [&](Message&&) { ++messages; };
  endpoint.onControl = [&](const Message&) { ++messages; };
  endpoint.onUserControl = [&](const UserControlEvent&) { ++messages; };
  endpoint.start();

  if (handshake) {
    // The other side's half of a good handshake: version 3, its own block, then the echo.
    Bytes peer(1 + kHandshakeSize, 0x5a);
    peer[0] = 3;
    if (server) {
      if (!endpoint.receive(peer.data(), peer.size())) return 0;
      const Bytes& out = endpoint.output();
      if (out.size() < 1 + kHandshakeSize) return 0;
      Bytes echo(out.begin() + 1, out.begin() + 1 + kHandshakeSize);  // S1 back as C2
      endpoint.output().clear();
      if (!endpoint.receive(echo.data(), echo.size())) return 0;
    } else {
      const Bytes c0c1 = endpoint.output();
      endpoint.output().clear();
      if (c0c1.size() < 1 + kHandshakeSize) return 0;
      peer.insert(peer.end(), c0c1.begin() + 1, c0c1.begin() + 1 + kHandshakeSize);  // S2: C1 back
      if (!endpoint.receive(peer.data(), peer.size())) return 0;
    }
  }

  for (std::size_t pos = 0; pos < size;) {
    const std::size_t n = piece < size - pos ? piece : size - pos;
    auto fed = endpoint.receive(data + pos, n);
    pos += n;
    endpoint.output().clear();
    if (!fed) break;
  }
  // Once handshaken, sending must still work whatever the peer did.
  if (endpoint.handshakeDone() && !endpoint.failed()) {
    Message m;
    m.type = 20;
    m.payload = {2, 0, 4, 'p', 'i', 'n', 'g'};
    endpoint.send(m);
  }
  (void)messages;
  return 0;
}
