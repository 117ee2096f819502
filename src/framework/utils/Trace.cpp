/*
 * Turns one value into text lines and hands each to an emit function, which Trace picks from the
 * caller's sink or the debug log. The dumper prints a scalar as a single line; for an object or
 * array it prints a header and then walks the members depth first. The containers being walked sit
 * on a stack that is pushed on entry and popped on exit, which is how a cycle is noticed.
 */
#include "framework/utils/Trace.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace framework {
namespace {

using platform::core::Value;
using Type = Value::Type;

bool isTree(const Value& v) { return v.isObject() || v.isArray(); }

std::string typeName(const Value& v) {
  switch (v.type()) {
    case Type::Undefined: return "void";
    case Type::Null: return "null";
    case Type::Boolean: return "Boolean";
    case Type::Integer: return "int";
    case Type::Number: return "Number";
    case Type::Text: return "String";
    case Type::Array: return "Array";
    case Type::Object: return v.className().empty() ? "Object" : v.className();
    case Type::Date: return "Date";
    case Type::Bytes: return "ByteArray";
    case Type::Xml: return "XML";
  }
  return "Object";
}

std::string bytesText(const Value& v) {
  const auto& bytes = v.byteData();
  std::string out = "ByteArray(" + std::to_string(bytes.size()) + ") : ";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ", ";
    // The cast makes the byte signed before it is printed: 255 comes out as -1, 127 stays 127.
    out += std::to_string(static_cast<std::int8_t>(bytes[i]));
  }
  return out;
}

// A scalar member's value as it follows "key = ".
std::string memberText(const Value& v) {
  switch (v.type()) {
    case Type::Text: return "\"" + v.text() + "\"";
    case Type::Bytes: return bytesText(v);
    case Type::Date: return platform::core::numberToText(v.number());
    default: return v.toText();
  }
}

class Dumper {
 public:
  explicit Dumper(const std::function<void(std::string)>& emit) : emit_(emit) {}

  void top(const Value& v) {
    switch (v.type()) {
      case Type::Undefined:
      case Type::Null:
      case Type::Boolean:
      case Type::Integer:
      case Type::Number: emit_(v.toText()); return;
      case Type::Text: emit_("\"" + v.text() + "\""); return;
      case Type::Bytes: emit_(bytesText(v)); return;
      case Type::Array:
      case Type::Object:
        emit_("(" + typeName(v) + ") #0");
        members(v, 1);
        return;
      case Type::Date:
      case Type::Xml: emit_(typeName(v) + " : " + memberText(v)); return;
    }
  }

 private:
  // Writes the lines of one container, indexed elements before named entries. At level 1 a nested
  // object prints as "---key = (Object) #1" and its own members follow with "------".
  void members(const Value& v, int level) {
    open_.push_back(&v);
    std::string indent;
    for (int i = 0; i < level; ++i) indent += "---";
    const auto one = [&](const std::string& key, const Value& item) {
      if (isTree(item)) {
        emit_(indent + key + " = (" + typeName(item) + ") #" + std::to_string(level));
        // The header line is already out, so a repeated container still shows its key and type;
        // just the descent is skipped. Without this test a cycle would recurse without end.
        if (!contains(item)) members(item, level + 1);  // a value inside itself is shown once
      } else if (item.isNull()) {
        emit_(indent + key + " = null");
      } else if (item.isUndefined()) {
        emit_(indent + key + " = undefined");
      } else {
        emit_(indent + key + " = " + memberText(item));
      }
    };
    for (std::size_t i = 0; i < v.size(); ++i) one(std::to_string(i), v.at(i));
    for (const auto& [key, item] : v.entries()) one(key, item);
    open_.pop_back();
  }

  // Looks at the containers now open, not at all those printed so far, so an object held by two
  // siblings is written out in full under both.
  bool contains(const Value& v) const {
    for (const Value* o : open_)
      if (o->sameAs(v)) return true;
    return false;
  }

  // A reference, not a copy: the function must outlive the dumper, as Trace's local does.
  const std::function<void(std::string)>& emit_;
  std::vector<const Value*> open_;
};

}  // namespace

void Trace(const Value& value, const LineOut& lineOut) {
  namespace log = platform::core::log;
  std::function<void(std::string)> emit;
  if (lineOut) {
    emit = [&](std::string line) {
      line += '\n';
      lineOut(line);
    };
  } else if (log::level() <= platform::core::LogLevel::Debug) {
    emit = [](std::string line) { log::debug(line); };
  } else {
    return;
  }
  Dumper(emit).top(value);
}

}  // namespace framework
