#pragma once
// amfcat: AMF bytes <-> one JSON value per line, for looking at captured messages and for
// making test input by hand.
//
// JSON cannot say everything AMF can, so a few values take a tagged object form:
//   undefined  {"$undefined":true}
//   date       {"$date":<ms since the epoch>}
//   byte array {"$bytes":"<hex>"}
//   XML        {"$xml":"<the document's text>"}
//   NaN, +/-infinity  {"$number":"NaN"}, {"$number":"Infinity"}, {"$number":"-Infinity"}
// Object keys keep wire order; integers and doubles are plain JSON numbers.

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace amfcat {

// A decoded value in the form JSON can hold (tagged objects for the values above).
platform::core::Value toJsonForm(const platform::core::Value& v);
// The reverse: tagged objects back to their values; a malformed tag is an error.
platform::core::Result<platform::core::Value> fromJsonForm(const platform::core::Value& v);

// The whole tool: `--amf0|--amf3 [--encode]`. Returns the exit status: 0 done, 1 bad input
// (the error and its byte offset, or its line, on err), 2 bad usage.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace amfcat
