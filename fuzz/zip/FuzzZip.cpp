// Archives come from the web server: a damaged or hostile archive must be an error, never a
// crash, an out-of-bounds read or an inflation past the caps.
#include <cstddef>
#include <cstdint>

#include "platform/zip/Zip.h"

using namespace platform::zip;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZipLimits limits{1u << 20, 1u << 18, 64};
  Bytes archive(data, data + size);
  auto all = readZip(archive, limits);
  if (all.ok()) {
    std::size_t total = 0;
    for (const ZipEntry& e : *all) {
      if (e.bytes.size() > limits.maxEntryBytes) __builtin_trap();
      total += e.bytes.size();
    }
    if (total > limits.maxTotalBytes) __builtin_trap();
  }
  auto z = ZipArchive::open(archive, limits);
  if (z.ok())
    for (std::size_t i = 0; i < z->size(); ++i) (void)z->read(i);
  return 0;
}
