/*
 * Decodes an AMF0 message from a borrowed byte buffer, value by value, by recursive descent. The
 * byte under the cursor picks the branch; containers come back into the same dispatcher for what
 * they hold, gather keyed entries on one shared stack and take a reference slot as they open.
 * Values and key bytes are charged to one budget, which is also lent to the AMF3 reader that takes
 * over at a switch marker. The first failure is kept and ends the reader: later reads return the
 * same error.
 */
#include <charconv>
#include <limits>

#include "platform/net/amf/Internal.h"

namespace platform::net::amf {
namespace {

using core::Value;
using namespace detail::amf0;

std::string hexByte(std::uint8_t b) {
  static const char* digits = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// An ECMA array keeps its elements under index keys, in any order. The run of indices from 0
// becomes the dense part; every other key stays named, in wire order.
Value ecmaArray(core::Entries named) {
  std::unordered_map<std::size_t, std::size_t> positions;  // index -> place in named
  for (std::size_t i = 0; i < named.size(); ++i) {
    std::size_t index;
    // With n entries a run from 0 cannot get past index n - 1, so a larger index stays named. Keys
    // "1", "0", "7", "x" put only 1 and 0 in the map: the dense part becomes the values of "0" and
    // "1", and "7" and "x" remain named.
    if (arrayIndex(named[i].first, index) && index < named.size()) positions.emplace(index, i);
  }
  if (positions.empty()) return Value::array({}, std::move(named));
  std::vector<Value> dense;
  std::vector<bool> moved(named.size(), false);
  // dense.size() is the next index wanted, so the run stops at the first gap: with "0", "1", "3",
  // "x" the key "3" is in the map but stays named.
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

// Gives the level back on every way out of a scope, early error returns included.
struct DepthGuard {
  std::size_t& depth;
  explicit DepthGuard(std::size_t& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

struct Amf0Reader::Impl {
  Impl(const std::uint8_t* bytes, std::size_t length, Limits caps) : data(bytes), size(length), limits(caps) {}

  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  Limits limits;
  std::size_t depth = 0;
  std::size_t peak = 0;  // deepest level reached inside the innermost open container
  detail::Budget budget;
  // Doubles as the failure flag, so a failure must not carry an empty message.
  std::string errorMessage;
  std::size_t errorAt = 0;
  std::vector<detail::Slot> objects;
  detail::EntryStack stack;

  bool failed() const { return !errorMessage.empty(); }
  core::Error error() const { return core::makeError("amf", errorMessage, errorAt); }

  // Keeps the first failure and ignores later ones; returns false so that a caller can return the
  // call itself.
  bool fail(std::string message, std::size_t at) {
    if (errorMessage.empty()) {
      errorMessage = std::move(message);
      errorAt = at;
    }
    return false;
  }

  // Compares with what is left instead of adding n to pos, which could overflow. That needs pos
  // never to pass size, so reads advance it only after this check.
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

  // With maxItems 10 and 8 values used, 2 more pass and 3 fail. The min keeps the subtraction from
  // wrapping should the total ever stand above the cap.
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
      Value v;
      if (!value(v)) return false;
      // Pushed only once the value is complete: nested containers use the same stack and have
      // taken their own entries off by then.
      stack.push(std::move(k), std::move(v));
    }
  }

  // Slots are numbered in the order containers open, outer before inner, which is how references
  // count them. An index is returned because nested containers may reallocate the vector.
  std::size_t reserveSlot() {
    objects.push_back(detail::Slot{});
    detail::openNesting(objects.back(), depth, peak);
    return objects.size() - 1;
  }

  // The size is what the container cost, itself included: an object holding two numbers cost 3, so
  // each reference to it costs 3 more.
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
      case kXmlDocument: return string(marker, at, out);
      case kNull: out = Value(nullptr); return countValues(1, at);
      case kUndefined: out = Value(); return countValues(1, at);
      case kReference: return reference(at, out);
      case kObject:
      case kTypedObject: return object(marker, at, out);
      case kEcmaArray: return ecmaArrayValue(at, out);
      case kStrictArray: return strictArray(at, out);
      case kDate: return date(at, out);
      case kSwitchToAmf3: return amf3(out);
      case kObjectEnd: return fail("object end outside an object", at);
      case kMovieClip:
      case kUnsupported:
      case kRecordSet: return fail("unsupported AMF0 marker " + hexByte(marker), at);
      default: return fail("unknown AMF0 marker " + hexByte(marker), at);
    }
  }

  // A string, a long string or an XML document: a 16-bit length for the first, 32 for the others.
  bool string(std::uint8_t marker, std::size_t at, Value& out) {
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

  // A container read before, shared again: it counts in full against the caps where it reappears.
  bool reference(std::size_t at, Value& out) {
    std::uint16_t index;
    if (!u16(index)) return false;
    if (index >= objects.size()) return fail("object reference out of range", at);
    // A finished container has counted at least itself, so size 0 means it is still open.
    if (objects[index].size == 0) return fail("reference to a value that contains it", at);
    // The shared contents count as if nested here: at depth 60 a height of 5 breaks a cap of 64.
    // peak takes the same sum, for the containers around the reference.
    if (depth + objects[index].height > limits.maxDepth) return fail("nesting too deep", at);
    peak = std::max(peak, depth + objects[index].height);
    if (!countValues(objects[index].size, at)) return false;
    out = objects[index].value;
    return true;
  }

  // A value that holds others, one level deeper: it counts as a value and takes a reference slot
  // before `contents` reads what it holds.
  template <class Contents>
  bool container(std::size_t at, Value& out, Contents contents) {
    // The level is entered before the check, so a maxDepth of 64 admits 64 nested containers and
    // refuses the next.
    DepthGuard guard(depth);
    if (depth > limits.maxDepth) return fail("nesting too deep", at);
    // Taken before the container is charged, so that its own unit is part of the size
    // completeSlot() works out.
    const std::size_t before = budget.values;
    if (!countValues(1, at)) return false;
    const std::size_t slot = reserveSlot();
    if (!contents(out)) return false;
    completeSlot(slot, out, before);
    return true;
  }

  bool object(std::uint8_t marker, std::size_t at, Value& out) {
    std::string className;
    if (marker == kTypedObject && !key(className)) return false;
    return container(at, out, [&](Value& o) {
      // Entries of enclosing containers lie below this mark; only those pushed after it belong to
      // this object.
      const std::size_t mark = stack.mark();
      if (!entries()) return false;
      o = Value::object(std::move(className), stack.take(mark));
      return true;
    });
  }

  bool ecmaArrayValue(std::size_t at, Value& out) {
    std::uint32_t declared;  // a hint only: the entries run to the object end
    if (!u32(declared)) return false;
    return container(at, out, [&](Value& o) {
      const std::size_t mark = stack.mark();
      if (!entries()) return false;
      o = ecmaArray(stack.take(mark));
      return true;
    });
  }

  bool strictArray(std::size_t at, Value& out) {
    std::uint32_t count;
    if (!u32(count)) return false;
    if (count > limits.maxItems) return fail("collection of " + std::to_string(count) + " items is too large", at);
    // Each value takes at least its marker byte, so a count above the bytes left cannot be met.
    // Checked before the vector is sized, or a few bytes of input could demand a huge allocation.
    if (count > size - pos) return fail("count beyond the input", at);
    return container(at, out, [&](Value& o) {
      std::vector<Value> items(count);
      for (auto& item : items) {
        if (!value(item)) return false;
      }
      o = Value::array(std::move(items));
      return true;
    });
  }

  bool date(std::size_t at, Value& out) {
    double ms;
    if (!number(ms)) return false;
    std::uint16_t zone;  // minutes from UTC; the time itself is already UTC
    if (!u16(zone)) return false;
    out = Value::date(ms);
    return countValues(1, at);
  }

  // One AMF3 value, with its own reference tables, in this message's caps.
  bool amf3(Value& out) {
    // Gets the whole buffer and the current position, not just the tail, so its error offsets hold
    // for this message unchanged. The budget is shared by pointer, while depth and peak are copied
    // in, so nesting goes on counting from the current level.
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

core::Result<core::Value> Amf0Reader::read() {
  Value v;
  // After a failure pos may stand inside a value, so nothing more is read. Reading at the end of
  // the input also fails, as truncated input, so a loop over values has to test atEnd() first.
  if (impl_->failed() || !impl_->value(v)) return impl_->error();
  return v;
}

bool Amf0Reader::atEnd() const { return impl_->pos >= impl_->size; }
// After a failure this is where reading stopped; the error carries its own offset, which may be
// earlier.
std::size_t Amf0Reader::offset() const { return impl_->pos; }

core::Result<std::vector<core::Value>> decodeAllAmf0(const Bytes& b) { return detail::decodeAll<Amf0Reader>(b); }

}  // namespace platform::net::amf
