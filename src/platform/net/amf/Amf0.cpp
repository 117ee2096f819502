/*
 * Turns AMF0 bytes into core::Value trees and back. value() switches on a marker byte and recurses
 * through containers, each of which takes a slot in the object table before its children are read
 * and fills it when they are done, so references resolve by opening order. Key and value pairs
 * gather on one shared stack, from which a container takes its part at the end. The first error is
 * kept, and a reader that has failed stays failed. The writer numbers arrays and objects in that
 * same opening order and replaces storage met before by its number.
 */
#include <charconv>
#include <limits>

#include "platform/net/amf/Internal.h"

namespace platform::net::amf {
namespace {

using core::Value;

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

std::string hexByte(std::uint8_t b) {
  static const char* digits = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// The index an ECMA array key names, when it is a plain one ("0", "17"; not "01", "-1", "+1").
bool arrayIndex(const std::string& key, std::size_t& index) {
  // Ten characters at most keep the number far inside 64 bits. from_chars takes no sign for an
  // unsigned type, and the check on its end refuses "12a", where it stops at the "a". index is
  // written only on success.
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return false;
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
  if (ec != std::errc() || end != key.data() + key.size()) return false;
  index = static_cast<std::size_t>(n);
  return true;
}

// An ECMA array keeps its elements under index keys, in any order. The run of indices from 0
// becomes the dense part; every other key stays named, in wire order.
Value ecmaArray(core::Entries named) {
  // Worked through: keys "1", "0", "x", "5" are four entries. "5" is not below 4, so the map holds
  // 1 at place 0 and 0 at place 1. The dense part becomes the values of "0" and "1", while "x" and
  // "5" stay named.
  std::unordered_map<std::size_t, std::size_t> positions;  // index -> place in named
  for (std::size_t i = 0; i < named.size(); ++i) {
    std::size_t index;
    // A run from 0 cannot be longer than the number of entries, so larger indices could not join
    // it and are kept out of the map.
    if (arrayIndex(named[i].first, index) && index < named.size()) positions.emplace(index, i);
  }
  if (positions.empty()) return Value::array({}, std::move(named));
  std::vector<Value> dense;
  std::vector<bool> moved(named.size(), false);
  for (auto it = positions.find(0); it != positions.end(); it = positions.find(dense.size())) {
    dense.push_back(std::move(named[it->second].second));
    moved[it->second] = true;
  }
  core::Entries rest;
  rest.reserve(named.size() - dense.size());
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (!moved[i]) rest.push_back(std::move(named[i]));
  }
  return Value::array(std::move(dense), std::move(rest));
}

// Counts one open container for as long as it lives. The destructor takes the level back on every
// early return, so depth is right again after a failure too.
struct DepthGuard {
  std::size_t& depth;
  explicit DepthGuard(std::size_t& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

// State of one reader. The parsing methods return false on failure and leave the reason in
// errorMessage and errorAt; pos never passes size, which the subtraction in need() relies on.
struct Amf0Reader::Impl {
  Impl(const std::uint8_t* data, std::size_t size, Limits limits) : data(data), size(size), limits(limits) {}

  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  Limits limits;
  std::size_t depth = 0;
  std::size_t peak = 0;  // deepest level reached inside the innermost open container
  detail::Budget budget;
  std::string errorMessage;
  std::size_t errorAt = 0;
  // Containers in the order they open on the wire, which is the index a reference carries. Other
  // values, dates among them, take no place here.
  std::vector<detail::Slot> objects;
  detail::EntryStack stack;

  bool failed() const { return !errorMessage.empty(); }
  core::Error error() const { return core::makeError("amf", errorMessage, errorAt); }

  // Keeps the first failure, so the offset stays that of the original cause while the callers
  // unwind. The returned false lets a caller write return fail(...). failed() tests the text, so a
  // message must not be empty.
  bool fail(std::string message, std::size_t at) {
    if (errorMessage.empty()) {
      errorMessage = std::move(message);
      errorAt = at;
    }
    return false;
  }

  // Compares with what is left instead of adding to pos, since pos + n could wrap for a huge n. at
  // is where the error is reported, often the marker and not pos.
  bool need(std::size_t n, std::size_t at) {
    if (n <= size - pos) return true;
    return fail("truncated input", at);
  }

  bool u16(std::uint16_t& out) {
    if (!need(2, pos)) return false;
    out = detail::loadU16(data + pos);
    pos += 2;
    return true;
  }

  bool u32(std::uint32_t& out) {
    if (!need(4, pos)) return false;
    out = detail::loadU32(data + pos);
    pos += 4;
    return true;
  }

  bool number(double& out) {
    if (!need(8, pos)) return false;
    out = detail::loadDouble(data + pos);
    pos += 8;
    return true;
  }

  // Charges n values to the message. The min() keeps the subtraction from wrapping if the count is
  // already above the cap. With a cap of 10 and 8 used, 2 more pass and 3 are refused with nothing
  // added.
  bool countValues(std::size_t n, std::size_t at) {
    if (n > limits.maxItems - std::min(budget.values, limits.maxItems)) return fail("too many values", at);
    budget.values += n;
    return true;
  }

  bool countKey(std::size_t n, std::size_t at) {
    if (n > limits.maxStringBytes - std::min(budget.keyBytes, limits.maxStringBytes))
      return fail("too many key bytes", at);
    budget.keyBytes += n;
    return true;
  }

  // A UTF-8 text of the given length at pos.
  bool text(std::size_t length, std::size_t at, std::string& out) {
    if (length > limits.maxStringBytes) return fail("string too long", at);
    if (!need(length, at)) return false;
    out.assign(reinterpret_cast<const char*>(data + pos), length);
    pos += length;
    return true;
  }

  bool key(std::string& out) {
    const std::size_t at = pos;
    std::uint16_t length;
    if (!u16(length)) return false;
    if (!need(length, at) || !countKey(length, at)) return false;
    out.assign(reinterpret_cast<const char*>(data + pos), length);
    pos += length;
    return true;
  }

  // Key and value pairs up to the empty key and the object-end marker.
  bool entries() {
    for (;;) {
      std::string k;
      if (!key(k)) return false;
      if (k.empty()) {
        if (!need(1, pos)) return false;
        if (data[pos] != kObjectEnd) return fail("object end expected", pos);
        ++pos;
        return true;
      }
      // The value is read into a local and pushed afterwards: by then nested containers have taken
      // their own pairs off the stack, so the pairs of this one lie together.
      Value v;
      if (!value(v)) return false;
      stack.push(std::move(k), std::move(v));
    }
  }

  // Must run before the children are read, or a nested container would get the lower index and
  // later references would hit the wrong object. Until completeSlot() the slot's size stays 0,
  // which marks it as open.
  std::size_t reserveSlot() {
    objects.push_back(detail::Slot{});
    detail::openNesting(objects.back(), depth, peak);
    return objects.size() - 1;
  }

  // Stores the finished value with its cost, the container itself included: an array of three
  // numbers counts 4. The slot is addressed by index because children may have grown the table and
  // moved its elements. Call it while the DepthGuard is still alive, at the depth reserveSlot()
  // saw.
  void completeSlot(std::size_t slot, const Value& v, std::size_t valuesBefore) {
    objects[slot].value = v;
    objects[slot].size = budget.values - valuesBefore;
    detail::closeNesting(objects[slot], depth, peak);
  }

  bool value(Value& out) {
    const std::size_t at = pos;
    if (!need(1, at)) return false;
    const std::uint8_t marker = data[pos++];
    switch (marker) {
      case kNumber: {
        double d;
        if (!number(d)) return false;
        out = Value(d);
        return countValues(1, at);
      }
      case kBoolean:
        if (!need(1, pos)) return false;
        out = Value(data[pos++] != 0);
        return countValues(1, at);
      case kString:
      case kLongString:
      case kXmlDocument: {
        std::uint32_t length;
        if (marker == kString) {
          std::uint16_t n;
          if (!u16(n)) return false;
          length = n;
        } else if (!u32(length)) {
          return false;
        }
        std::string s;
        if (!text(length, at, s)) return false;
        out = marker == kXmlDocument ? Value::xml(std::move(s)) : Value(std::move(s));
        return countValues(1, at);
      }
      case kNull: out = Value(nullptr); return countValues(1, at);
      case kUndefined: out = Value(); return countValues(1, at);
      case kReference: {
        std::uint16_t index;
        if (!u16(index)) return false;
        if (index >= objects.size()) return fail("object reference out of range", at);
        // Size 0 means the target is still being read, so this reference sits inside it and would
        // make a cycle.
        if (objects[index].size == 0) return fail("reference to a value that contains it", at);
        // The target brings its own levels along: at depth 60 a value of height 5 would reach 65,
        // above a cap of 64.
        if (depth + objects[index].height > limits.maxDepth) return fail("nesting too deep", at);
        peak = std::max(peak, depth + objects[index].height);
        if (!countValues(objects[index].size, at)) return false;
        out = objects[index].value;
        return true;
      }
      case kObject:
      case kTypedObject: {
        std::string className;
        if (marker == kTypedObject && !key(className)) return false;
        DepthGuard guard(depth);
        if (depth > limits.maxDepth) return fail("nesting too deep", at);
        const std::size_t before = budget.values;
        if (!countValues(1, at)) return false;
        const std::size_t slot = reserveSlot();
        const std::size_t mark = stack.mark();
        if (!entries()) return false;
        out = Value::object(std::move(className), stack.take(mark));
        completeSlot(slot, out, before);
        return true;
      }
      case kEcmaArray: {
        std::uint32_t declared;  // a hint only: the entries run to the object end
        if (!u32(declared)) return false;
        DepthGuard guard(depth);
        if (depth > limits.maxDepth) return fail("nesting too deep", at);
        const std::size_t before = budget.values;
        if (!countValues(1, at)) return false;
        const std::size_t slot = reserveSlot();
        const std::size_t mark = stack.mark();
        if (!entries()) return false;
        out = ecmaArray(stack.take(mark));
        completeSlot(slot, out, before);
        return true;
      }
      case kStrictArray: {
        std::uint32_t count;
        if (!u32(count)) return false;
        if (count > limits.maxItems) return fail("collection of " + std::to_string(count) + " items is too large", at);
        // An element takes at least its marker byte, so a count above the bytes left cannot be
        // met. This has to precede the vector, which allocates count values at once.
        if (count > size - pos) return fail("count beyond the input", at);
        DepthGuard guard(depth);
        if (depth > limits.maxDepth) return fail("nesting too deep", at);
        const std::size_t before = budget.values;
        if (!countValues(1, at)) return false;
        const std::size_t slot = reserveSlot();
        std::vector<Value> items(count);
        for (auto& item : items) {
          if (!value(item)) return false;
        }
        out = Value::array(std::move(items));
        completeSlot(slot, out, before);
        return true;
      }
      case kDate: {
        double ms;
        if (!number(ms)) return false;
        std::uint16_t zone;  // minutes from UTC; the time itself is already UTC
        if (!u16(zone)) return false;
        out = Value::date(ms);
        return countValues(1, at);
      }
      case kSwitchToAmf3: return amf3(out);
      case kObjectEnd: return fail("object end outside an object", at);
      case kMovieClip:
      case kUnsupported:
      case kRecordSet: return fail("unsupported AMF0 marker " + hexByte(marker), at);
      default: return fail("unknown AMF0 marker " + hexByte(marker), at);
    }
  }

  // One AMF3 value, with its own reference tables, in this message's caps.
  bool amf3(Value& out) {
    // The sub-reader gets the whole input and starts at pos, so its error offsets are offsets in
    // this message. Depth, peak and budget are carried over; pos and peak come back. depth needs
    // no copy back, as the guards in the sub-reader restore it.
    Amf3Reader sub(data, size, limits);
    Amf3Reader::Impl& s = *sub.impl_;
    s.pos = pos;
    s.depth = depth;
    s.peak = peak;
    s.budget = &budget;
    if (!s.readValue(out)) return fail(s.errorMessage, s.errorAt);
    pos = s.pos;
    peak = s.peak;
    return true;
  }
};

Amf0Reader::Amf0Reader(const std::uint8_t* data, std::size_t size, Limits limits)
    : impl_(std::make_unique<Impl>(data, size, limits)) {}
Amf0Reader::~Amf0Reader() = default;
Amf0Reader::Amf0Reader(Amf0Reader&&) noexcept = default;
Amf0Reader& Amf0Reader::operator=(Amf0Reader&&) noexcept = default;

// Checks failed() first: after an error the tables and the stack may be half filled, so later
// calls return the same error and read nothing.
core::Result<core::Value> Amf0Reader::read() {
  Value v;
  if (impl_->failed() || !impl_->value(v)) return impl_->error();
  return v;
}

bool Amf0Reader::atEnd() const { return impl_->pos >= impl_->size; }
std::size_t Amf0Reader::offset() const { return impl_->pos; }

// ---------------------------------------------------------------------------------------------
// Writer

struct Amf0Writer::Impl {
  Bytes out;
  detail::StorageIndex objects;
  std::uint32_t objectCount = 0;
  std::vector<Value> written;  // keeps every referenced storage alive, so no address is reused

  void u8(std::uint8_t b) { out.push_back(b); }

  // True when the storage was written before (and a reference has been written instead).
  bool reference(const void* identity, const Value& v) {
    // A reference holds 16 bits. Storage numbered above 65535 is therefore written in full again,
    // and takes the new number that the reader will give the copy. The number is assigned before
    // the children are written, so a child that points back finds it.
    std::uint32_t* known = objects.find(identity);
    if (known && *known <= 0xFFFF) {
      u8(kReference);
      detail::storeU16(out, static_cast<std::uint16_t>(*known));
      return true;
    }
    if (known) *known = objectCount++;
    else objects.add(identity, objectCount++);
    written.push_back(v);
    return false;
  }

  void key(const std::string& k) {
    const std::size_t n = std::min<std::size_t>(k.size(), 0xFFFF);
    detail::storeU16(out, static_cast<std::uint16_t>(n));
    out.insert(out.end(), k.begin(), k.begin() + static_cast<std::ptrdiff_t>(n));
  }

  void entries(const core::Entries& e) {
    // An empty key is the object end on the wire, so such an entry cannot be sent.
    for (const auto& [k, v] : e) {
      if (k.empty()) continue;
      key(k);
      value(v);
    }
    detail::storeU16(out, 0);
    u8(kObjectEnd);
  }

  void amf3(const Value& v) {
    u8(kSwitchToAmf3);
    // The reading side starts fresh AMF3 tables at each 0x11, so a writer kept between calls would
    // refer to entries that do not exist there. objectCount is left alone, as the value takes no
    // AMF0 slot.
    Amf3Writer w;
    w.write(v);
    const Bytes& b = w.bytes();
    out.insert(out.end(), b.begin(), b.end());
  }

  template <class At>
  void strictArray(std::size_t count, At at) {
    u8(kStrictArray);
    detail::storeU32(out, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) value(at(i));
  }

  void value(const Value& v) {
    switch (v.type()) {
      case Value::Type::Undefined: u8(kUndefined); return;
      case Value::Type::Null: u8(kNull); return;
      case Value::Type::Boolean:
        u8(kBoolean);
        u8(v.boolean() ? 1 : 0);
        return;
      case Value::Type::Integer:
      case Value::Type::Number:
        u8(kNumber);
        detail::storeDouble(out, v.number());
        return;
      case Value::Type::Text:
      case Value::Type::Xml: {
        const std::string& s = v.text();
        if (v.isText() && s.size() <= 0xFFFF) {
          u8(kString);
          detail::storeU16(out, static_cast<std::uint16_t>(s.size()));
          out.insert(out.end(), s.begin(), s.end());
          return;
        }
        u8(v.isXml() ? kXmlDocument : kLongString);
        const std::size_t n = std::min<std::size_t>(s.size(), std::numeric_limits<std::uint32_t>::max());
        detail::storeU32(out, static_cast<std::uint32_t>(n));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        return;
      }
      case Value::Type::Date:
        u8(kDate);
        detail::storeDouble(out, v.number());
        detail::storeU16(out, 0);  // UTC
        return;
      case Value::Type::Bytes: amf3(v); return;
      case Value::Type::Array: {
        // The address of the item storage is the identity, so two Values that share it become one
        // array on the wire.
        if (reference(&v.items(), v)) return;
        const auto& dense = v.items();
        const auto& named = v.entries();
        if (named.empty()) {
          strictArray(dense.size(), [&](std::size_t i) -> const Value& { return dense[i]; });
          return;
        }
        // Every element goes under its index key. A named key that repeats an index of the
        // dense part names the same element, and the dense one stands (as the AMF3 order of
        // named part, then dense part, has it); an empty key cannot be sent. Named index keys
        // that carry on the run of the dense part ("2" after two elements, then "3"...) are
        // elements too: a reader takes them into the dense part, so they go as such.
        std::vector<const Value*> run;
        run.reserve(dense.size());
        for (const auto& item : dense) run.push_back(&item);
        std::vector<bool> inRun(named.size(), false);
        if (!named.empty()) {
          // Worked through: two dense elements and the named keys "3", "2", "x". The map holds 3
          // at place 0 and 2 at place 1; the loop finds 2, then 3, and stops at 4. run has four
          // elements, one key is left, and the declared count is 5.
          std::unordered_map<std::size_t, std::size_t> at;  // index -> first place in named
          for (std::size_t i = 0; i < named.size(); ++i) {
            std::size_t index;
            if (arrayIndex(named[i].first, index) && index >= dense.size()) at.emplace(index, i);
          }
          for (auto it = at.find(run.size()); it != at.end(); it = at.find(run.size())) {
            run.push_back(&named[it->second].second);
            inRun[it->second] = true;
          }
        }
        auto sendable = [&](std::size_t i) {
          std::size_t index;
          const std::string& k = named[i].first;
          return !inRun[i] && !k.empty() && !(arrayIndex(k, index) && index < run.size());
        };
        std::size_t others = 0;
        for (std::size_t i = 0; i < named.size(); ++i) others += sendable(i) ? 1 : 0;
        // With nothing named left to send, the array is plain: the strict form is what a
        // reader gives back, so writing it again yields the same bytes.
        if (others == 0) {
          strictArray(run.size(), [&](std::size_t i) -> const Value& { return *run[i]; });
          return;
        }
        u8(kEcmaArray);
        detail::storeU32(out, static_cast<std::uint32_t>(run.size() + others));
        // Room for the 20 digits of the largest 64-bit index. to_chars adds no terminator, so the
        // string is built from the end pointer.
        char digits[24];
        for (std::size_t i = 0; i < run.size(); ++i) {
          auto [end, ec] = std::to_chars(digits, digits + sizeof digits, i);
          (void)ec;
          key(std::string(digits, end));
          value(*run[i]);
        }
        for (std::size_t i = 0; i < named.size(); ++i) {
          if (!sendable(i)) continue;
          key(named[i].first);
          value(named[i].second);
        }
        detail::storeU16(out, 0);
        u8(kObjectEnd);
        return;
      }
      case Value::Type::Object: {
        if (reference(&v.entries(), v)) return;
        if (v.className().empty()) {
          u8(kObject);
        } else {
          u8(kTypedObject);
          key(v.className());
        }
        entries(v.entries());
        return;
      }
    }
  }
};

Amf0Writer::Amf0Writer() : impl_(std::make_unique<Impl>()) {}
Amf0Writer::~Amf0Writer() = default;
Amf0Writer::Amf0Writer(Amf0Writer&&) noexcept = default;
Amf0Writer& Amf0Writer::operator=(Amf0Writer&&) noexcept = default;

void Amf0Writer::write(const core::Value& v) { impl_->value(v); }
void Amf0Writer::writeAmf3(const core::Value& v) { impl_->amf3(v); }
const Bytes& Amf0Writer::bytes() const { return impl_->out; }

// The fresh Impl restarts the numbering at 0; indices from the message taken away mean nothing in
// the next one.
Bytes Amf0Writer::take() {
  Bytes b = std::move(impl_->out);
  impl_ = std::make_unique<Impl>();
  return b;
}

core::Result<std::vector<core::Value>> decodeAllAmf0(const Bytes& b) { return detail::decodeAll<Amf0Reader>(b); }

}  // namespace platform::net::amf
