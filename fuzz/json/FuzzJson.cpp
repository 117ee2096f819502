// JSON text comes from local records and the lists their owners keep: any bytes must parse or
// fail with a "parse" error inside the text, and whatever parses must write as text that parses
// back to the same value. Only numbers past the double range may change on the first trip
// (they write as null); from then on the text and the value stay fixed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

using platform::core::Value;

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool hasInfinity(const Value& v) {
  if (v.isNumber()) return std::isinf(v.number());
  if (!v.isArray() && !v.isObject()) return false;
  if (v.isArray())
    for (const Value& item : v.items())
      if (hasInfinity(item)) return true;
  for (const auto& entry : v.entries())
    if (hasInfinity(entry.second)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = platform::core::parseJson(text);
  if (!first) {
    check(first.error().code == "parse" && first.error().offset <= size);
    return 0;
  }
  const std::string once = platform::core::toJson(*first);
  auto second = platform::core::parseJson(once);
  check(second.ok());
  check(*second == *first || hasInfinity(*first));
  const std::string twice = platform::core::toJson(*second);
  check(twice == once);
  auto third = platform::core::parseJson(twice);
  check(third.ok() && *third == *second);
  return 0;
}
