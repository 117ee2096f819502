/*
 * Keeps key-value pairs as one map in a single record entry: a save reads the map, changes one key
 * and stores it all back, while reads and the dump fetch it afresh.
 */
#include "framework/utils/DataRecord.h"

#include "platform/core/Log.h"

namespace framework {

using platform::core::Value;

namespace {
constexpr const char* kStore = "objStore";
}

DataRecord::DataRecord(std::string_view name, std::string folder) : name_(name.empty() ? "default" : name) {
  auto opened = platform::store::LocalRecord::open(name_, std::move(folder));
  if (opened.ok()) record_.emplace(std::move(opened).value());
}

void DataRecord::saveData(std::string_view key, Value value) {
  if (!record_) return;
  Value map = record_->get(kStore);
  // A missing or non-object entry gives way to an empty map, so the first save works.
  if (!map.isObject()) map = Value::object();
  map.set(key, std::move(value));
  record_->set(kStore, map);
  (void)record_->flush();  // logged by the store on failure
}

Value DataRecord::getData(std::string_view key) const {
  if (!record_) return Value();
  const Value& map = record_->get(kStore);
  return map.isObject() ? map.get(key) : Value();
}

void DataRecord::showShareObject(const LineOut& lineOut) const {
  const Value map = record_ ? record_->get(kStore) : Value();
  // An empty map still goes to Trace; "no Data" means no open record or an entry that is not an
  // object.
  if (map.isObject()) {
    Trace(map, lineOut);
  } else if (lineOut) {
    lineOut("no Data\n");
  } else if (platform::core::log::level() <= platform::core::LogLevel::Debug) {
    platform::core::log::debug("no Data");  // where Trace sends its lines without a sink
  }
}

}  // namespace framework
