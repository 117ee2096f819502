/*
 * Decodes a remoting envelope, passes its bodies to the member service in order and encodes the
 * answers; an envelope that cannot be decoded returns its error before any call is made.
 */
#include "tools/house/web/Gateway.h"

#include "platform/net/remoting/Envelope.h"

namespace house {

namespace remoting = platform::net::remoting;
using platform::core::Value;

platform::core::Result<platform::net::amf::Bytes> answerGateway(MemberService& members, GatewayKind gateway,
                                                                const platform::net::amf::Bytes& request) {
  auto in = remoting::decodeEnvelope(request);
  if (!in) return in.error();
  remoting::Envelope out;
  out.version = in->version;
  for (const remoting::Body& body : in->bodies) {
    // A value that is not an array counts as a call without arguments.
    std::vector<Value> args = body.value.isArray() ? body.value.items() : std::vector<Value>{};
    MemberService::Answer a = members.call(gateway, body.targetUri, args);
    out.bodies.push_back(remoting::Body{body.responseUri + (a.fault ? remoting::ON_STATUS : remoting::ON_RESULT), "null", a.value});
  }
  return remoting::encodeEnvelope(out);
}

}  // namespace house
