#pragma once
// The gateway's message envelope: version u16, headers (name, must-understand flag, u32 length,
// value) and bodies (target URI, response URI, u32 length, value), each value in AMF0, where a
// version-3 message may switch a value to AMF3 with the 0x11 marker.
// Decoding is bounded: every count and length is checked against the bytes that remain, and an
// error carries the offset where the message went wrong. A length of 0xFFFFFFFF means "unknown":
// the value then runs as far as it decodes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/net/amf/Amf.h"

namespace platform::net::remoting {

inline constexpr const char* ON_RESULT = "/onResult";  // answer target suffix: "/1/onResult"
inline constexpr const char* ON_STATUS = "/onStatus";  // fault target suffix: "/1/onStatus"

struct Header {
  std::string name;
  bool mustUnderstand = false;
  core::Value value;
};

struct Body {
  std::string targetUri;
  std::string responseUri;
  core::Value value;  // requests: the strict array of arguments
};

struct Envelope {
  std::uint16_t version = 3;
  std::vector<Header> headers;
  std::vector<Body> bodies;
};

core::Result<Envelope> decodeEnvelope(const amf::Bytes& bytes);
core::Result<Envelope> decodeEnvelope(const amf::Bytes& bytes, amf::Limits limits);  // caps for every value
// Values are written AMF0; with version 3 they switch to AMF3 (an argument array stays an AMF0
// strict array whose items switch one by one, as gateways expect of requests).
amf::Bytes encodeEnvelope(const Envelope& e);

}  // namespace platform::net::remoting
