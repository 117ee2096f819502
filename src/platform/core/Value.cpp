/*
 * Implements a dynamically typed value and the number and text conversions that go with it. type_
 * decides which part of a Value is in use: small scalars sit in the union, while text, arrays,
 * objects and bytes sit in a block held by p_. Copying a Value copies the pointer, so a change
 * made through set(), push() or setAt() shows in every copy until clone() separates them. The
 * conversion methods pick a rule by type and hand the digit work to the free functions
 * numberToText(), textToNumber(), toInt32() and toUint32().
 */
#include "platform/core/Value.h"

#include "platform/core/BlockPool.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform::core {
namespace {

// Accessors that return a const reference need something to refer to when the type differs or a
// key is missing; these shared empty values fill that role.
const Value kUndefined;
const std::string kEmptyText;
const Entries kNoEntries;
const std::vector<Value> kNoItems;
const std::vector<std::uint8_t> kNoBytes;

// allocate_shared places the object and its reference counts in one allocation. The shared_ptr
// remembers how to destroy a T, so the right destructor still runs after p_ has stored it as
// shared_ptr<void>.
template <class T, class... Args>
std::shared_ptr<T> makeBlock(Args&&... args) {
  return std::allocate_shared<T>(detail::PoolAllocator<T>(), std::forward<Args>(args)...);
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  // Also skip U+00A0 (no-break space), which servers paste into numbers now and then.
  auto nbspAt = [&](std::size_t i) { return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xC2 && static_cast<unsigned char>(s[i + 1]) == 0xA0; };
  while (b < e) {
    if (isBlank(static_cast<unsigned char>(s[b]))) ++b;
    else if (nbspAt(b)) b += 2;
    else break;
  }
  // e never passes b, and the two-byte case needs e >= b + 2, so a text of blanks alone ends as an
  // empty view.
  while (e > b) {
    if (isBlank(static_cast<unsigned char>(s[e - 1]))) --e;
    else if (e >= b + 2 && nbspAt(e - 2)) e -= 2;
    else break;
  }
  return s.substr(b, e - b);
}

// A linear search that returns the first match. The pointer leads into the vector and holds only
// until entries are added or removed.
const Value* findEntry(const Entries& entries, std::string_view key) {
  for (const auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace

// These four casts check nothing: p_ is untyped, so the caller must have tested type_ first. They
// are const yet give a mutable pointer, because the block is shared and not part of the Value
// itself.
std::string* Value::s() const { return static_cast<std::string*>(p_.get()); }
ArrayData* Value::a() const { return static_cast<ArrayData*>(p_.get()); }
ObjectData* Value::o() const { return static_cast<ObjectData*>(p_.get()); }
std::vector<std::uint8_t>* Value::by() const { return static_cast<std::vector<std::uint8_t>*>(p_.get()); }

Value::Value(std::nullptr_t) : type_(Type::Null) {}
Value::Value(bool b) : type_(Type::Boolean) { b_ = b; }
Value::Value(int i) : type_(Type::Integer) { i_ = i; }
Value::Value(long i) : type_(Type::Integer) { i_ = i; }
Value::Value(long long i) : type_(Type::Integer) { i_ = i; }
Value::Value(unsigned i) : type_(Type::Integer) { i_ = i; }
Value::Value(unsigned long i) : type_(Type::Integer) { i_ = static_cast<std::int64_t>(i); }
Value::Value(unsigned long long i) : type_(Type::Integer) { i_ = static_cast<std::int64_t>(i); }
Value::Value(double d) : type_(Type::Number) { d_ = d; }
// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a built-in conversion and beats one through std::string. A null pointer becomes "".
Value::Value(const char* s) : type_(Type::Text), p_(makeBlock<std::string>(s ? s : "")) {}
Value::Value(std::string s) : type_(Type::Text), p_(makeBlock<std::string>(std::move(s))) {}
Value::Value(std::string_view s) : type_(Type::Text), p_(makeBlock<std::string>(s)) {}

Value Value::array() {
  Value v;
  v.type_ = Type::Array;
  v.p_ = makeBlock<ArrayData>();
  return v;
}

Value Value::array(std::vector<Value> items) {
  Value v = array();
  v.a()->dense = std::move(items);
  return v;
}

Value Value::object(std::string className) {
  Value v;
  v.type_ = Type::Object;
  v.p_ = makeBlock<ObjectData>();
  v.o()->className = std::move(className);
  return v;
}

Value Value::object(std::initializer_list<std::pair<std::string, Value>> entries) {
  Value v = object();
  // Going through set() means a repeated key keeps its first position and takes its last value.
  for (const auto& [k, val] : entries) v.set(k, val);
  return v;
}

Value Value::object(std::string className, Entries entries) {
  Value v = object(std::move(className));
  // Stored unchecked: with a duplicate key, get() and set() would reach only the first entry while
  // entries() listed both.
  v.o()->entries = std::move(entries);
  return v;
}

Value Value::array(std::vector<Value> dense, Entries named) {
  Value v = array(std::move(dense));
  v.a()->named = std::move(named);
  return v;
}

Value Value::date(double ms) {
  Value v;
  v.type_ = Type::Date;
  // A date is held in d_ like a Number and needs no block; only type_ tells the two apart.
  v.d_ = ms;
  return v;
}

Value Value::bytes(std::vector<std::uint8_t> data) {
  Value v;
  v.type_ = Type::Bytes;
  v.p_ = makeBlock<std::vector<std::uint8_t>>(std::move(data));
  return v;
}

Value Value::xml(std::string text) {
  Value v;
  v.type_ = Type::Xml;
  v.p_ = makeBlock<std::string>(std::move(text));
  return v;
}

// Reads the stored number without converting: the text "7" gives NaN here but 7 from toNumber().
double Value::number() const {
  switch (type_) {
    case Type::Integer: return static_cast<double>(i_);
    case Type::Number:
    case Type::Date: return d_;
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

const std::string& Value::text() const {
  return (type_ == Type::Text || type_ == Type::Xml) && p_ ? *s() : kEmptyText;
}

double Value::toNumber() const {
  switch (type_) {
    case Type::Undefined: return std::numeric_limits<double>::quiet_NaN();
    case Type::Null: return 0;
    case Type::Boolean: return b_ ? 1 : 0;
    case Type::Integer: return static_cast<double>(i_);
    case Type::Number:
    case Type::Date: return d_;
    case Type::Text:
    case Type::Xml: return textToNumber(*s());
    case Type::Array:
      // As ECMAScript: an array converts through its text ([] -> 0, [7] -> 7).
      return textToNumber(toText());
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

std::int32_t Value::toInt32() const {
  // Taking the low 32 bits straight from i_ avoids a trip through double, which cannot hold every
  // integer above 2^53. 4294967297 gives 1.
  if (type_ == Type::Integer) return static_cast<std::int32_t>(static_cast<std::uint32_t>(i_));
  return core::toInt32(toNumber());
}

std::uint32_t Value::toUint32() const {
  if (type_ == Type::Integer) return static_cast<std::uint32_t>(i_);
  return core::toUint32(toNumber());
}

bool Value::toBoolean() const {
  switch (type_) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Boolean: return b_;
    case Type::Integer: return i_ != 0;
    case Type::Number: return d_ != 0 && !std::isnan(d_);
    case Type::Text: return !s()->empty();
    // Arrays, objects and bytes count as true even when empty, and so do dates and Xml. For Text
    // only the length matters, so "0" is true.
    default: return true;
  }
}

std::string Value::toText() const {
  switch (type_) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Boolean: return b_ ? "true" : "false";
    case Type::Integer: return std::to_string(i_);
    case Type::Number: return numberToText(d_);
    case Type::Date: return numberToText(d_);
    case Type::Text:
    case Type::Xml: return *s();
    case Type::Array: {
      std::string out;
      for (std::size_t i = 0; i < a()->dense.size(); ++i) {
        if (i) out += ',';
        const Value& e = a()->dense[i];
        // Undefined and null elements print as nothing but keep their comma: [1, null, 3] gives
        // "1,,3". Named keys do not appear.
        if (!e.isNone()) out += e.toText();
      }
      return out;
    }
    case Type::Object: return "[object Object]";
    case Type::Bytes: return std::string(by()->begin(), by()->end());
  }
  return {};
}

// The reference leads into the shared block or to kUndefined. A later set() of a new key or a
// remove(), through any copy, can invalidate it, so copy the Value if it must outlive such a
// change.
const Value& Value::get(std::string_view key) const {
  const Value* v = nullptr;
  if (type_ == Type::Object) v = findEntry(o()->entries, key);
  else if (type_ == Type::Array) v = findEntry(a()->named, key);
  return v ? *v : kUndefined;
}

bool Value::has(std::string_view key) const {
  if (type_ == Type::Object) return findEntry(o()->entries, key) != nullptr;
  if (type_ == Type::Array) return findEntry(a()->named, key) != nullptr;
  return false;
}

// Replaces in place, so an existing key keeps its position; a new key goes to the end. v arrives
// by value, so a reference from get() on this same object is copied before emplace_back() can move
// the entries.
void Value::set(std::string_view key, Value v) {
  Entries* entries = type_ == Type::Object ? &o()->entries : type_ == Type::Array ? &a()->named : nullptr;
  if (!entries) return;
  for (auto& [k, val] : *entries) {
    if (k == key) {
      val = std::move(v);
      return;
    }
  }
  entries->emplace_back(std::string(key), std::move(v));
}

bool Value::remove(std::string_view key) {
  Entries* entries = type_ == Type::Object ? &o()->entries : type_ == Type::Array ? &a()->named : nullptr;
  if (!entries) return false;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    if (it->first == key) {
      entries->erase(it);
      return true;
    }
  }
  return false;
}

const Entries& Value::entries() const {
  if (type_ == Type::Object) return o()->entries;
  if (type_ == Type::Array) return a()->named;
  return kNoEntries;
}

std::vector<std::string> Value::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : entries()) out.push_back(k);
  return out;
}

const std::string& Value::className() const { return type_ == Type::Object ? o()->className : kEmptyText; }

void Value::setClassName(std::string name) {
  if (type_ == Type::Object) o()->className = std::move(name);
}

std::size_t Value::size() const { return type_ == Type::Array ? a()->dense.size() : 0; }

const Value& Value::at(std::size_t i) const {
  return type_ == Type::Array && i < a()->dense.size() ? a()->dense[i] : kUndefined;
}

void Value::push(Value v) {
  if (type_ == Type::Array) a()->dense.push_back(std::move(v));
}

void Value::setAt(std::size_t i, Value v) {
  if (type_ != Type::Array) return;
  // The gap fills with undefined: setAt(5, v) on an array of 2 gives size 6, with elements 2 to 4
  // undefined.
  if (i >= a()->dense.size()) a()->dense.resize(i + 1);
  a()->dense[i] = std::move(v);
}

const std::vector<Value>& Value::items() const { return type_ == Type::Array ? a()->dense : kNoItems; }

const std::vector<std::uint8_t>& Value::byteData() const { return type_ == Type::Bytes ? *by() : kNoBytes; }

bool Value::sameAs(const Value& o) const {
  // Integer and Number count as different types here, so Value(1) and Value(1.0) are not the same,
  // although operator== finds them equal.
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Array: return p_ == o.p_;
    case Type::Object: return p_ == o.p_;
    case Type::Bytes: return p_ == o.p_;
    default: return *this == o;
  }
}

bool Value::operator==(const Value& o) const {
  if (isNumber() && o.isNumber() && type_ != o.type_) return number() == o.number();
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean: return b_ == o.b_;
    case Type::Integer: return i_ == o.i_;
    case Type::Number:
    // NaN equals NaN here, unlike plain double comparison, so structures that hold NaN can compare
    // equal to their copies.
    case Type::Date: return d_ == o.d_ || (std::isnan(d_) && std::isnan(o.d_));
    case Type::Text:
    case Type::Xml: return *s() == *o.s();
    case Type::Array: return p_ == o.p_ || (a()->dense == o.a()->dense && a()->named == o.a()->named);
    case Type::Object:
      // The parameter o hides the method o(), hence this->. Entries compare as a list, so the same
      // keys in another order are unequal. Testing p_ first skips the deep comparison when the
      // storage is shared.
      return p_ == o.p_ || (this->o()->className == o.o()->className && this->o()->entries == o.o()->entries);
    case Type::Bytes: return *by() == *o.by();
  }
  return false;
}

// Recurses through elements, named keys and entries. A block that is reachable twice comes out as
// two separate copies.
Value Value::clone() const {
  switch (type_) {
    case Type::Array: {
      Value v = array();
      for (const auto& e : a()->dense) v.a()->dense.push_back(e.clone());
      for (const auto& [k, e] : a()->named) v.a()->named.emplace_back(k, e.clone());
      return v;
    }
    case Type::Object: {
      Value v = object(o()->className);
      for (const auto& [k, e] : o()->entries) v.o()->entries.emplace_back(k, e.clone());
      return v;
    }
    case Type::Bytes: return bytes(*by());
    // Text and Xml keep sharing their block with the source; no method of Value changes text once
    // it is built, so this cannot be noticed.
    default: return *this;
  }
}

// Takes the shortest digits that read back as the same double, then places the decimal point by
// ECMAScript's layout rules. For 1.5, to_chars gives "1.5e+00", so digits is "15", k is 2 and n is
// 1.
std::string numberToText(double d) {
  if (std::isnan(d)) return "NaN";
  // Also catches -0, which prints without a minus sign.
  if (d == 0) return "0";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  std::string out;
  if (d < 0) {
    out = "-";
    d = -d;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  // sci is "D[.DDD]e[+-]XX"
  std::size_t epos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, epos))
    if (c != '.') digits += c;
  int exp10 = 0;
  std::string_view es = sci.substr(epos + 1);
  // from_chars accepts a leading '-' but not a '+'.
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp10);
  const int k = static_cast<int>(digits.size());
  const int n = exp10 + 1;  // value = 0.digits x 10^n
  if (k <= n && n <= 21) {
    // Whole number: 1500 has digits "15" and n = 4, so two zeros follow.
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    // The point falls inside the digits: "15" with n = 1 gives "1.5".
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    // Small fraction: 0.001 has digits "1" and n = -2, so two zeros go between the point and the
    // digit.
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    // Exponent form for the rest: 1e21 has n = 22 and prints "1e+21"; 1e-7 has n = -6 and prints
    // "1e-7".
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += (n - 1 >= 0) ? '+' : '-';
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

// Checks the grammar by hand before calling from_chars, which alone would accept spellings such as
// "inf" and "nan" and would stop silently at trailing characters.
double textToNumber(std::string_view raw) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::string_view s = trim(raw);
  if (s.empty()) return 0;
  // Tested before the sign is removed, so hex takes no sign: "-0x10" reaches the decimal scan,
  // stops at 'x' and gives NaN.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    double v = 0;
    for (char c : s.substr(2)) {
      int dgt;
      if (c >= '0' && c <= '9') dgt = c - '0';
      else if (c >= 'a' && c <= 'f') dgt = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') dgt = c - 'A' + 10;
      else return nan;
      // Accumulating in a double means long hex text loses low digits rather than overflowing an
      // integer.
      v = v * 16 + dgt;
    }
    return v;
  }
  bool negative = false;
  std::string_view body = s;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity") return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  // StrUnsignedDecimalLiteral: digits [. digits] [e [+-] digits], or . digits [exponent].
  std::size_t i = 0, intDigits = 0, fracDigits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++intDigits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++fracDigits;
  }
  // Requires a digit on one side of the point: "5." and ".5" pass, while ".", "+" and words give
  // NaN.
  if (intDigits + fracDigits == 0) return nan;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return nan;
  }
  // Anything left after the number voids all of it: "12px" is NaN, not 12.
  if (i != body.size()) return nan;
  std::string clean(body);
  if (intDigits == 0) clean.insert(0, "0");  // from_chars wants a leading digit
  double v = 0;
  auto res = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity, underflow as zero, as ECMAScript does.
    bool tiny = clean.find("e-") != std::string::npos || clean.find("E-") != std::string::npos;
    v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (res.ec != std::errc()) {
    return nan;
  }
  // The sign goes on last, so "-0" gives negative zero.
  return negative ? -v : v;
}

std::uint32_t toUint32(double d) {
  if (std::isnan(d) || std::isinf(d)) return 0;
  double t = std::trunc(d);
  // Casting a double outside the target range is undefined, so the value is first reduced modulo
  // 2^32. fmod keeps the sign of t, hence the correction below: -1 becomes 4294967295.
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::uint32_t>(m);
}

// Values from 2^31 up wrap to negatives: 4294967295 gives -1.
std::int32_t toInt32(double d) { return static_cast<std::int32_t>(toUint32(d)); }

// Rounds on decimal digits instead of multiplying by 100, where binary error could tip a half the
// wrong way. For 1.005 the digits are "1" and "005"; the third decimal is 5, so "100" becomes
// "101" and the result is "1.01".
std::string twoDecimals(double amount) {
  if (std::isnan(amount)) return "NaN";
  if (std::isinf(amount)) return amount > 0 ? "Infinity" : "-Infinity";
  bool negative = amount < 0;
  // Fixed notation can be long: the largest double has 309 digits before the point.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(amount), std::chars_format::fixed);
  std::string s(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t dot = s.find('.');
  std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  // Must be read before resize() cuts the third decimal off. That digit alone decides, since
  // halves round away from zero. The resize also pads: "5" becomes "50".
  bool roundUp = frac.size() > 2 && frac[2] >= '5';
  frac.resize(2, '0');
  std::string digits = whole + frac;
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
        --i;
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    // The carry ran past the first digit: 9.999 turns "999" into "000", and the added 1 makes
    // "1000", shown as "10.00".
    if (i < 0) digits.insert(0, "1");
  }
  std::string out = digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
  // An amount that rounds to zero loses its minus: -0.001 shows as "0.00".
  if (negative && out != "0.00") out.insert(0, "-");
  return out;
}

// A minus stays with the digits, after the sign and blank: -3.5 with "$" gives "$ -3.50".
std::string moneyText(double amount, std::string_view sign) {
  std::string out(sign);
  out += ' ';
  out += twoDecimals(amount);
  return out;
}

}  // namespace platform::core
