#pragma once
// Command and data messages in AMF0 (types 20 and 18) and AMF3 (types 17 and 15).
//
// A command is its name, a transaction id, a command object (null for most) and arguments. The
// AMF3 forms start with a zero format byte and then hold AMF0 values, any of which may switch
// to AMF3. When we write the AMF3 form, names, numbers, booleans, texts and null stay AMF0 (every
// peer reads those) and the other values switch to AMF3, so integers, objects and arrays keep
// their AMF3 shape.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/net/amf/Amf.h"
#include "platform/net/rtmp/Chunks.h"

namespace platform::net::rtmp {

struct Command {
  std::string name;
  double transactionId = 0;
  core::Value commandObject = core::Value::null();
  std::vector<core::Value> args;
};

struct DataMessage {
  std::string name;
  std::vector<core::Value> args;
};

inline bool isCommand(std::uint8_t type) { return type == msgtype::CommandAmf0 || type == msgtype::CommandAmf3; }
inline bool isData(std::uint8_t type) { return type == msgtype::DataAmf0 || type == msgtype::DataAmf3; }

core::Result<Command> decodeCommand(const Message& m, const amf::Limits& limits = {});
core::Result<DataMessage> decodeData(const Message& m, const amf::Limits& limits = {});

// objectEncoding 3 writes the AMF3 form, anything else the AMF0 form.
Message encodeCommand(const Command& c, int objectEncoding, std::uint32_t streamId = 0,
                      std::uint32_t chunkStream = csid::Command);
Message encodeData(const DataMessage& d, int objectEncoding, std::uint32_t streamId,
                   std::uint32_t chunkStream = csid::Data, std::uint32_t timestamp = 0);

}  // namespace platform::net::rtmp
