/*
 * Converts message envelopes to and from bytes, with the integers of the framing in big-endian
 * order. Decoding walks a Cursor through the buffer: the first failed read stores an error with
 * its offset and ends the decode, so the caller gets a whole envelope or an error. Encoding
 * appends the same fields in the same order to one growing buffer, and the envelope's version
 * decides how each value is written.
 */
#include "platform/net/remoting/Envelope.h"

#include <algorithm>

namespace platform::net::remoting {

using core::makeError;
using core::Result;
using core::Value;

namespace {

constexpr std::uint32_t UNKNOWN_LENGTH = 0xFFFFFFFFu;
constexpr std::size_t MAX_U16 = 0xFFFF;

void putU16(amf::Bytes& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void putU32(amf::Bytes& out, std::size_t v) {
  // Most significant byte first: 258 becomes 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putText(amf::Bytes& out, const std::string& s) {
  const std::size_t n = std::min(s.size(), MAX_U16);  // a longer name cannot be framed; it is cut
  putU16(out, n);
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

amf::Bytes encodeValue(const Value& v, std::uint16_t version) {
  amf::Amf0Writer w;
  if (version < 3) {
    w.write(v);
    return w.take();
  }
  // Only an array whose entries() is empty takes this form; one that has some goes through
  // writeAmf3 whole. Each item gets a new writer, so no writer state carries over from one item to
  // the next.
  if (v.isArray() && v.entries().empty()) {
    // Gateways read the argument list as an AMF0 strict array whose items switch to AMF3.
    amf::Bytes out;
    out.push_back(0x0A);
    putU32(out, v.size());
    for (const Value& item : v.items()) {
      amf::Amf0Writer iw;
      iw.writeAmf3(item);
      const amf::Bytes& b = iw.bytes();
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }
  w.writeAmf3(v);
  return w.take();
}

void putValue(amf::Bytes& out, const Value& v, std::uint16_t version) {
  // Encoded apart first, because the length has to precede the bytes.
  amf::Bytes b = encodeValue(v, version);
  putU32(out, b.size());
  out.insert(out.end(), b.begin(), b.end());
}

// Reads forward through a buffer it does not own, which must outlive it. remaining() relies on
// pos_ never passing size_, so each read checks before it advances. The reads return false on
// failure and leave the reason in error().
class Cursor {
 public:
  Cursor(const amf::Bytes& b, amf::Limits limits) : data_(b.data()), size_(b.size()), limits_(limits) {}

  const core::Error& error() const { return error_; }
  std::size_t remaining() const { return size_ - pos_; }

  bool u8(std::uint8_t& out, const char* what) {
    if (!need(1, what)) return false;
    out = data_[pos_++];
    return true;
  }
  bool u16(std::uint16_t& out, const char* what) {
    if (!need(2, what)) return false;
    out = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return true;
  }
  bool u32(std::uint32_t& out, const char* what) {
    if (!need(4, what)) return false;
    // Widened before the shift, as a byte of 0x80 or more shifted by 24 would not fit in a 32-bit
    // int.
    out = (std::uint32_t{data_[pos_]} << 24) | (std::uint32_t{data_[pos_ + 1]} << 16) |
          (std::uint32_t{data_[pos_ + 2]} << 8) | std::uint32_t{data_[pos_ + 3]};
    pos_ += 4;
    return true;
  }
  bool text(std::string& out, const char* what) {
    std::uint16_t n = 0;
    if (!u16(n, what) || !need(n, what)) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return true;
  }
  // A length-prefixed value. Each value has reference tables of its own.
  bool value(Value& out, const char* what) {
    const std::size_t lengthAt = pos_;
    std::uint32_t length = 0;
    if (!u32(length, what)) return false;
    std::size_t span = remaining();
    if (length != UNKNOWN_LENGTH) {
      // Reported at the length field itself, although pos_ is already past it.
      if (length > span) return fail(std::string(what) + " length " + std::to_string(length) + " runs past the end", lengthAt);
      span = length;
    }
    amf::Amf0Reader reader(data_ + pos_, span, limits_);
    auto v = reader.read();
    if (!v.ok()) {
      const core::Error& e = v.error();
      // The reader counts from the start of the value: its offset 5 in a value that starts at 20
      // is reported as 25.
      return fail(std::string(what) + ": " + e.message, pos_ + e.offset);
    }
    out = std::move(v.value());
    // A stated length is skipped whole even if the value decodes in fewer bytes: with length 10
    // and 7 bytes read, the next field starts after 10. Without one, the reader's own offset marks
    // the end.
    pos_ += length != UNKNOWN_LENGTH ? span : reader.offset();
    return true;
  }
  bool fail(std::string message, std::size_t at) {
    error_ = makeError("amf", std::move(message), at);
    return false;
  }

 private:
  bool need(std::size_t n, const char* what) {
    if (remaining() >= n) return true;
    return fail(std::string(what) + " cut short", pos_);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  amf::Limits limits_;
  core::Error error_;
};

}  // namespace

Result<Envelope> decodeEnvelope(const amf::Bytes& bytes) { return decodeEnvelope(bytes, amf::Limits{}); }

Result<Envelope> decodeEnvelope(const amf::Bytes& bytes, amf::Limits limits) {
  Cursor c(bytes, limits);
  Envelope e;
  std::uint16_t count = 0;
  if (!c.u16(e.version, "version") || !c.u16(count, "header count")) return c.error();
  // Every header takes at least 8 bytes and every body 10: never reserve for more than remain.
  e.headers.reserve(std::min<std::size_t>(count, c.remaining() / 8));
  for (std::uint16_t i = 0; i < count; ++i) {
    Header h;
    std::uint8_t must = 0;
    if (!c.text(h.name, "header name") || !c.u8(must, "header flag") || !c.value(h.value, "header value"))
      return c.error();
    h.mustUnderstand = must != 0;
    e.headers.push_back(std::move(h));
  }
  if (!c.u16(count, "body count")) return c.error();
  e.bodies.reserve(std::min<std::size_t>(count, c.remaining() / 10));
  for (std::uint16_t i = 0; i < count; ++i) {
    Body b;
    if (!c.text(b.targetUri, "target URI") || !c.text(b.responseUri, "response URI") || !c.value(b.value, "body value"))
      return c.error();
    e.bodies.push_back(std::move(b));
  }
  // Bytes after the last body are ignored.
  return e;
}

amf::Bytes encodeEnvelope(const Envelope& e) {
  amf::Bytes out;
  putU16(out, e.version);
  // The count field is a u16, so headers past 65535 are left out; the loop uses the same number to
  // keep count and contents in step. Bodies are treated alike.
  const std::size_t headers = std::min(e.headers.size(), MAX_U16);
  putU16(out, headers);
  for (std::size_t i = 0; i < headers; ++i) {
    const Header& h = e.headers[i];
    putText(out, h.name);
    out.push_back(h.mustUnderstand ? 1 : 0);
    putValue(out, h.value, e.version);
  }
  const std::size_t bodies = std::min(e.bodies.size(), MAX_U16);
  putU16(out, bodies);
  for (std::size_t i = 0; i < bodies; ++i) {
    const Body& b = e.bodies[i];
    putText(out, b.targetUri);
    putText(out, b.responseUri);
    putValue(out, b.value, e.version);
  }
  return out;
}

}  // namespace platform::net::remoting
