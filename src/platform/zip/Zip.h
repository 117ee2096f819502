#pragma once
// Zip archives read from memory (the language and dictionary packs): entry names and their
// inflated bytes. Nothing is written to disk, so entry names are never used as paths.
// The inflated size is capped in total and per entry: a small download must not inflate without
// bound. A damaged archive, an entry that does not inflate, or one over a cap is an error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::zip {

using Bytes = std::vector<std::uint8_t>;

struct ZipLimits {
  static constexpr std::size_t DEFAULT_MAX_TOTAL = 32u << 20;  // setting "zip-max-inflated-bytes"
  std::size_t maxTotalBytes = DEFAULT_MAX_TOTAL;  // all entries read by one call together
  std::size_t maxEntryBytes = DEFAULT_MAX_TOTAL;  // any one entry
  std::size_t maxEntries = 65536;

  // The defaults, with both caps taken from the setting when it is set.
  static ZipLimits fromSettings();
};

struct ZipEntry {
  std::string name;
  Bytes bytes;
};

// An archive opened once, for callers that read entry by entry and keep what they got before a
// damaged entry. Folders are skipped. The caps hold across every read of one archive.
class ZipArchive {
 public:
  static core::Result<ZipArchive> open(Bytes archive, ZipLimits limits = ZipLimits::fromSettings());
  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  std::size_t size() const { return names_.size(); }
  const std::vector<std::string>& names() const { return names_; }
  core::Result<Bytes> read(std::size_t index);
  core::Result<Bytes> read(std::string_view name);  // the first entry of that name; "missing" if none

  struct State;

 private:
  ZipArchive() = default;
  std::unique_ptr<State> state_;
  std::vector<std::string> names_;
};

// Every file entry (folders skipped) in archive order.
core::Result<std::vector<ZipEntry>> readZip(const Bytes& archive);
core::Result<std::vector<ZipEntry>> readZip(const Bytes& archive, ZipLimits limits);
// The names of the file entries, without inflating anything.
core::Result<std::vector<std::string>> listZip(const Bytes& archive, ZipLimits limits = ZipLimits::fromSettings());
// One entry by exact name; code "missing" when it is not there.
core::Result<Bytes> readZipEntry(const Bytes& archive, std::string_view name);
core::Result<Bytes> readZipEntry(const Bytes& archive, std::string_view name, ZipLimits limits);

}  // namespace platform::zip
