#pragma once
// Shared by the AMF0 and AMF3 halves of the codec; not part of the public interface.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/amf/Amf.h"

namespace platform::net::amf::detail {

// What one message may still grow to. An AMF0 reader hands its budget to the AMF3 reader of
// each switch, so the caps hold for the message as a whole.
struct Budget {
  std::size_t values = 0;    // values produced; a reference counts the size of its target
  std::size_t keyBytes = 0;  // bytes copied into keys (trait and table references copy them)
};

// A reference table entry: the value, and how many values it stands for once complete
// (0 while it is still being read, so a reference to it would make a cycle).
struct Slot {
  core::Value value;
  std::size_t size = 0;
};

inline std::uint16_t loadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t loadU32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline double loadDouble(const std::uint8_t* p) {
  std::uint64_t bits = (std::uint64_t{loadU32(p)} << 32) | loadU32(p + 4);
  return std::bit_cast<double>(bits);
}
inline void storeU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void storeU32(Bytes& out, std::uint32_t v) {
  std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                       static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}
inline void storeDouble(Bytes& out, double d) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  storeU32(out, static_cast<std::uint32_t>(bits >> 32));
  storeU32(out, static_cast<std::uint32_t>(bits));
}

// Collects the keys of one record in wire order. A key sent twice keeps its first place and
// takes the later value, as an assignment would; past a few keys the search goes through a
// hash index, so a record of a million keys costs no more than its size.
class EntryBuilder {
 public:
  void reserve(std::size_t n) { entries_.reserve(n); }
  void add(std::string key, core::Value value);
  core::Entries take() { return std::move(entries_); }

 private:
  static constexpr std::size_t kLinear = 16;
  core::Entries entries_;
  std::unordered_multimap<std::size_t, std::size_t> index_;  // key hash -> position
};

// The entries of every record being read, as one stack shared by the nesting levels: a record
// takes its own off the top when it ends, into a list of the exact size. Records rarely repeat
// a key, so the check for one is cheap and only a repeat takes the slower EntryBuilder path.
class EntryStack {
 public:
  std::size_t mark() const { return stack_.size(); }
  void push(std::string key, core::Value value) { stack_.emplace_back(std::move(key), std::move(value)); }
  core::Entries take(std::size_t mark);
  // For a record built in place: the same check, and the fold when a key came twice.
  void settle(core::Entries& entries);

 private:
  core::Entries stack_;
  std::vector<std::uint32_t> table_;  // open addressing over the record's keys
};

}  // namespace platform::net::amf::detail

namespace platform::net::amf {

struct Amf3Reader::Impl {
  Impl(Amf3Reader* owner, const std::uint8_t* data, std::size_t size, Limits limits)
      : self(owner), data(data), size(size), limits(limits) {
    strings.reserve(32);
    objects.reserve(8);
  }

  bool readValue(core::Value& out);
  bool failed() const { return !errorMessage.empty(); }
  core::Error error() const { return core::makeError("amf", errorMessage, errorAt); }

  Amf3Reader* self;
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  Limits limits;
  std::size_t depth = 0;
  detail::Budget ownBudget;
  detail::Budget* budget = &ownBudget;
  std::string errorMessage;  // the first failure; the reader stays failed after it
  std::size_t errorAt = 0;

  struct String {
    std::size_t offset;
    std::size_t length;
    std::size_t shared;  // index in texts once a reference has asked for it as a value
  };
  struct Span {  // a string of the input
    std::size_t offset;
    std::size_t length;
  };
  struct Traits {
    std::string className;
    std::vector<Span> members;
    bool externalizable = false;
    bool dynamic = false;
    std::size_t dynamicHint = 8;  // dynamic members of the last such object: room to reserve
  };
  std::vector<String> strings;
  std::vector<core::Value> texts;  // every reference to a string shares one value
  std::vector<detail::Slot> objects;
  std::vector<Traits> traits;
  detail::EntryStack entries;

 private:
  bool fail(std::string message, std::size_t at);
  bool need(std::size_t n, std::size_t at);
  bool readU8(std::uint8_t& out);
  bool readU29(std::uint32_t& out);
  bool readLongU29(std::uint32_t& out);
  bool readDouble(double& out);
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  bool readString(std::size_t& index, bool& inlined);  // into strings, or kEmpty for ""
  bool readText(core::Value& out);
  bool readKey(Span& out);  // length 0 for the empty string
  bool readKey(std::string& out);
  bool countValues(std::size_t n, std::size_t at);
  bool countKey(std::size_t n, std::size_t at);
  bool checkCount(std::uint32_t count, std::size_t bytesEach, std::size_t at);
  bool reference(std::uint32_t index, std::size_t at, core::Value& out);
  std::size_t reserveSlot();
  void completeSlot(std::size_t slot, const core::Value& v, std::size_t valuesBefore);
  bool readObject(core::Value& out, std::size_t at);
  bool readArray(core::Value& out, std::size_t at);
  bool readVector(std::uint8_t marker, core::Value& out, std::size_t at);
  bool readDictionary(core::Value& out, std::size_t at);
  bool readXmlOrBytes(std::uint8_t marker, core::Value& out, std::size_t at);
  bool readDate(core::Value& out, std::size_t at);

};

}  // namespace platform::net::amf
