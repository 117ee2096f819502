#pragma once
// Shared by the AMF0 and AMF3 halves of the codec; not part of the public interface.

#include <bit>
#include <charconv>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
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
  // Levels of nesting the value spans (0 for a scalar). A reference places a finished value
  // deeper than where it was read, so the depth cap must count this too: otherwise a few
  // references stack a value far deeper than any reader or writer can walk. While the value
  // is still being read, this holds the enclosing container's deepest level so far.
  std::size_t height = 0;
};

// A container opens at `depth`: its own deepest level starts there.
inline void openNesting(Slot& slot, std::size_t depth, std::size_t& peak) {
  slot.height = peak;
  peak = depth;
}
// The container at `depth` is complete: its height is known, and the enclosing one has
// reached at least as deep.
inline void closeNesting(Slot& slot, std::size_t depth, std::size_t& peak) {
  const std::size_t outer = slot.height;
  slot.height = peak - depth + 1;
  peak = std::max(outer, peak);
}

// The AMF0 markers and key rules, shared by its reader and writer.
namespace amf0 {

enum Marker : std::uint8_t {
  kNumber = 0x00,
  kBoolean = 0x01,
  kString = 0x02,
  kObject = 0x03,
  kMovieClip = 0x04,
  kNull = 0x05,
  kUndefined = 0x06,
  kReference = 0x07,
  kEcmaArray = 0x08,
  kObjectEnd = 0x09,
  kStrictArray = 0x0A,
  kDate = 0x0B,
  kLongString = 0x0C,
  kUnsupported = 0x0D,
  kRecordSet = 0x0E,
  kXmlDocument = 0x0F,
  kTypedObject = 0x10,
  kSwitchToAmf3 = 0x11,
};

// The index an ECMA array key names, when it is a plain one ("0", "17"; not "01", "-1", "+1").
inline bool arrayIndex(const std::string& key, std::size_t& index) {
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return false;
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
  if (ec != std::errc() || end != key.data() + key.size()) return false;
  index = static_cast<std::size_t>(n);
  return true;
}

}  // namespace amf0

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

// A quick hash of short texts (keys, names), eight bytes at a step.
inline std::uint32_t hashText(std::string_view s) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  if (n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Texts a writer has sent, with their table index: open addressing over one byte arena, so a
// message of many strings costs no allocation per string.
class TextIndex {
 public:
  // The recorded index of s, or null; `h` is hashText(s), for add() as well.
  std::uint32_t* find(std::string_view s, std::uint32_t h) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      if (slots_[i] == 0) return nullptr;
      Entry& e = entries_[slots_[i] - 1];
      if (e.hash == h && e.length == s.size() && std::memcmp(arena_.data() + e.offset, s.data(), s.size()) == 0)
        return &e.index;
    }
  }

  void add(std::string_view s, std::uint32_t h, std::uint32_t index) {  // s is not in the index yet
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    entries_.push_back(Entry{arena_.size(), s.size(), index, h});
    arena_.append(s);
    place(static_cast<std::uint32_t>(entries_.size()));
  }

 private:
  struct Entry {
    std::size_t offset;
    std::size_t length;
    std::uint32_t index;
    std::uint32_t hash;
  };

  void place(std::uint32_t position) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = entries_[position - 1].hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = position;
  }

  void grow() {
    slots_.assign(std::max<std::size_t>(32, slots_.size() * 2), 0);
    for (std::uint32_t p = 1; p <= entries_.size(); ++p) place(p);
  }

  std::string arena_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // position in entries_ + 1; 0 is free
};

// Storage a writer has sent (arrays, objects, byte arrays), with its table index.
class StorageIndex {
 public:
  std::uint32_t* find(const void* p) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hashOf(p) & mask;; i = (i + 1) & mask) {
      if (slots_[i].first == nullptr) return nullptr;
      if (slots_[i].first == p) return &slots_[i].second;
    }
  }

  void add(const void* p, std::uint32_t index) {  // p is not in the index yet
    if ((count_ + 1) * 2 > slots_.size()) {
      std::vector<std::pair<const void*, std::uint32_t>> old(std::max<std::size_t>(16, slots_.size() * 2));
      old.swap(slots_);
      for (const auto& [q, i] : old)
        if (q) place(q, i);
    }
    place(p, index);
    ++count_;
  }

 private:
  static std::size_t hashOf(const void* p) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 16);
  }
  void place(const void* p, std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hashOf(p) & mask;
    while (slots_[i].first != nullptr) i = (i + 1) & mask;
    slots_[i] = {p, index};
  }

  std::vector<std::pair<const void*, std::uint32_t>> slots_;
  std::size_t count_ = 0;
};

// Every value of a buffer, one after the other, or the first fault.
template <class Reader>
core::Result<std::vector<core::Value>> decodeAll(const Bytes& b) {
  std::vector<core::Value> out;
  Reader r(b.data(), b.size());
  while (!r.atEnd()) {
    auto v = r.read();
    if (!v) return v.error();
    out.push_back(std::move(v.value()));
  }
  return out;
}

}  // namespace platform::net::amf::detail

namespace platform::net::amf {

struct Amf3Reader::Impl {
  Impl(Amf3Reader* owner, const std::uint8_t* bytes, std::size_t length, Limits caps)
      : self(owner), data(bytes), size(length), limits(caps) {
    // Room for the tables of a typical message at once, so they do not grow step by step.
    // Small caps: an AMF0 message makes one reader per switch, each seeing the whole buffer.
    strings.reserve(std::clamp<std::size_t>(size / 8, 32, 128));
    objects.reserve(std::clamp<std::size_t>(size / 64, 8, 32));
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
  std::size_t peak = 0;  // deepest level reached inside the innermost open container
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
    std::size_t dynamicHint = 0;  // dynamic members of the last such object: room to reserve
    bool hinted = false;          // false until one such object has been read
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
