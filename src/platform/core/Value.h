#pragma once
// The dynamic value of the wire and of plain objects. Arrays, objects and byte arrays
// share their storage when a Value is copied: received maps are handed around and merged
// in place, so every holder sees the same record.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::core {

class Value;

// Keys keep insertion (wire) order.
using Entries = std::vector<std::pair<std::string, Value>>;

struct ArrayData;
struct ObjectData;

class Value {
 public:
  enum class Type { Undefined, Null, Boolean, Integer, Number, Text, Array, Object, Date, Bytes, Xml };

  Value() noexcept {}  // undefined (user-provided, so const Values may be default-built)
  Value(std::nullptr_t);
  Value(bool b);
  Value(int i);
  Value(long i);
  Value(long long i);
  Value(unsigned i);
  Value(unsigned long i);
  Value(unsigned long long i);
  Value(double d);
  Value(const char* s);
  Value(std::string s);
  Value(std::string_view s);

  static Value undefined() { return Value(); }
  static Value null() { return Value(nullptr); }
  static Value array();
  static Value array(std::vector<Value> items);
  static Value object(std::string className = "");
  static Value object(std::initializer_list<std::pair<std::string, Value>> entries);
  // Built in one step from parts already collected (decoders of wide records: no per-key
  // search as set() does). The keys must be distinct.
  static Value object(std::string className, Entries entries);
  static Value array(std::vector<Value> dense, Entries named);
  static Value date(double msSinceEpoch);
  static Value bytes(std::vector<std::uint8_t> data);
  static Value xml(std::string text);

  Type type() const { return type_; }
  bool isUndefined() const { return type_ == Type::Undefined; }
  bool isNull() const { return type_ == Type::Null; }
  // Undefined or null: "no value" for the callers that test for a missing key.
  bool isNone() const { return type_ == Type::Undefined || type_ == Type::Null; }
  bool isBoolean() const { return type_ == Type::Boolean; }
  bool isInteger() const { return type_ == Type::Integer; }
  bool isNumber() const { return type_ == Type::Number || type_ == Type::Integer; }
  bool isText() const { return type_ == Type::Text; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }
  bool isDate() const { return type_ == Type::Date; }
  bool isBytes() const { return type_ == Type::Bytes; }
  bool isXml() const { return type_ == Type::Xml; }

  // Raw accessors; each returns a neutral value when the type differs.
  bool boolean() const { return type_ == Type::Boolean && b_; }
  std::int64_t integer() const { return type_ == Type::Integer ? i_ : 0; }
  double number() const;  // Integer, Number or Date as a double; NaN otherwise
  const std::string& text() const;  // Text or Xml; "" otherwise

  // The conversions of the whole program (ECMAScript rules).
  double toNumber() const;         // "" -> 0, undefined or non-numeric -> NaN, null -> 0
  std::int32_t toInt32() const;    // truncate toward zero, wrap; NaN and infinities -> 0
  std::uint32_t toUint32() const;
  bool toBoolean() const;
  std::string toText() const;      // "undefined", "null", "true", numbers in shortest form, ...

  // Object access. On a non-object, get() gives undefined and set() does nothing.
  const Value& get(std::string_view key) const;
  const Value& operator[](std::string_view key) const { return get(key); }
  bool has(std::string_view key) const;
  void set(std::string_view key, Value v);
  bool remove(std::string_view key);
  const Entries& entries() const;  // object keys, or the named keys of an array
  std::vector<std::string> keys() const;
  const std::string& className() const;
  void setClassName(std::string name);

  // Array access (the dense part). On a non-array, size() is 0 and at() gives undefined.
  std::size_t size() const;
  const Value& at(std::size_t i) const;
  void push(Value v);
  void setAt(std::size_t i, Value v);  // grows with undefined
  const std::vector<Value>& items() const;

  // Byte arrays.
  const std::vector<std::uint8_t>& byteData() const;

  // Same storage (for arrays, objects and bytes) or equal scalar.
  bool sameAs(const Value& other) const;
  // Structural equality, for tests and codecs.
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  // A deep copy: a value no longer shared with its source.
  Value clone() const;

 private:
  // One word of payload and one shared block: a Value is cheap to copy and to move, which the
  // decoders and the merged records do all the time.
  std::string* s() const;
  ArrayData* a() const;
  ObjectData* o() const;
  std::vector<std::uint8_t>* by() const;

  Type type_ = Type::Undefined;
  union {
    bool b_;
    std::int64_t i_ = 0;
    double d_;
  };
  std::shared_ptr<void> p_;  // text (std::string), ArrayData, ObjectData or bytes, by type_
};

struct ArrayData {
  std::vector<Value> dense;
  Entries named;
};

struct ObjectData {
  std::string className;
  Entries entries;
};

// Number -> text as ECMAScript prints it: 15 -> "15", 1.5 -> "1.5", 1e21 -> "1e+21", NaN -> "NaN".
std::string numberToText(double d);
// Text -> number as ECMAScript reads it: blanks trimmed, "" -> 0, hex "0x..", "Infinity", else NaN.
double textToNumber(std::string_view s);
// Number -> 32-bit signed integer: truncate toward zero and wrap; NaN and infinities give 0.
std::int32_t toInt32(double d);
std::uint32_t toUint32(double d);
// Money: the sign, a blank and the amount with exactly two decimals, rounded half away from zero
// on the decimal form of the number (so 1.005 shows as 1.01, as a reader of the number expects).
std::string moneyText(double amount, std::string_view sign);
// Exactly two decimals, rounded half away from zero on the decimal form.
std::string twoDecimals(double amount);

}  // namespace platform::core
