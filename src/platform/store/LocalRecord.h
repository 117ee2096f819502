#pragma once
// Named local records: the few values the program keeps between runs. One JSON file per record
// name in the user's data folder, rewritten whole and atomically on every flush, so a crash
// mid-write leaves the previous contents in place.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform::store {

class LocalRecord {
 public:
  // Opens the record `name` in `folder` (the settings' data folder when empty). Every record open
  // under one name and folder shares one map, as the program has one record per name; the file is
  // read when the first of them opens. A missing file is an empty record; a damaged one (it reads
  // but is not a JSON object) reads as empty too (with a warning) and is replaced by the next flush.
  // One that is there but cannot be read (not a regular file, a read error) reads as empty with an
  // error logged, and every flush refuses to write over it (logged and returned) while the record
  // stays open, unless it has gone from its place by then.
  // Names that could leave the folder or are not a plain file name are refused.
  static core::Result<LocalRecord> open(std::string_view name, std::string folder = "");

  const std::string& name() const;
  // The file that holds the record.
  const std::string& path() const;

  // The record's map (an object), shared: changes made through it are the record's changes.
  core::Value data() const;
  const core::Value& get(std::string_view key) const;
  void set(std::string_view key, core::Value value);

  // Writes the whole record now: a temporary file in the same folder, written, synced, then
  // renamed over the record's file. A failure is logged and returned; the map stays as it is.
  core::Result<void> flush();

 private:
  struct Shared;
  friend class RecordRegistry;
  explicit LocalRecord(std::shared_ptr<Shared> shared) : s_(std::move(shared)) {}
  std::shared_ptr<Shared> s_;
};

}  // namespace platform::store
