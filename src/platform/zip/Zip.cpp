#include "platform/zip/Zip.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "platform/core/Settings.h"

namespace platform::zip {

using core::makeError;
using core::Result;

namespace {

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

Result<Archive> open(const Bytes& data) {
  if (data.empty()) return makeError("zip", "empty archive");
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(data.data(), data.size(), 0, &err);
  if (!src) {
    std::string why = zip_error_strerror(&err);
    zip_error_fini(&err);
    return makeError("zip", why);
  }
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!z) {
    zip_source_free(src);
    std::string why = zip_error_strerror(&err);
    zip_error_fini(&err);
    return makeError("zip", "damaged archive: " + why);
  }
  zip_error_fini(&err);
  return Archive(z);
}

bool isFolder(const char* name) {
  std::string_view n(name);
  return !n.empty() && n.back() == '/';
}

// Inflates one entry, trusting only the bytes that really come out, never the sizes the
// directory declares.
Result<Bytes> inflate(zip_t* z, zip_uint64_t index, const std::string& name, std::size_t entryCap,
                      std::size_t& budget) {
  const std::size_t cap = std::min(entryCap, budget);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > cap)
    return makeError("too-large", "entry \"" + name + "\" inflates to " + std::to_string(st.size) + " bytes");
  std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(z, index, 0));
  if (!f) return makeError("zip", "cannot open entry \"" + name + "\": " + zip_strerror(z));
  Bytes out;
  if ((st.valid & ZIP_STAT_SIZE) && st.size <= cap) out.reserve(static_cast<std::size_t>(st.size));
  std::uint8_t buf[16384];
  for (;;) {
    zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
    if (n < 0) return makeError("zip", "entry \"" + name + "\" is damaged: " + zip_file_strerror(f.get()));
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > cap - out.size())
      return makeError("too-large", "entry \"" + name + "\" inflates past " + std::to_string(cap) + " bytes");
    out.insert(out.end(), buf, buf + n);
  }
  budget -= out.size();
  return out;
}

Result<std::vector<std::pair<zip_uint64_t, std::string>>> fileEntries(zip_t* z, const ZipLimits& limits) {
  zip_int64_t count = zip_get_num_entries(z, 0);
  if (count < 0) return makeError("zip", "damaged archive");
  if (static_cast<std::uint64_t>(count) > limits.maxEntries)
    return makeError("too-large", std::to_string(count) + " entries");
  std::vector<std::pair<zip_uint64_t, std::string>> out;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* name = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
    if (!name) return makeError("zip", "entry " + std::to_string(i) + " has no name");
    if (isFolder(name)) continue;
    out.emplace_back(i, name);
  }
  return out;
}

}  // namespace

ZipLimits ZipLimits::fromSettings() {
  ZipLimits l;
  long long cap = core::Settings::instance().getInt("zip-max-inflated-bytes", static_cast<long long>(DEFAULT_MAX_TOTAL));
  if (cap > 0) l.maxTotalBytes = l.maxEntryBytes = static_cast<std::size_t>(cap);
  return l;
}

Result<std::vector<ZipEntry>> readZip(const Bytes& archive) { return readZip(archive, ZipLimits::fromSettings()); }

Result<std::vector<ZipEntry>> readZip(const Bytes& archive, ZipLimits limits) {
  auto z = open(archive);
  if (!z.ok()) return z.error();
  auto entries = fileEntries(z->get(), limits);
  if (!entries.ok()) return entries.error();
  std::vector<ZipEntry> out;
  std::size_t budget = limits.maxTotalBytes;
  for (auto& [index, name] : entries.value()) {
    auto bytes = inflate(z->get(), index, name, limits.maxEntryBytes, budget);
    if (!bytes.ok()) return bytes.error();
    out.push_back(ZipEntry{std::move(name), std::move(bytes.value())});
  }
  return out;
}

Result<std::vector<std::string>> listZip(const Bytes& archive, ZipLimits limits) {
  auto z = open(archive);
  if (!z.ok()) return z.error();
  auto entries = fileEntries(z->get(), limits);
  if (!entries.ok()) return entries.error();
  std::vector<std::string> out;
  for (auto& e : entries.value()) out.push_back(std::move(e.second));
  return out;
}

Result<Bytes> readZipEntry(const Bytes& archive, std::string_view name) {
  return readZipEntry(archive, name, ZipLimits::fromSettings());
}

Result<Bytes> readZipEntry(const Bytes& archive, std::string_view name, ZipLimits limits) {
  auto z = open(archive);
  if (!z.ok()) return z.error();
  auto entries = fileEntries(z->get(), limits);
  if (!entries.ok()) return entries.error();
  for (auto& [index, entryName] : entries.value()) {
    if (entryName != name) continue;
    std::size_t budget = limits.maxTotalBytes;
    return inflate(z->get(), index, entryName, limits.maxEntryBytes, budget);
  }
  return makeError("missing", "no entry \"" + std::string(name) + "\"");
}

}  // namespace platform::zip
