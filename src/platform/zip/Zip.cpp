/*
 * Opens a zip held in memory through libzip and inflates its file entries under byte and entry
 * caps. ZipArchive::open lists the entries once, and each read draws on a byte budget kept in
 * State, so the total cap holds across reads of one archive. The free functions open a temporary
 * archive, use it and pass on the first error they meet.
 */
#include "platform/zip/Zip.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "platform/core/Settings.h"

namespace platform::zip {

using core::makeError;
using core::Result;

namespace {

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Copies the message out before zip_error_fini, which may free the text that zip_error_strerror
// returned.
std::string takeError(zip_error_t& err) {
  std::string why = zip_error_strerror(&err);
  zip_error_fini(&err);
  return why;
}

}  // namespace

struct ZipArchive::State {
  Bytes data;  // libzip reads from this buffer for the archive's whole life
  zip_t* zip = nullptr;
  ZipLimits limits;
  std::size_t budget = 0;  // inflated bytes still allowed
  std::vector<zip_uint64_t> indices;

  // The body runs before the members are destroyed, so libzip lets go of the archive while the
  // buffer it reads is still alive. zip_discard closes without writing anything back.
  ~State() {
    if (zip) zip_discard(zip);
  }
};

ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

Result<ZipArchive> ZipArchive::open(Bytes archive, ZipLimits limits) {
  if (archive.empty()) return makeError("zip", "empty archive");
  auto state = std::make_unique<State>();
  state->data = std::move(archive);
  state->limits = limits;
  state->budget = limits.maxTotalBytes;

  zip_error_t err;
  zip_error_init(&err);
  // The 0 leaves the buffer's ownership with State. State sits on the heap, so the buffer's
  // address holds when the ZipArchive is moved.
  zip_source_t* src = zip_source_buffer_create(state->data.data(), state->data.size(), 0, &err);
  if (!src) return makeError("zip", takeError(err));
  state->zip = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!state->zip) {
    // libzip takes over the source only when the open succeeds; after a failure it must be freed
    // here.
    zip_source_free(src);
    return makeError("zip", "damaged archive: " + takeError(err));
  }
  zip_error_fini(&err);

  zip_int64_t count = zip_get_num_entries(state->zip, 0);
  if (count < 0) return makeError("zip", "damaged archive");
  // Folders count towards this limit, because they are skipped only in the loop below.
  if (static_cast<std::uint64_t>(count) > limits.maxEntries)
    return makeError("too-large", "archive of " + std::to_string(count) + " entries");
  ZipArchive out;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* name = zip_get_name(state->zip, i, ZIP_FL_ENC_GUESS);
    if (!name) return makeError("zip", "entry " + std::to_string(i) + " has no name");
    std::string_view n(name);
    if (!n.empty() && n.back() == '/') continue;  // a folder
    // indices and names_ grow together: position k in both is the same file, while the libzip
    // index may be higher because of skipped folders.
    state->indices.push_back(i);
    out.names_.emplace_back(n);
  }
  out.state_ = std::move(state);
  return out;
}

Result<Bytes> ZipArchive::read(std::size_t index) {
  if (index >= names_.size()) return makeError("missing", "no entry " + std::to_string(index));
  State& s = *state_;
  const std::string& name = names_[index];
  const zip_uint64_t zi = s.indices[index];
  // With a 32 MiB entry cap and 30 MiB of the budget already spent, this entry may inflate to 2
  // MiB at most.
  const std::size_t cap = std::min(s.limits.maxEntryBytes, s.budget);

  // The declared size lets an oversized entry fail early, but the cap is enforced on the bytes
  // that really come out: the directory may lie, and an entry that disagrees with it is damaged.
  zip_stat_t st;
  zip_stat_init(&st);
  const bool sized = zip_stat_index(s.zip, zi, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
  if (sized && st.size > cap)
    return makeError("too-large", "entry \"" + name + "\" inflates to " + std::to_string(st.size) + " bytes");
  std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(s.zip, zi, 0));
  if (!f) return makeError("zip", "cannot open entry \"" + name + "\": " + zip_strerror(s.zip));
  Bytes out;
  if (sized) out.reserve(static_cast<std::size_t>(st.size));
  std::uint8_t buf[16384];
  for (;;) {
    zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
    if (n < 0) return makeError("zip", "entry \"" + name + "\" is damaged: " + zip_file_strerror(f.get()));
    if (n == 0) break;
    // out.size() never exceeds cap, so the subtraction cannot wrap. With a cap of 20000, a first
    // chunk of 16384 leaves 3616, and a second chunk of 5000 is refused before it is stored.
    if (static_cast<std::size_t>(n) > cap - out.size())
      return makeError("too-large", "entry \"" + name + "\" inflates past " + std::to_string(cap) + " bytes");
    out.insert(out.end(), buf, buf + n);
  }
  if (sized && out.size() != st.size)
    return makeError("zip", "entry \"" + name + "\" does not inflate to the size its directory gives");
  // Charged only once the whole entry is good; the cap checks keep this from going below zero.
  // Reading the same entry again charges it again.
  s.budget -= out.size();
  return out;
}

Result<Bytes> ZipArchive::read(std::string_view name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return makeError("missing", "no entry \"" + std::string(name) + "\"");
  return read(static_cast<std::size_t>(it - names_.begin()));
}

ZipLimits ZipLimits::fromSettings() {
  ZipLimits l;
  long long cap = core::Settings::instance().getInt("zip-max-inflated-bytes", static_cast<long long>(DEFAULT_MAX_TOTAL));
  // Zero or a negative setting leaves the default caps in place. The limit on the number of
  // entries does not come from the setting.
  if (cap > 0) l.maxTotalBytes = l.maxEntryBytes = static_cast<std::size_t>(cap);
  return l;
}

Result<std::vector<ZipEntry>> readZip(const Bytes& archive) { return readZip(archive, ZipLimits::fromSettings()); }

// All or nothing: one bad entry discards those already inflated. The archive is copied, since open
// takes its bytes by value.
Result<std::vector<ZipEntry>> readZip(const Bytes& archive, ZipLimits limits) {
  auto z = ZipArchive::open(archive, limits);
  if (!z.ok()) return z.error();
  std::vector<ZipEntry> out;
  for (std::size_t i = 0; i < z->size(); ++i) {
    auto bytes = z->read(i);
    if (!bytes.ok()) return bytes.error();
    out.push_back(ZipEntry{z->names()[i], std::move(bytes.value())});
  }
  return out;
}

Result<std::vector<std::string>> listZip(const Bytes& archive, ZipLimits limits) {
  auto z = ZipArchive::open(archive, limits);
  if (!z.ok()) return z.error();
  return z->names();
}

Result<Bytes> readZipEntry(const Bytes& archive, std::string_view name) {
  return readZipEntry(archive, name, ZipLimits::fromSettings());
}

Result<Bytes> readZipEntry(const Bytes& archive, std::string_view name, ZipLimits limits) {
  auto z = ZipArchive::open(archive, limits);
  if (!z.ok()) return z.error();
  return z->read(name);
}

}  // namespace platform::zip
