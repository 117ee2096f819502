/*
 * Converts between binary AMF0 or AMF3 and JSON text with one value per line. run() reads the
 * options and hands the streams to decode() or encode(), which stop at the first bad value. Values
 * that JSON cannot express travel as objects with a single "$" key: toJsonForm() makes them after
 * reading AMF, and fromJsonForm() turns them back before writing it. The two must change together,
 * or decoded output can no longer be encoded. The exit code is 0 for success, 1 for bad input and
 * 2 for bad usage.
 */
#include "tools/amfcat/Amfcat.h"

#include <cmath>
#include <istream>
#include <iterator>
#include <ostream>

#include "platform/core/Json.h"
#include "platform/net/amf/Amf.h"

namespace amfcat {

using platform::core::Value;
namespace amf = platform::net::amf;

namespace {

const char* kUsage = "usage: amfcat --amf0|--amf3 [--encode]\n";

std::string hexOf(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first, so the byte 0x4f becomes "4f", the order bytesOf() expects.
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An empty text is valid and gives no bytes. On failure out may already hold the bytes before the
// bad digit, so the caller must drop it.
bool bytesOf(const std::string& hex, std::vector<std::uint8_t>& out) {
  // The even length also keeps hex[i + 1] in range in the loop below.
  if (hex.size() % 2) return false;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return true;
}

// Converts the values and keeps keys and their order. It and toJsonForm() call each other, so
// nesting of any depth is covered.
platform::core::Entries mapEntries(const platform::core::Entries& entries) {
  platform::core::Entries out;
  out.reserve(entries.size());
  for (const auto& [k, v] : entries) out.emplace_back(k, toJsonForm(v));
  return out;
}

int decode(bool amf0, std::istream& in, std::ostream& out, std::ostream& err) {
  // The extra parentheses keep this from being parsed as a function declaration.
  const amf::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // One reader for the whole input: references may point at earlier values.
  amf::Amf0Reader r0(bytes.data(), bytes.size());
  amf::Amf3Reader r3(bytes.data(), bytes.size());
  for (;;) {
    // The end is tested only between values, so empty input succeeds with no output, while input
    // that stops inside a value goes on to read() and is reported.
    if (amf0 ? r0.atEnd() : r3.atEnd()) return 0;
    auto v = amf0 ? r0.read() : r3.read();
    if (!v) {
      // The values already decoded stay in the output; flushing sends them out before the error
      // message.
      out.flush();
      err << "amfcat: " << v.error().message << " at byte " << v.error().offset << "\n";
      return 1;
    }
    out << platform::core::toJson(toJsonForm(*v)) << "\n";
  }
}

// One writer serves all lines and its bytes are written only after the last one, so a bad line
// leaves the output empty, unlike decode(), which prints as it goes.
int encode(bool amf0, std::istream& in, std::ostream& out, std::ostream& err) {
  amf::Amf0Writer w0;
  amf::Amf3Writer w3;
  std::string line;
  // The count goes up in the loop header, so skipped blank lines are counted too and the number in
  // a message matches the input.
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    // The carriage return is in the set so that a blank line with a Windows ending is skipped as
    // well.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto json = platform::core::parseJson(line);
    if (!json) {
      err << "amfcat: line " << number << ": " << json.error().message << " at byte " << json.error().offset << "\n";
      return 1;
    }
    auto v = fromJsonForm(*json);
    if (!v) {
      err << "amfcat: line " << number << ": " << v.error().message << "\n";
      return 1;
    }
    if (amf0) w0.write(*v);
    else w3.write(*v);
  }
  const amf::Bytes& b = amf0 ? w0.bytes() : w3.bytes();
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return 0;
}

}  // namespace

Value toJsonForm(const Value& v) {
  switch (v.type()) {
    case Value::Type::Undefined: return Value::object({{"$undefined", Value(true)}});
    case Value::Type::Date: return Value::object({{"$date", Value(v.number())}});
    case Value::Type::Bytes: return Value::object({{"$bytes", Value(hexOf(v.byteData()))}});
    case Value::Type::Xml: return Value::object({{"$xml", Value(v.text())}});
    case Value::Type::Number:
      // JSON has no text for not-a-number or the infinities, so only finite numbers pass as they
      // are.
      if (std::isfinite(v.number())) return v;
      return Value::object({{"$number", Value(platform::core::numberToText(v.number()))}});
    // An array can carry named entries beside its dense items, so both parts are converted.
    case Value::Type::Array: {
      std::vector<Value> dense;
      dense.reserve(v.size());
      for (const auto& item : v.items()) dense.push_back(toJsonForm(item));
      return Value::array(std::move(dense), mapEntries(v.entries()));
    }
    case Value::Type::Object: return Value::object(v.className(), mapEntries(v.entries()));
    default: return v;
  }
}

platform::core::Result<Value> fromJsonForm(const Value& v) {
  if (v.isArray()) {
    std::vector<Value> dense;
    dense.reserve(v.size());
    for (const auto& item : v.items()) {
      auto back = fromJsonForm(item);
      // An error at any depth is passed straight up, so the caller gets no half-converted value.
      if (!back) return back;
      dense.push_back(std::move(*back));
    }
    return Value::array(std::move(dense));
  }
  if (!v.isObject()) return v;
  const auto& entries = v.entries();
  // Only an object with exactly one entry can be a tag: {"$date": 5} is a date, while {"$date": 5,
  // "x": 1} stays a plain object.
  if (entries.size() == 1) {
    const auto& [key, tagged] = entries.front();
    if (key == "$undefined") {
      if (!tagged.isBoolean() || !tagged.boolean()) return platform::core::makeError("json", "$undefined takes true");
      // A default Value is undefined, the counterpart of the $undefined tag.
      return Value();
    }
    if (key == "$date") {
      if (!tagged.isNumber()) return platform::core::makeError("json", "$date takes a number");
      return Value::date(tagged.number());
    }
    if (key == "$xml") {
      if (!tagged.isText()) return platform::core::makeError("json", "$xml takes a text");
      return Value::xml(tagged.text());
    }
    if (key == "$number") {
      const std::string t = tagged.isText() ? tagged.text() : "";
      // Just these three texts are accepted, so finite numbers must be written as plain JSON
      // numbers; {"$number": "5"} is an error.
      if (t != "NaN" && t != "Infinity" && t != "-Infinity")
        return platform::core::makeError("json", "$number takes \"NaN\", \"Infinity\" or \"-Infinity\"");
      return Value(platform::core::textToNumber(t));
    }
    if (key == "$bytes") {
      std::vector<std::uint8_t> bytes;
      // The type is tested first, so text() is read only from a text.
      if (!tagged.isText() || !bytesOf(tagged.text(), bytes))
        return platform::core::makeError("json", "$bytes takes an even number of hex digits");
      return Value::bytes(std::move(bytes));
    }
  }
  platform::core::Entries out;
  out.reserve(entries.size());
  for (const auto& [k, item] : entries) {
    auto back = fromJsonForm(item);
    if (!back) return back;
    out.emplace_back(k, std::move(*back));
  }
  return Value::object(v.className(), std::move(out));
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  int format = -1;
  bool encoding = false;
  for (const auto& a : args) {
    if (a == "--amf0" && format < 0) format = 0;
    else if (a == "--amf3" && format < 0) format = 3;
    else if (a == "--encode") encoding = true;
    else format = -2;
  }
  // A format is required: with --encode alone the value is still -1, so the usage text is printed
  // and the input is left unread.
  if (format < 0) {
    err << kUsage;
    return 2;
  }
  return encoding ? encode(format == 0, in, out, err) : decode(format == 0, in, out, err);
}

}  // namespace amfcat
