/*
 * Exercises reading zip archives held in memory: which entries come back and in what order, how
 * the limits on size and count hold, and which error code a failure carries. Most archives come
 * from makeZip, and some are then altered by overwriting bytes at a known offset or at a place
 * found by signature or content. Failures are told apart by code: "missing" for an entry that is
 * not there, "too-large" for a limit, "zip" for damage. The last test changes process-wide
 * settings that calls without explicit limits depend on, so it has to put them back.
 */
#include "platform/zip/Zip.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/Settings.h"
#include "tests/support/ZipMaker.h"

namespace platform::zip {
namespace {

using Entry = testsupport::ZipItem;
using testsupport::makeZip;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Gives the offset of the first match. It throws when there is none, so a changed fixture fails
// its test instead of sending a later write past the end. Entry text can be found this way only if
// it is stored, not deflated.
std::size_t find(const Bytes& hay, const std::string& needle) {
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
  if (it == hay.end()) throw std::runtime_error("not found");
  return static_cast<std::size_t>(it - hay.begin());
}

// Writes the low byte first, as zip headers do: 16 becomes 10 00 00 00 in hex. The caller must
// leave four bytes from `at` on, since the index is not checked.
void putU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(Zip, ReadsStoredAndDeflatedEntriesInArchiveOrder) {
  const std::string big(100000, 'z');
  // The explicit length keeps the leading zero byte, which would otherwise end the text at once:
  // four escaped bytes and five of " data" make 9.
  const std::string binary("\0\x01\xff\x80 data", 9);
  Bytes archive = makeZip({{"tw.xml", "<data><a>\xe4\xb8\xad</a></data>"},
                           {"cn.xml", "<data/>", false},
                           {"extra/", ""},
                           {"extra/us.xml", big},
                           {"bin.dat", binary, false},
                           {"empty.xml", ""}});
  auto entries = readZip(archive);
  ASSERT_TRUE(entries.ok()) << entries.error().describe();
  std::vector<std::string> names;
  for (const auto& e : *entries) names.push_back(e.name);
  // The directory entry "extra/" is left out, while the empty file stays as an entry without
  // bytes.
  EXPECT_EQ(names, (std::vector<std::string>{"tw.xml", "cn.xml", "extra/us.xml", "bin.dat", "empty.xml"}));
  EXPECT_EQ((*entries)[0].bytes, bytesOf("<data><a>\xe4\xb8\xad</a></data>"));
  EXPECT_EQ((*entries)[1].bytes, bytesOf("<data/>"));
  EXPECT_EQ((*entries)[2].bytes, bytesOf(big));
  EXPECT_EQ((*entries)[3].bytes, bytesOf(binary));
  EXPECT_TRUE((*entries)[4].bytes.empty());

  auto listed = listZip(archive);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(*listed, names);
  auto one = readZipEntry(archive, "cn.xml");
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(*one, bytesOf("<data/>"));
  auto none = readZipEntry(archive, "us.xml");  // only "extra/us.xml" exists
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().code, "missing");
}

TEST(Zip, InflatedSizeIsCappedPerEntryAndInTotal) {
  Bytes archive = makeZip({{"a.xml", std::string(1000, 'a')}, {"b.xml", std::string(1000, 'b'), false}});
  // The limits are total bytes, bytes per entry and number of entries, and each is inclusive: two
  // entries of 1000 pass at 2000, 1000 and 2.
  struct Case {
    const char* name;
    ZipLimits limits;
    bool ok;
  } cases[] = {
      {"both fit exactly", {2000, 1000, 2}, true},
      {"total one byte short", {1999, 1000, 2}, false},
      {"an entry one byte over", {10000, 999, 2}, false},
      {"too many entries", {10000, 10000, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = readZip(archive, c.limits);
    EXPECT_EQ(r.ok(), c.ok);
    if (!r.ok()) {
      EXPECT_EQ(r.error().code, "too-large");
    }
  }
}

TEST(Zip, CapHoldsWhenTheDirectoryUnderstatesTheSize) {
  Bytes archive = makeZip({{"bomb.xml", std::string(1 << 20, '\0')}});
  // Declare 16 inflated bytes in the local header (offset 22) and the central directory (24).
  putU32(archive, 22, 16);
  // The sole entry's local header starts the archive, so its offset is absolute, but the directory
  // record has to be found by its signature.
  putU32(archive, find(archive, std::string("PK\x01\x02", 4)) + 24, 16);
  // 4096 lies between the declared 16 bytes and the real 1048576, so a check of the declared size
  // alone would let the entry through.
  ZipLimits limits{4096, 4096, 10};
  auto all = readZip(archive, limits);
  EXPECT_FALSE(all.ok());
  EXPECT_EQ(all.error().code, "too-large");
  auto roomy = readZip(archive);  // within the cap, the disagreement itself is damage
  ASSERT_FALSE(roomy.ok());
  EXPECT_EQ(roomy.error().code, "zip");
}

// Archives that other tools write are read as well: this one comes from libarchive (cmake -E tar
// --format=zip), whose local headers carry other extra fields than its directory.
TEST(Zip, ReadsArchivesOfOtherWriters) {
  std::ifstream in("tests/platform/zip/fixtures/written-by-libarchive.zip", std::ios::binary);
  ASSERT_TRUE(in) << "run from the repository root";
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const Bytes archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto entries = readZip(archive);
  ASSERT_TRUE(entries.ok()) << entries.error().describe();
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].name, "us.xml");
  EXPECT_EQ((*entries)[0].bytes, bytesOf("<lang><a/></lang>"));
  EXPECT_EQ((*entries)[1].bytes, bytesOf("<lang><b/></lang>"));
}

TEST(Zip, DamagedArchivesAreErrors) {
  const Bytes good = makeZip({{"tw.xml", std::string(5000, 't')}, {"cn.xml", "cccccccccccccccccccccc", false}});
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Bytes badData = good;
  // The length stays the same, so only the checksum can reveal the change.
  badData[find(good, "cccccccccc") + 3] ^= 0x55;  // stored bytes that no longer match their CRC
  Bytes badDirectory = good;
  // The low byte of the total count in the end record goes from 2 to 127.
  badDirectory[find(good, std::string("PK\x05\x06", 4)) + 10] = 0x7F;  // entry count
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"not an archive", bytesOf("<data><x/></data>")},
      {"cut in half", truncated},
      {"entry bytes changed", badData},
      {"directory count changed", badDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = readZip(c.bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "zip") << r.error().describe();
  }
}

TEST(Zip, ArchiveReadEntryByEntryKeepsWhatCameBeforeADamagedEntry) {
  Bytes archive = makeZip({{"tw.xml", "<tw/>"}, {"cn.xml", "<cn/>"}, {"us.xml", "uuuuuuuuuuuuuuuuuuuu", false}});
  archive[find(archive, "uuuuuuuuuu") + 1] ^= 0x01;
  // Opening succeeds although the last entry is damaged; the error appears only when that entry is
  // read.
  auto z = ZipArchive::open(archive);
  ASSERT_TRUE(z.ok()) << z.error().describe();
  ASSERT_EQ(z->size(), 3u);
  EXPECT_EQ(*z->read(0), bytesOf("<tw/>"));
  EXPECT_EQ(*z->read("cn.xml"), bytesOf("<cn/>"));
  auto bad = z->read(2);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().code, "zip");
  EXPECT_EQ(z->read(3).error().code, "missing");
  // The total cap counts across reads of one archive.
  auto capped = ZipArchive::open(archive, ZipLimits{8, 8, 10});
  ASSERT_TRUE(capped.ok());
  EXPECT_TRUE(capped->read(0).ok());
  // Each entry holds 5 bytes, so either fits the cap of 8 alone, but the second read would bring
  // the total to 10.
  EXPECT_EQ(capped->read(1).error().code, "too-large");
}

TEST(Zip, DefaultCapComesFromTheSettings) {
  auto& settings = core::Settings::instance();
  EXPECT_EQ(ZipLimits::fromSettings().maxTotalBytes, ZipLimits::DEFAULT_MAX_TOTAL);
  settings.set("zip-max-inflated-bytes", "100");
  ZipLimits l = ZipLimits::fromSettings();
  auto r = readZip(makeZip({{"a.xml", std::string(101, 'a')}}));
  // Cleared before the first ASSERT, which would leave the test early and keep the 100-byte cap
  // for later tests.
  settings.clear("zip-max-inflated-bytes");
  EXPECT_EQ(l.maxTotalBytes, 100u);
  EXPECT_EQ(l.maxEntryBytes, 100u);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, "too-large");
}

}  // namespace
}  // namespace platform::zip
