#pragma once
// The remoting gateway: an envelope in, each body a "Member.*" call with its arguments, and an
// envelope out with one answer per body ("/N/onResult", or "/N/onStatus" for a fault), in the
// request's own envelope version.

#include "platform/core/Result.h"
#include "platform/net/amf/Amf.h"
#include "tools/house/members/MemberService.h"

namespace house {

platform::core::Result<platform::net::amf::Bytes> answerGateway(MemberService& members, GatewayKind gateway,
                                                                const platform::net::amf::Bytes& request);

}  // namespace house
