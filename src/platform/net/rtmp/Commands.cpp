/*
 * Converts between RTMP command or data messages and lists of AMF values. Decoding checks the
 * message type, reads the whole payload into a list through readValues() and then assigns meaning
 * by position; the first value has to be a text. Encoding writes the same order back, with
 * writeValue() choosing the form of the values after the fixed leading ones, and sets the message
 * type that matches objectEncoding.
 */
#include "platform/net/rtmp/Commands.h"

namespace platform::net::rtmp {

namespace {

using core::Value;

// Where the AMF0 values of a message start: after the format byte of the AMF3 forms.
std::size_t bodyStart(const Message& m) {
  // 0x00 is also the AMF0 marker for a number, but the first value has to be a text, so a leading
  // zero can't start a valid one. An AMF3 message without the format byte is read from byte 0.
  const bool amf3 = m.type == msgtype::CommandAmf3 || m.type == msgtype::DataAmf3;
  return (amf3 && !m.payload.empty() && m.payload[0] == 0x00) ? 1 : 0;
}

core::Result<std::vector<Value>> readValues(const Message& m, const amf::Limits& limits) {
  const std::size_t start = bodyStart(m);
  amf::Amf0Reader reader(m.payload.data() + start, m.payload.size() - start, limits);
  std::vector<Value> values;
  while (!reader.atEnd()) {
    // A message with exactly maxItems values passes; one more is refused before it is read.
    if (values.size() >= limits.maxItems) return core::makeError("rtmp", "too many values in one message");
    auto v = reader.read();
    if (!v) {
      core::Error e = v.error();
      // The reader starts at the first value, so the format byte is added to give an offset in the
      // payload.
      e.offset += start;
      return e;
    }
    values.push_back(std::move(v.value()));
  }
  return values;
}

bool staysAmf0(const Value& v) {
  switch (v.type()) {
    case Value::Type::Undefined:
    case Value::Type::Null:
    case Value::Type::Boolean:
    case Value::Type::Number:
    case Value::Type::Text:
      return true;
    default:
      return false;
  }
}

void writeValue(amf::Amf0Writer& w, const Value& v, bool amf3) {
  if (amf3 && !staysAmf0(v)) {
    w.writeAmf3(v);
  } else {
    w.write(v);
  }
}

}  // namespace

core::Result<Command> decodeCommand(const Message& m, const amf::Limits& limits) {
  if (!isCommand(m.type)) return core::makeError("rtmp", "not a command message");
  auto values = readValues(m, limits);
  if (!values) return values.error();
  auto& v = values.value();
  if (v.empty() || !v[0].isText()) return core::makeError("rtmp", "command without a name");
  Command c;
  c.name = v[0].text();
  // Values after the name are optional: a missing or non-numeric transaction id gives 0, and a
  // missing command object stays null. Five values give two args.
  if (v.size() > 1) c.transactionId = v[1].isNumber() ? v[1].number() : 0;
  if (v.size() > 2) c.commandObject = v[2];
  for (std::size_t i = 3; i < v.size(); ++i) c.args.push_back(std::move(v[i]));
  return c;
}

core::Result<DataMessage> decodeData(const Message& m, const amf::Limits& limits) {
  if (!isData(m.type)) return core::makeError("rtmp", "not a data message");
  auto values = readValues(m, limits);
  if (!values) return values.error();
  auto& v = values.value();
  if (v.empty() || !v[0].isText()) return core::makeError("rtmp", "data message without a name");
  DataMessage d;
  d.name = v[0].text();
  for (std::size_t i = 1; i < v.size(); ++i) d.args.push_back(std::move(v[i]));
  return d;
}

Message encodeCommand(const Command& c, int objectEncoding, std::uint32_t streamId, std::uint32_t chunkStream) {
  const bool amf3 = objectEncoding == 3;
  amf::Amf0Writer w;
  w.write(Value(c.name));
  w.write(Value(c.transactionId));
  // Written even when null, because decodeCommand() takes the arguments from the fourth value on.
  writeValue(w, c.commandObject, amf3);
  for (const auto& a : c.args) writeValue(w, a, amf3);
  Message m;
  m.chunkStream = chunkStream;
  m.streamId = streamId;
  m.type = amf3 ? msgtype::CommandAmf3 : msgtype::CommandAmf0;
  if (amf3) m.payload.push_back(0x00);
  const amf::Bytes& body = w.bytes();
  m.payload.insert(m.payload.end(), body.begin(), body.end());
  return m;
}

Message encodeData(const DataMessage& d, int objectEncoding, std::uint32_t streamId, std::uint32_t chunkStream,
                   std::uint32_t timestamp) {
  const bool amf3 = objectEncoding == 3;
  amf::Amf0Writer w;
  // Data has no transaction id or command object, so the args follow the name directly.
  w.write(Value(d.name));
  for (const auto& a : d.args) writeValue(w, a, amf3);
  Message m;
  m.chunkStream = chunkStream;
  m.streamId = streamId;
  m.timestamp = timestamp;
  m.type = amf3 ? msgtype::DataAmf3 : msgtype::DataAmf0;
  if (amf3) m.payload.push_back(0x00);
  const amf::Bytes& body = w.bytes();
  m.payload.insert(m.payload.end(), body.begin(), body.end());
  return m;
}

}  // namespace platform::net::rtmp
