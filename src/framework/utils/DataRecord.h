#pragma once
// A named local record holding one map (the entry "objStore"), written through to storage on
// every save. The object only names the record: every DataRecord of one name sees the same map.

#include <optional>
#include <string>
#include <string_view>

#include "framework/utils/Trace.h"
#include "platform/core/Value.h"
#include "platform/store/LocalRecord.h"

namespace framework {

class DataRecord {
 public:
  // "" opens "default". `folder` is the data folder (the settings' one when empty). A name the
  // store refuses leaves the object without storage: reads give no value and saves do nothing.
  explicit DataRecord(std::string_view name = "default", std::string folder = "");

  // Sets key -> value in the map and writes the record at once. A failed write is logged by the
  // store; the caller is not told, as no caller could do better than go on.
  void saveData(std::string_view key, platform::core::Value value);
  // The value under the key; undefined when the key or the map is missing.
  platform::core::Value getData(std::string_view key) const;
  // Debug dump of the map through Trace, or "no Data".
  void showShareObject(const LineOut& lineOut = nullptr) const;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::optional<platform::store::LocalRecord> record_;
};

}  // namespace framework
