#pragma once
// Helpers of the AMF tests: bytes written as hex text, whole-buffer encode and decode with
// either format, and an equality that also tells Integer from Number and compares class
// names, which Value's own == lets pass.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/core/Json.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/net/amf/Amf.h"

namespace amftest {

using platform::core::Value;
using platform::net::amf::Bytes;

// "0A 0B 01" -> bytes; blanks are ignored.
inline Bytes hex(std::string_view text) {
  Bytes out;
  int hi = -1;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (hi < 0) {
      hi = d;
    } else {
      out.push_back(static_cast<std::uint8_t>(hi * 16 + d));
      hi = -1;
    }
  }
  return out;
}

// An inline AMF3 string body: its length (one or two bytes) and its bytes.
inline Bytes text3(const std::string& s) {
  Bytes b;
  const std::size_t h = s.size() * 2 + 1;
  if (h >= 0x80) b.push_back(static_cast<std::uint8_t>(0x80 | (h >> 7)));
  b.push_back(static_cast<std::uint8_t>(h & 0x7F));
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

inline std::string toHex(const Bytes& b) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i) out += ' ';
    out += digits[b[i] >> 4];
    out += digits[b[i] & 15];
  }
  return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline bool strictlyEqual(const Value& a, const Value& b, std::string& where, const std::string& path) {
  auto differ = [&](const std::string& what) {
    where = (path.empty() ? std::string("<root>") : path) + ": " + what;
    return false;
  };
  if (a.type() != b.type()) return differ("types differ");
  switch (a.type()) {
    case Value::Type::Integer:
      return a.integer() == b.integer() || differ("integers differ");
    case Value::Type::Number:
    case Value::Type::Date:
      if (std::isnan(a.number()) && std::isnan(b.number())) return true;
      return a.number() == b.number() || differ("numbers differ");
    case Value::Type::Array:
    case Value::Type::Object: {
      if (a.className() != b.className()) return differ("class names differ");
      if (a.size() != b.size()) return differ("dense sizes differ");
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!strictlyEqual(a.at(i), b.at(i), where, path + "[" + std::to_string(i) + "]")) return false;
      const auto& ea = a.entries();
      const auto& eb = b.entries();
      if (ea.size() != eb.size()) return differ("key counts differ");
      for (std::size_t i = 0; i < ea.size(); ++i) {
        if (ea[i].first != eb[i].first) return differ("key " + std::to_string(i) + " is " + ea[i].first + " vs " + eb[i].first);
        if (!strictlyEqual(ea[i].second, eb[i].second, where, path + "." + ea[i].first)) return false;
      }
      return true;
    }
    default:
      return a == b || differ("values differ");
  }
}

inline ::testing::AssertionResult Same(const Value& expected, const Value& actual) {
  std::string where;
  if (strictlyEqual(expected, actual, where, "")) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << where << "\n  expected " << platform::core::toJson(expected)
                                       << "\n  actual   " << platform::core::toJson(actual);
}

// One value with one writer.
template <class Writer>
Bytes encodeWith(const Value& v) {
  Writer w;
  w.write(v);
  return w.take();
}

// One value that must fill the whole buffer.
template <class Reader>
platform::core::Result<Value> decodeWhole(const Bytes& b) {
  Reader r(b.data(), b.size());
  auto v = r.read();
  if (v && !r.atEnd()) return platform::core::makeError("test", "bytes left over", r.offset());
  return v;
}

// A value and its wire form.
struct Exact {
  const char* name;
  Value value;
  Bytes bytes;
};

}  // namespace amftest
