// Gateway answers come from the network: decoding must never crash or read out of bounds, and
// whatever decodes must encode into a message that decodes again with the same shape.
#include <cstddef>
#include <cstdint>

#include "platform/net/remoting/Envelope.h"

using namespace platform::net;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  amf::Limits limits;
  limits.maxItems = 1 << 14;  // small caps keep each run fast; the bounds logic is the same
  limits.maxStringBytes = 1 << 20;
  auto e = remoting::decodeEnvelope(amf::Bytes(data, data + size), limits);
  if (!e.ok()) return 0;
  auto again = remoting::decodeEnvelope(remoting::encodeEnvelope(*e));
  if (!again.ok() || again->version != e->version || again->headers.size() != e->headers.size() ||
      again->bodies.size() != e->bodies.size())
    __builtin_trap();
  for (std::size_t i = 0; i < e->bodies.size(); ++i)
    if (again->bodies[i].targetUri != e->bodies[i].targetUri) __builtin_trap();
  return 0;
}
