/*
 * Turns AMF3 bytes into core::Value trees and back, and holds the folding of repeated keys that
 * the AMF0 reader uses too. Lengths and references share a 29-bit header whose lowest bit tells an
 * inline item from a table index. The reader's tables of strings, objects and traits grow in wire
 * order, and the writer counts its inline items the same way, so both sides agree on an index.
 * Strings stay offsets into the input until a value or key needs them. Externalizable classes are
 * read by functions from a process-wide registry, which call back into the same reader.
 */
#include <algorithm>
#include <bit>
#include <iterator>
#include <tuple>
#include <utility>
#include <cstring>
#include <mutex>

#include "platform/net/amf/Internal.h"

namespace platform::net::amf {
namespace detail {

// Keeps keys unique: a repeated key takes the new value and keeps its first place. Up to kLinear
// entries a scan finds it; beyond that a map from hash to position does, built on the first call
// that needs it. Different keys can share a hash, so the candidates in the range are compared in
// full.
void EntryBuilder::add(std::string key, core::Value value) {
  if (entries_.size() < kLinear) {
    for (auto& [k, v] : entries_) {
      if (k == key) {
        v = std::move(value);
        return;
      }
    }
    entries_.emplace_back(std::move(key), std::move(value));
    return;
  }
  const std::hash<std::string> hash;
  if (index_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(hash(entries_[i].first), i);
  }
  const std::size_t h = hash(key);
  auto [first, last] = index_.equal_range(h);
  for (auto it = first; it != last; ++it) {
    if (entries_[it->second].first == key) {
      entries_[it->second].second = std::move(value);
      return;
    }
  }
  index_.emplace(h, entries_.size());
  entries_.emplace_back(std::move(key), std::move(value));
}

namespace {

// True when a key of entries[from...] occurs twice there.
bool repeats(const core::Entries& entries, std::size_t from, std::vector<std::uint32_t>& table) {
  const std::size_t n = entries.size() - from;
  const auto* first = entries.data() + from;
  if (n <= 12) {
    // Keys of one record mostly differ in length or first byte: test those before the bytes.
    for (std::size_t i = 1; i < n; ++i) {
      const std::string& a = first[i].first;
      for (std::size_t j = 0; j < i; ++j) {
        const std::string& b = first[j].first;
        if (a.size() == b.size() && a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
      }
    }
    return false;
  }
  // A power of two lets the mask stand in for a modulo, and at least twice n leaves free slots, so
  // each probe ends: 13 keys give 26, rounded up to 32.
  const std::size_t cap = std::bit_ceil(n * 2);
  table.assign(cap, UINT32_MAX);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& key = first[i].first;
    const std::uint32_t h = hashText(key);
    for (std::size_t slot = h & (cap - 1);; slot = (slot + 1) & (cap - 1)) {
      if (table[slot] == UINT32_MAX) {
        table[slot] = static_cast<std::uint32_t>(i);
        break;
      }
      if (first[table[slot]].first == key) return true;
    }
  }
  return false;
}

}  // namespace

// Gives a container its own pairs and cuts the stack back to the mark. Since inner containers end
// first, what lies above the mark belongs to the caller alone. Without repeats the pairs move
// straight across; only otherwise is the slower builder used, which folds them.
core::Entries EntryStack::take(std::size_t mark) {
  const auto first = stack_.begin() + static_cast<std::ptrdiff_t>(mark);
  core::Entries out;
  if (!repeats(stack_, mark, table_)) {
    out.assign(std::make_move_iterator(first), std::make_move_iterator(stack_.end()));
  } else {
    EntryBuilder b;
    b.reserve(stack_.size() - mark);
    for (auto it = first; it != stack_.end(); ++it) b.add(std::move(it->first), std::move(it->second));
    out = b.take();
  }
  stack_.erase(first, stack_.end());
  return out;
}

void EntryStack::settle(core::Entries& entries) {
  if (!repeats(entries, 0, table_)) return;
  EntryBuilder b;
  b.reserve(entries.size());
  for (auto& [k, v] : entries) b.add(std::move(k), std::move(v));
  entries = b.take();
}

}  // namespace detail

namespace {

using core::Value;

enum Marker : std::uint8_t {
  kUndefined = 0x00,
  kNull = 0x01,
  kFalse = 0x02,
  kTrue = 0x03,
  kInteger = 0x04,
  kDouble = 0x05,
  kString = 0x06,
  kXmlDocument = 0x07,
  kDate = 0x08,
  kArray = 0x09,
  kObject = 0x0A,
  kXml = 0x0B,
  kByteArray = 0x0C,
  kVectorInt = 0x0D,
  kVectorUint = 0x0E,
  kVectorDouble = 0x0F,
  kVectorObject = 0x10,
  kDictionary = 0x11,
};

constexpr std::int64_t kMinInteger = -(std::int64_t{1} << 28);
constexpr std::int64_t kMaxInteger = (std::int64_t{1} << 28) - 1;
constexpr std::size_t kMaxU29 = (std::size_t{1} << 29) - 1;
constexpr std::size_t kMaxLength = (std::size_t{1} << 28) - 1;  // a length shifted left once

std::string hexByte(std::uint8_t b) {
  static const char* digits = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// The registered readers of externalizable classes.
struct Registry {
  // Guards readers, which all threads share through instance().
  std::mutex mutex;
  std::unordered_map<std::string, ExternalizableReader> readers;

  Registry() {
    // Both wrap exactly one value (the collection's source, the proxied object).
    auto wrapped = [](Amf3Reader& r) { return r.read(); };
    readers.emplace("flex.messaging.io.ArrayCollection", wrapped);
    readers.emplace("flex.messaging.io.ObjectProxy", wrapped);
  }
  static Registry& instance() {
    static Registry registry;
    return registry;
  }
  // Returns a copy so the lock is released before the function runs. Called under the lock, a
  // reader that met a nested externalizable object would try to lock the same mutex a second time.
  ExternalizableReader find(const std::string& name) {
    std::lock_guard lock(mutex);
    auto it = readers.find(name);
    return it == readers.end() ? ExternalizableReader{} : it->second;
  }
};

}  // namespace

void registerExternalizable(std::string className, ExternalizableReader reader) {
  Registry& r = Registry::instance();
  std::lock_guard lock(r.mutex);
  r.readers[std::move(className)] = std::move(reader);
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {
struct DepthGuard {
  std::size_t& depth;
  explicit DepthGuard(std::size_t& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};
}  // namespace

bool Amf3Reader::Impl::fail(std::string message, std::size_t at) {
  if (errorMessage.empty()) {
    errorMessage = std::move(message);
    errorAt = at;
  }
  return false;
}

inline bool Amf3Reader::Impl::need(std::size_t n, std::size_t at) {
  if (n <= size - pos) return true;
  return fail("truncated input", at);
}

inline bool Amf3Reader::Impl::readU8(std::uint8_t& out) {
  if (!need(1, pos)) return false;
  out = data[pos++];
  return true;
}

// Values below 128 take one byte without the high bit and are handled here; the rest, and the end
// of the input, go to readLongU29().
inline bool Amf3Reader::Impl::readU29(std::uint32_t& out) {
  if (pos < size && data[pos] < 0x80) {  // most lengths, references and small integers
    out = data[pos++];
    return true;
  }
  return readLongU29(out);
}

// The first three bytes give 7 bits each, with the high bit as "more follows", and the fourth
// gives all 8, 29 in total. 0x81 0x00 reads as 1 * 128 + 0 = 128; four bytes of 0xFF give
// 0x1FFFFFFF.
bool Amf3Reader::Impl::readLongU29(std::uint32_t& out) {
  const std::size_t at = pos;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= size) return fail("truncated input", at);
    const std::uint8_t b = data[pos++];
    if (i == 3) {
      out = (v << 8) | b;
      return true;
    }
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      out = v;
      return true;
    }
  }
  return true;  // not reached
}

bool Amf3Reader::Impl::readDouble(double& out) {
  if (!need(8, pos)) return false;
  out = detail::loadDouble(data + pos);
  pos += 8;
  return true;
}

// budget points at the AMF0 message's counts when the AMF0 switch started this reader, so both
// share one cap. The min() keeps the subtraction from wrapping once the cap is passed.
[[gnu::always_inline]] inline bool Amf3Reader::Impl::countValues(std::size_t n, std::size_t at) {
  if (n > limits.maxItems - std::min(budget->values, limits.maxItems))
    return fail("too many values", at);
  budget->values += n;
  return true;
}

[[gnu::always_inline]] inline bool Amf3Reader::Impl::countKey(std::size_t n, std::size_t at) {
  if (n > limits.maxStringBytes - std::min(budget->keyBytes, limits.maxStringBytes))
    return fail("too many key bytes", at);
  budget->keyBytes += n;
  return true;
}

// Refuses a count the rest of the input cannot hold, given the least bytes an element takes.
// Dividing avoids the overflow that count * bytesEach could have: with 20 bytes left and 8 each, 2
// pass and 3 fail. Callers run this before they allocate.
bool Amf3Reader::Impl::checkCount(std::uint32_t count, std::size_t bytesEach, std::size_t at) {
  if (count > limits.maxItems) return fail("collection of " + std::to_string(count) + " items is too large", at);
  if (count > (size - pos) / bytesEach) return fail("count beyond the input", at);
  return true;
}

// Finds a string without copying it: index names its table entry, or is kEmpty for the empty one.
// The lowest header bit tells the forms apart: 0x07 is inline with length 3, 0x04 refers to entry
// 2. inlined is true only when the bytes stand right here.
inline bool Amf3Reader::Impl::readString(std::size_t& index, bool& inlined) {
  const std::size_t at = pos;
  inlined = false;
  std::uint32_t h;
  if (!readU29(h)) return false;
  if (!(h & 1)) {
    index = h >> 1;
    if (index >= strings.size()) return fail("string reference out of range", at);
    return true;
  }
  const std::size_t length = h >> 1;
  if (length == 0) {  // never in the table
    index = kEmpty;
    return true;
  }
  if (length > limits.maxStringBytes) return fail("string too long", at);
  if (!need(length, at)) return false;
  index = strings.size();
  inlined = true;
  // Entries hold offset and length in the input, so a long string costs no copy until a value or
  // key uses it. kEmpty in the last field means that no shared value was made yet.
  strings.push_back(String{pos, length, kEmpty});
  pos += length;
  return true;
}

bool Amf3Reader::Impl::readText(Value& out) {
  std::size_t index;
  bool inlined;
  if (!readString(index, inlined)) return false;
  if (index == kEmpty) {
    out = Value(std::string());
    return true;
  }
  String& s = strings[index];
  const std::string_view text(reinterpret_cast<const char*>(data + s.offset), s.length);
  if (inlined) {
    out = Value(text);
    return true;
  }
  // A reference: one value for all of them, so a long text sent once and referenced
  // many times is stored once.
  if (s.shared == kEmpty) {
    s.shared = texts.size();
    texts.emplace_back(text);
  }
  out = texts[s.shared];
  return true;
}

// Charges the key's full length for a reference too, as each use may end up as a copy in the
// result: a one-byte reference to a 1000-byte key costs 1000. Length 0 stands for the empty key,
// which ends a list.
bool Amf3Reader::Impl::readKey(Span& out) {
  const std::size_t at = pos;
  std::size_t index;
  bool inlined;
  if (!readString(index, inlined)) return false;
  if (index == kEmpty) {
    out = Span{pos, 0};
    return true;
  }
  out = Span{strings[index].offset, strings[index].length};
  return countKey(out.length, at);
}

bool Amf3Reader::Impl::readKey(std::string& out) {
  Span k;
  if (!readKey(k)) return false;
  out.assign(reinterpret_cast<const char*>(data + k.offset), k.length);
  return true;
}

// Resolves an object reference for the readers of each referable type. Size 0 marks a value still
// being read, which the reference would put inside itself. The target's height and size count as
// if it had been read here, against the depth cap and the budget.
bool Amf3Reader::Impl::reference(std::uint32_t index, std::size_t at, Value& out) {
  if (index >= objects.size()) return fail("object reference out of range", at);
  const detail::Slot& slot = objects[index];
  if (slot.size == 0) return fail("reference to a value that contains it", at);
  if (depth + slot.height > limits.maxDepth) return fail("nesting too deep", at);
  peak = std::max(peak, depth + slot.height);
  if (!countValues(slot.size, at)) return false;
  out = slot.value;
  return true;
}

std::size_t Amf3Reader::Impl::reserveSlot() {
  objects.push_back(detail::Slot{});
  detail::openNesting(objects.back(), depth, peak);
  return objects.size() - 1;
}

// Takes a slot index, since children may have grown objects and moved its elements. Needs the same
// depth as reserveSlot(), so it runs before the guard goes.
void Amf3Reader::Impl::completeSlot(std::size_t slot, const Value& v, std::size_t valuesBefore) {
  objects[slot].value = v;
  objects[slot].size = budget->values - valuesBefore;
  detail::closeNesting(objects[slot], depth, peak);
}

bool Amf3Reader::Impl::readValue(Value& out) {
  const std::size_t at = pos;
  std::uint8_t marker;
  if (!readU8(marker)) return false;
  switch (marker) {
    case kUndefined: out = Value(); return countValues(1, at);
    case kNull: out = Value(nullptr); return countValues(1, at);
    case kFalse: out = Value(false); return countValues(1, at);
    case kTrue: out = Value(true); return countValues(1, at);
    case kInteger: {
      // Bit 28 is the sign. 0x1FFFFFFF less 0x20000000 gives -1, 0x10000000 gives -268435456, and
      // 5 stays 5.
      std::uint32_t u;
      if (!readU29(u)) return false;
      // 29-bit two's complement.
      const std::int32_t i = (u & 0x10000000) ? static_cast<std::int32_t>(u) - 0x20000000 : static_cast<std::int32_t>(u);
      out = Value(i);
      return countValues(1, at);
    }
    case kDouble: {
      double d;
      if (!readDouble(d)) return false;
      out = Value(d);
      return countValues(1, at);
    }
    case kString:
      if (!readText(out)) return false;
      return countValues(1, at);
    case kXmlDocument:
    case kXml:
    case kByteArray: return readXmlOrBytes(marker, out, at);
    case kDate: return readDate(out, at);
    case kArray: return readArray(out, at);
    case kObject: return readObject(out, at);
    case kVectorInt:
    case kVectorUint:
    case kVectorDouble:
    case kVectorObject: return readVector(marker, out, at);
    case kDictionary: return readDictionary(out, at);
    default: return fail("unknown AMF3 marker " + hexByte(marker), at);
  }
}

bool Amf3Reader::Impl::readXmlOrBytes(std::uint8_t marker, Value& out, std::size_t at) {
  std::uint32_t h;
  if (!readU29(h)) return false;
  if (!(h & 1)) return reference(h >> 1, at, out);
  const std::size_t length = h >> 1;
  if (length > limits.maxStringBytes) return fail(marker == kByteArray ? "byte array too long" : "XML too long", at);
  if (!need(length, at)) return false;
  if (!countValues(1, at)) return false;
  const std::uint8_t* p = data + pos;
  pos += length;
  if (marker == kByteArray) out = Value::bytes(std::vector<std::uint8_t>(p, p + length));
  else out = Value::xml(std::string(reinterpret_cast<const char*>(p), length));
  // Nothing can nest in bytes or XML, so the slot is added complete, with the cost of one value. A
  // date does the same; leaving one out would shift the index of every later object.
  objects.push_back(detail::Slot{out, 1});
  return true;
}

bool Amf3Reader::Impl::readDate(Value& out, std::size_t at) {
  std::uint32_t h;
  if (!readU29(h)) return false;
  if (!(h & 1)) return reference(h >> 1, at, out);
  double ms;
  if (!readDouble(ms)) return false;
  if (!countValues(1, at)) return false;
  out = Value::date(ms);
  objects.push_back(detail::Slot{out, 1});
  return true;
}

// On the wire the count comes first, then the named pairs up to an empty key, then the dense
// elements. Header 0x07 followed at once by the empty key 0x01 is a plain array of three.
bool Amf3Reader::Impl::readArray(Value& out, std::size_t at) {
  std::uint32_t h;
  if (!readU29(h)) return false;
  if (!(h & 1)) return reference(h >> 1, at, out);
  const std::uint32_t count = h >> 1;
  if (!checkCount(count, 1, at)) return false;
  DepthGuard guard(depth);
  if (depth > limits.maxDepth) return fail("nesting too deep", at);
  const std::size_t before = budget->values;
  if (!countValues(1, at)) return false;
  const std::size_t slot = reserveSlot();

  const std::size_t mark = entries.mark();
  for (;;) {
    std::string key;
    if (!readKey(key)) return false;
    if (key.empty()) break;
    Value v;
    if (!readValue(v)) return false;
    entries.push(std::move(key), std::move(v));
  }
  // Taken before the dense part is read, so the stack is back at the mark when nested containers
  // use it.
  core::Entries named = entries.take(mark);
  std::vector<Value> dense(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!readValue(dense[i])) return false;
  }
  out = Value::array(std::move(dense), std::move(named));
  completeSlot(slot, out, before);
  return true;
}

// The header's low bits choose the form: bit 0 inline object, bit 1 inline traits, bit 2
// externalizable, bit 3 dynamic, and above them the number of sealed members. 0x33 is an inline
// object with inline traits and three sealed members; 0x0B is a dynamic one with none. With bit 1
// clear the rest is a traits index, so 0x05 means entry 1.
bool Amf3Reader::Impl::readObject(Value& out, std::size_t at) {
  std::uint32_t h;
  if (!readU29(h)) return false;
  if (!(h & 1)) return reference(h >> 1, at, out);

  std::size_t ti;
  if (!(h & 2)) {
    ti = h >> 2;
    if (ti >= traits.size()) return fail("traits reference out of range", at);
  } else {
    Traits t;
    t.externalizable = (h & 4) != 0;
    t.dynamic = (h & 8) != 0;
    const std::uint32_t sealed = h >> 4;
    if (!readKey(t.className)) return false;
    if (!checkCount(sealed, 1, at)) return false;
    t.members.resize(sealed);
    for (auto& m : t.members) {
      if (!readKey(m)) return false;
    }
    ti = traits.size();
    // Added before the member values are read, so that nested objects can already refer to it.
    traits.push_back(std::move(t));
  }

  DepthGuard guard(depth);
  if (depth > limits.maxDepth) return fail("nesting too deep", at);
  const std::size_t before = budget->values;
  const std::size_t slot = reserveSlot();

  if (traits[ti].externalizable) {
    // The wrapper itself is not charged, only what its reader reads: a collection around an array
    // of three numbers costs 4, as the array alone does.
    const std::string className = traits[ti].className;
    ExternalizableReader reader = Registry::instance().find(className);
    if (!reader) return fail("externalizable class " + className, at);
    auto r = reader(*self);
    // A failure in this reader is already recorded and stays; an error the function made itself is
    // recorded now, so later reads fail as well.
    if (!r) return failed() ? false : fail(r.error().message, r.error().offset);
    out = std::move(r.value());
    completeSlot(slot, out, before);
    // An empty wrapper still stands for one value.
    if (objects[slot].size == 0) objects[slot].size = 1;
    return true;
  }

  if (!countValues(1, at)) return false;
  // Built in place: nothing read below this level touches the list (the traits table may
  // grow meanwhile, so it is looked up by index each time).
  const std::size_t sealed = traits[ti].members.size();
  core::Entries list;
  // The first object of its class has no hint yet: guess generously, within what the rest
  // of the input could hold (a member takes two bytes at least), so a wide record grows once.
  const std::size_t guess = traits[ti].hinted ? traits[ti].dynamicHint
                            : traits[ti].dynamic ? std::min<std::size_t>((size - pos) / 2, 32)
                                                 : 0;
  list.reserve(sealed + guess);
  // Sealed members carry values only; the names come from the traits and are charged for each
  // object, as each one gets its own copy.
  for (std::size_t i = 0; i < sealed; ++i) {
    const std::size_t keyAt = pos;
    const Span m = traits[ti].members[i];
    if (!countKey(m.length, keyAt)) return false;
    list.emplace_back(std::piecewise_construct,
                      std::forward_as_tuple(reinterpret_cast<const char*>(data + m.offset), m.length),
                      std::forward_as_tuple());
    if (!readValue(list.back().second)) return false;
  }
  if (traits[ti].dynamic) {
    for (;;) {
      Span k;
      if (!readKey(k)) return false;
      if (k.length == 0) break;
      list.emplace_back(std::piecewise_construct,
                        std::forward_as_tuple(reinterpret_cast<const char*>(data + k.offset), k.length),
                        std::forward_as_tuple());
      if (!readValue(list.back().second)) return false;
    }
    // Must come before settle(), which may shorten the list below sealed and make the subtraction
    // wrap. The next object of the class reserves by this, up to 64.
    traits[ti].dynamicHint = std::min<std::size_t>(list.size() - sealed, 64);
    traits[ti].hinted = true;
  }
  entries.settle(list);
  out = Value::object(traits[ti].className, std::move(list));
  completeSlot(slot, out, before);
  return true;
}

bool Amf3Reader::Impl::readVector(std::uint8_t marker, Value& out, std::size_t at) {
  std::uint32_t h;
  if (!readU29(h)) return false;
  if (!(h & 1)) return reference(h >> 1, at, out);
  const std::uint32_t count = h >> 1;
  std::uint8_t fixed;
  if (!readU8(fixed)) return false;
  const std::size_t each = marker == kVectorDouble ? 8 : marker == kVectorObject ? 1 : 4;
  if (!checkCount(count, each, at)) return false;
  DepthGuard guard(depth);
  if (depth > limits.maxDepth) return fail("nesting too deep", at);
  const std::size_t before = budget->values;
  if (!countValues(1, at)) return false;
  const std::size_t slot = reserveSlot();

  std::vector<Value> items(count);
  if (marker == kVectorObject) {
    Span typeName;  // the element type: nothing in a Value keeps it
    if (!readKey(typeName)) return false;
    for (auto& item : items) {
      if (!readValue(item)) return false;
    }
  } else {
    // Numbers come without markers and are charged in one go; the elements of an object vector are
    // charged one by one in readValue().
    if (!countValues(count, at)) return false;
    const std::uint8_t* p = data + pos;
    // No check per element is needed: checkCount() made sure that count * each bytes are left, and
    // nothing was read since.
    for (std::uint32_t i = 0; i < count; ++i, p += each) {
      if (marker == kVectorInt) items[i] = Value(static_cast<std::int32_t>(detail::loadU32(p)));
      else if (marker == kVectorUint) items[i] = Value(detail::loadU32(p));
      else items[i] = Value(detail::loadDouble(p));
    }
    pos += count * each;
  }
  out = Value::array(std::move(items));
  completeSlot(slot, out, before);
  return true;
}

bool Amf3Reader::Impl::readDictionary(Value& out, std::size_t at) {
  std::uint32_t h;
  if (!readU29(h)) return false;
  if (!(h & 1)) return reference(h >> 1, at, out);
  const std::uint32_t count = h >> 1;
  std::uint8_t weakKeys;
  if (!readU8(weakKeys)) return false;
  if (!checkCount(count, 2, at)) return false;
  DepthGuard guard(depth);
  if (depth > limits.maxDepth) return fail("nesting too deep", at);
  const std::size_t before = budget->values;
  if (!countValues(1, at)) return false;
  const std::size_t slot = reserveSlot();

  // Keys become their text, as property names do; a collection key stands as its kind (its
  // text could be far larger than its bytes on the wire).
  const std::size_t mark = entries.mark();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t keyAt = pos;
    Value key, v;
    if (!readValue(key)) return false;
    std::string name = key.isObject() ? "[object Object]"
                       : key.isArray() ? "[object Array]"
                       : key.isBytes() ? "[object ByteArray]"
                                       : key.toText();
    // Charges the text, not the wire bytes. Keys are values of their own too, so a pair counts at
    // least 2 toward the cap on values.
    if (!countKey(name.size(), keyAt)) return false;
    if (!readValue(v)) return false;
    entries.push(std::move(name), std::move(v));
  }
  // Two collections of one kind used as keys have the same text, so take() folds them into one
  // entry with the later value.
  out = Value::object("", entries.take(mark));
  completeSlot(slot, out, before);
  return true;
}

Amf3Reader::Amf3Reader(const std::uint8_t* data, std::size_t size, Limits limits)
    : impl_(std::make_unique<Impl>(this, data, size, limits)) {}
Amf3Reader::~Amf3Reader() = default;
// readObject() hands *self to registered readers, so the back pointer has to follow the move.
Amf3Reader::Amf3Reader(Amf3Reader&& o) noexcept : impl_(std::move(o.impl_)) {
  if (impl_) impl_->self = this;
}
Amf3Reader& Amf3Reader::operator=(Amf3Reader&& o) noexcept {
  impl_ = std::move(o.impl_);
  if (impl_) impl_->self = this;
  return *this;
}

// Also called by externalizable readers in the middle of a value, so it resets nothing. After a
// failure it returns the same error without reading.
core::Result<core::Value> Amf3Reader::read() {
  Value v;
  if (impl_->failed() || !impl_->readValue(v)) return impl_->error();
  return v;
}

bool Amf3Reader::atEnd() const { return impl_->pos >= impl_->size; }
std::size_t Amf3Reader::offset() const { return impl_->pos; }

// ---------------------------------------------------------------------------------------------
// Writer

struct Amf3Writer::Impl {
  Bytes out;
  // Each table counts what the reader's table will hold: every inline entry takes the next index.
  detail::TextIndex strings;
  std::uint32_t stringCount = 0;
  detail::StorageIndex objects;
  std::uint32_t objectCount = 0;
  detail::TextIndex traits;  // by class name: dynamic, no sealed members
  std::uint32_t traitCount = 0;
  std::vector<Value> written;  // keeps every referenced storage alive, so no address is reused

  void u8(std::uint8_t b) { out.push_back(b); }

  // Masking to 29 bits gives negative integers their two's complement form: -1 becomes 0x1FFFFFFF,
  // four bytes of 0xFF. Each byte but a fourth carries 7 bits, so 128 goes as 0x81 0x00. The
  // fourth carries 8, hence the shifts by 22, 15 and 8.
  void u29(std::uint32_t v) {
    v &= 0x1FFFFFFF;
    if (v < 0x80) {
      u8(static_cast<std::uint8_t>(v));
    } else if (v < 0x4000) {
      u8(static_cast<std::uint8_t>((v >> 7) | 0x80));
      u8(static_cast<std::uint8_t>(v & 0x7F));
    } else if (v < 0x200000) {
      u8(static_cast<std::uint8_t>((v >> 14) | 0x80));
      u8(static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80));
      u8(static_cast<std::uint8_t>(v & 0x7F));
    } else {
      u8(static_cast<std::uint8_t>((v >> 22) | 0x80));
      u8(static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80));
      u8(static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80));
      u8(static_cast<std::uint8_t>(v & 0xFF));
    }
  }

  void inlineLength(std::size_t n) { u29(static_cast<std::uint32_t>(std::min(n, kMaxLength) << 1) | 1); }

  // Writes "abc" as 0x07 and its bytes the first time and, if it became entry 0, as 0x00 after
  // that. The empty string is 0x01 each time and takes no index, as in the reader.
  void string(const std::string& s) {
    if (s.empty()) {
      u8(0x01);
      return;
    }
    const std::uint32_t h = detail::hashText(s);
    std::uint32_t* known = strings.find(s, h);
    if (known && *known <= kMaxLength) {
      u29(*known << 1);
      return;
    }
    if (known) *known = stringCount++;
    else strings.add(s, h, stringCount++);
    const std::size_t n = std::min(s.size(), kMaxLength);
    inlineLength(n);
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // True when the storage was written before (and a reference has been written instead).
  bool reference(const void* identity, const Value& v) {
    // Arrays, objects and bytes get their index before their content is written, so a child that
    // points back to its container finds it here.
    std::uint32_t* known = objects.find(identity);
    if (known && *known <= kMaxLength) {
      u29(*known << 1);
      return true;
    }
    if (known) *known = objectCount++;
    else objects.add(identity, objectCount++);
    written.push_back(v);
    return false;
  }

  void entries(const core::Entries& e) {
    // An empty key ends the list on the wire, so such an entry cannot be sent.
    for (const auto& [k, v] : e) {
      if (k.empty()) continue;
      string(k);
      value(v);
    }
    u8(0x01);
  }

  void value(const Value& v) {
    switch (v.type()) {
      case Value::Type::Undefined: u8(kUndefined); return;
      case Value::Type::Null: u8(kNull); return;
      case Value::Type::Boolean: u8(v.boolean() ? kTrue : kFalse); return;
      case Value::Type::Integer:
        if (v.integer() >= kMinInteger && v.integer() <= kMaxInteger) {
          u8(kInteger);
          u29(static_cast<std::uint32_t>(v.integer()));
        } else {
          u8(kDouble);
          detail::storeDouble(out, static_cast<double>(v.integer()));
        }
        return;
      case Value::Type::Number:
        u8(kDouble);
        detail::storeDouble(out, v.number());
        return;
      case Value::Type::Text:
        u8(kString);
        string(v.text());
        return;
      case Value::Type::Date:
        u8(kDate);
        ++objectCount;  // dates take a place in the object table
        u8(0x01);
        detail::storeDouble(out, v.number());
        return;
      case Value::Type::Xml: {
        u8(kXml);
        // XML takes an index but is not looked up, so it goes inline each time. Without the count,
        // references to later objects would be one off.
        ++objectCount;
        const std::string& s = v.text();
        const std::size_t n = std::min(s.size(), kMaxLength);
        inlineLength(n);
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        return;
      }
      case Value::Type::Bytes: {
        u8(kByteArray);
        const auto& b = v.byteData();
        if (reference(&b, v)) return;
        const std::size_t n = std::min(b.size(), kMaxLength);
        inlineLength(n);
        out.insert(out.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
        return;
      }
      case Value::Type::Array: {
        // The marker precedes a reference too; only the header after it differs. AMF0 has a marker
        // of its own for that.
        u8(kArray);
        if (reference(&v.items(), v)) return;
        const auto& dense = v.items();
        const std::size_t n = std::min(dense.size(), kMaxLength);
        inlineLength(n);
        entries(v.entries());
        for (std::size_t i = 0; i < n; ++i) value(dense[i]);
        return;
      }
      case Value::Type::Object: {
        u8(kObject);
        if (reference(&v.entries(), v)) return;
        // Every object goes as a dynamic one with no sealed members; one traits entry per class.
        const std::uint32_t h = detail::hashText(v.className());
        std::uint32_t* known = traits.find(v.className(), h);
        // A traits reference loses two bits to flags, so its limit is lower than for strings:
        // entry 3 goes as 0x0D.
        if (known && *known <= (kMaxU29 >> 2)) {
          u29((*known << 2) | 0x01);
        } else {
          if (known) *known = traitCount++;
          else traits.add(v.className(), h, traitCount++);
          u8(0x0B);
          string(v.className());
        }
        entries(v.entries());
        return;
      }
    }
  }
};

Amf3Writer::Amf3Writer() : impl_(std::make_unique<Impl>()) {}
Amf3Writer::~Amf3Writer() = default;
Amf3Writer::Amf3Writer(Amf3Writer&&) noexcept = default;
Amf3Writer& Amf3Writer::operator=(Amf3Writer&&) noexcept = default;

void Amf3Writer::write(const core::Value& v) { impl_->value(v); }
const Bytes& Amf3Writer::bytes() const { return impl_->out; }

// A fresh Impl empties the tables and restarts the counts, as the next message's reader starts
// with none.
Bytes Amf3Writer::take() {
  Bytes b = std::move(impl_->out);
  impl_ = std::make_unique<Impl>();
  return b;
}

core::Result<std::vector<core::Value>> decodeAllAmf3(const Bytes& b) { return detail::decodeAll<Amf3Reader>(b); }

}  // namespace platform::net::amf
