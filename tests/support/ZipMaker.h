/*
 * Turns a list of names and contents into the bytes of one zip. A source over an empty buffer is
 * opened as a new archive, filled item by item, closed, and then read back whole through the same
 * source. The order matters, since libzip writes the archive into the source only at zip_close.
 */
#pragma once
// Archives built in memory with libzip itself, so readers are tested on what a real archiver
// writes, stored and deflated.

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

struct ZipItem {
  std::string name;  // a trailing '/' makes a folder
  std::string data;
  bool deflate = true;
};

inline std::vector<std::uint8_t> makeZip(const std::vector<ZipItem>& items) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!src) throw std::runtime_error("zip source");
  // zip_close gives up the archive's reference to the source. This extra one keeps the buffer
  // alive for reading, and zip_source_free at the end releases it.
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("zip open");
  for (const ZipItem& e : items) {
    if (!e.name.empty() && e.name.back() == '/') {
      // libzip puts the slash back itself, so "a/" is passed as "a".
      zip_dir_add(z, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    // The last argument 0 leaves the bytes owned by the item. libzip reads them at zip_close, so
    // items must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    zip_int64_t index = zip_file_add(z, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("zip add");
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip close");
  std::vector<std::uint8_t> out;
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  out.resize(static_cast<std::size_t>(zip_source_tell(src)));
  zip_source_seek(src, 0, SEEK_SET);
  zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&err);
  return out;
}

}  // namespace testsupport
