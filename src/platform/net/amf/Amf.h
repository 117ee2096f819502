#pragma once
// AMF0 and AMF3: the binary value encodings of remoting and RTMP.
//
// Reading maps wire values onto core::Value: numbers -> Number, AMF3 integers -> Integer,
// strings -> Text, objects -> Object (class name kept, keys in wire order), ECMA and
// associative arrays -> Array (dense part + named keys), strict arrays -> Array, dates -> Date,
// byte arrays -> Bytes, XML -> Xml, undefined and null -> Undefined and Null. Further:
// - an ECMA array's index keys "0", "1", ... (in any order) form the dense part, other keys
//   stay named; an AMF0 date's time-zone field is read and left aside (the time is UTC);
// - AMF3 vectors read as dense arrays, dictionaries as objects keyed by the text of each key;
// - a key sent twice in one record keeps its first place and takes the later value;
// - each AMF0 switch to AMF3 (0x11) starts fresh AMF3 tables, as each writeAmf3() does.
//
// Writing: Integer within the 29-bit range -> AMF3 integer (otherwise, and in AMF0, a double);
// Object -> AMF0 object, or typed object when it has a class name / AMF3 dynamic object with
// its class name (one traits entry per class name); Array with only a dense part -> strict
// array / dense array; with named keys -> ECMA array (dense elements under their index keys) /
// associative array; Date -> date (AMF0 time zone 0); Xml -> XML document (AMF0) / XML (AMF3).
//
// A reader keeps a pointer to its input: the bytes must outlive it.
//
// Everything read comes from a peer, so the readers are bounded: every read checks the bytes
// left, a declared length or count larger than what remains is refused before anything is
// allocated, nesting depth and collection sizes are capped, and a reference may only point at
// a value that is already complete (a value cannot contain itself: shared storage would leak
// and every walker of the value would loop). References also count against the caps with the
// size of what they point at, so a short message cannot expand into a huge value. Any failure
// is an Error with code "amf" and the byte offset where it was found.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform::net::amf {

using Bytes = std::vector<std::uint8_t>;

struct Limits {
  std::size_t maxDepth = 64;              // nested arrays, objects, vectors, dictionaries
  std::size_t maxItems = 1 << 20;         // per collection, and values in total per reader
  std::size_t maxStringBytes = 64u << 20;  // per string, and key bytes in total per reader
};

class Amf3Reader;

// Reads the body of an externalizable AMF3 class: it reads what the class wrote with the
// reader's own read() (so reference tables, depth and caps stay shared).
using ExternalizableReader = std::function<core::Result<core::Value>(Amf3Reader& reader)>;

// Registers (or replaces) the reader of an externalizable class, for every reader after the
// call. "flex.messaging.io.ArrayCollection" and "flex.messaging.io.ObjectProxy" are built in:
// each wraps one value, which is what they read as.
void registerExternalizable(std::string className, ExternalizableReader reader);

class Amf0Reader {  // one reader per message: AMF0 references live as long as the reader
 public:
  Amf0Reader(const std::uint8_t* data, std::size_t size, Limits limits = {});
  ~Amf0Reader();
  Amf0Reader(Amf0Reader&&) noexcept;
  Amf0Reader& operator=(Amf0Reader&&) noexcept;

  core::Result<core::Value> read();  // one value; the AMF3 switch marker (0x11) reads one AMF3 value
  bool atEnd() const;
  std::size_t offset() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class Amf3Reader {  // reference tables (strings, objects, traits) live as long as the reader
 public:
  Amf3Reader(const std::uint8_t* data, std::size_t size, Limits limits = {});
  ~Amf3Reader();
  Amf3Reader(Amf3Reader&&) noexcept;
  Amf3Reader& operator=(Amf3Reader&&) noexcept;

  core::Result<core::Value> read();  // one value
  bool atEnd() const;
  std::size_t offset() const;

  struct Impl;

 private:
  friend struct Amf0Reader::Impl;  // its switch to AMF3 continues in an AMF3 reader
  std::unique_ptr<Impl> impl_;
};

// Writers never fail. Values a format cannot hold are narrowed: text longer than a length
// field allows is cut at that length; AMF0 has no byte array, so bytes switch to AMF3.
// Storage written twice in one message (the same shared array or object) becomes a
// reference, which also keeps a value that contains itself finite on the wire.
class Amf3Writer {
 public:
  Amf3Writer();
  ~Amf3Writer();
  Amf3Writer(Amf3Writer&&) noexcept;
  Amf3Writer& operator=(Amf3Writer&&) noexcept;

  void write(const core::Value& v);
  const Bytes& bytes() const;
  Bytes take();  // the bytes so far; the writer then starts a new message (empty tables)

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class Amf0Writer {
 public:
  Amf0Writer();
  ~Amf0Writer();
  Amf0Writer(Amf0Writer&&) noexcept;
  Amf0Writer& operator=(Amf0Writer&&) noexcept;

  void write(const core::Value& v);      // AMF0 form
  void writeAmf3(const core::Value& v);  // 0x11 then the AMF3 form (with fresh AMF3 tables)
  const Bytes& bytes() const;
  Bytes take();  // the bytes so far; the writer then starts a new message (empty tables)

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Convenience: every value of a buffer.
core::Result<std::vector<core::Value>> decodeAllAmf0(const Bytes& b);
core::Result<std::vector<core::Value>> decodeAllAmf3(const Bytes& b);

}  // namespace platform::net::amf
