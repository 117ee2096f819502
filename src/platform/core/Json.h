#pragma once
// JSON text <-> Value. Local records and the lists their owners keep as text go through here,
// so the reader is strict (RFC 8259) and bounded, and the writer always produces text that the
// reader takes back.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform::core {

// Objects keep their key order (a repeated key keeps its first place and its last value).
// An integer literal (no fraction, no exponent) that fits in 64 bits becomes an Integer, every
// other number a Number; numbers beyond the double range read as infinities, as the program's
// own text-to-number does. Arrays and objects nested deeper than `maxDepth` are refused.
// Errors have the code "parse" and the byte offset where the text went wrong.
Result<Value> parseJson(std::string_view text, std::size_t maxDepth = 128);

// Compact JSON. Undefined, null, NaN and infinities write as null; integers plainly; other
// numbers in their shortest round-trip form; an array with named keys writes as an object
// (dense indices first, as keys); a date as its number; bytes as an array of numbers; XML as a
// string. Bytes that are not UTF-8 write as U+FFFD, and a value that contains itself writes
// null at the point where it recurs, so the result always parses.
std::string toJson(const Value& v);

}  // namespace platform::core
