#include <charconv>
#include <limits>

#include "platform/net/amf/Internal.h"

namespace platform::net::amf {
namespace {

using core::Value;
using namespace detail::amf0;

}  // namespace

struct Amf0Writer::Impl {
  Bytes out;
  detail::StorageIndex objects;
  std::uint32_t objectCount = 0;
  std::vector<Value> written;  // keeps every referenced storage alive, so no address is reused

  void u8(std::uint8_t b) { out.push_back(b); }

  // True when the storage was written before (and a reference has been written instead).
  bool reference(const void* identity, const Value& v) {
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

  // Written for every key of every record, in the loops of its callers.
  [[gnu::always_inline]] void key(const std::string& k) {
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
      case Value::Type::Xml: string(v); return;
      case Value::Type::Date:
        u8(kDate);
        detail::storeDouble(out, v.number());
        detail::storeU16(out, 0);  // UTC
        return;
      case Value::Type::Bytes: amf3(v); return;
      case Value::Type::Array: array(v); return;
      case Value::Type::Object: object(v); return;
    }
  }

  // The short form for text that fits a 16-bit length; XML and longer text take 32 bits.
  void string(const Value& v) {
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
  }

  void object(const Value& v) {
    if (reference(&v.entries(), v)) return;
    if (v.className().empty()) {
      u8(kObject);
    } else {
      u8(kTypedObject);
      key(v.className());
    }
    entries(v.entries());
  }

  void array(const Value& v) {
    if (reference(&v.items(), v)) return;
    const auto& dense = v.items();
    const auto& named = v.entries();
    if (named.empty()) {
      strictArray(dense.size(), [&](std::size_t i) -> const Value& { return dense[i]; });
      return;
    }
    // Every element goes under its index key. A named key that repeats an index of the
    // dense part names the same element, and the dense one stands (as the AMF3 order of
    // named part, then dense part, has it); an empty key cannot be sent.
    std::vector<bool> inRun(named.size(), false);
    const std::vector<const Value*> run = elementRun(dense, named, inRun);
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
  }

  // The elements in index order: the dense part, then the named index keys that carry on its run
  // ("2" after two elements, then "3"...), which a reader takes into the dense part too. Those
  // named ones are marked in `inRun`.
  static std::vector<const Value*> elementRun(const std::vector<Value>& dense, const core::Entries& named,
                                              std::vector<bool>& inRun) {
    std::vector<const Value*> run;
    run.reserve(dense.size());
    for (const auto& item : dense) run.push_back(&item);
    std::unordered_map<std::size_t, std::size_t> at;  // index -> first place in named
    for (std::size_t i = 0; i < named.size(); ++i) {
      std::size_t index;
      if (arrayIndex(named[i].first, index) && index >= dense.size()) at.emplace(index, i);
    }
    for (auto it = at.find(run.size()); it != at.end(); it = at.find(run.size())) {
      run.push_back(&named[it->second].second);
      inRun[it->second] = true;
    }
    return run;
  }
};

Amf0Writer::Amf0Writer() : impl_(std::make_unique<Impl>()) {}
Amf0Writer::~Amf0Writer() = default;
Amf0Writer::Amf0Writer(Amf0Writer&&) noexcept = default;
Amf0Writer& Amf0Writer::operator=(Amf0Writer&&) noexcept = default;

void Amf0Writer::write(const core::Value& v) { impl_->value(v); }
void Amf0Writer::writeAmf3(const core::Value& v) { impl_->amf3(v); }
const Bytes& Amf0Writer::bytes() const { return impl_->out; }

Bytes Amf0Writer::take() {
  Bytes b = std::move(impl_->out);
  impl_ = std::make_unique<Impl>();
  return b;
}

}  // namespace platform::net::amf
