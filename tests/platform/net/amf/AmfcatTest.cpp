/*
 * Runs the amfcat command in process, with string streams in place of the standard ones, and
 * checks its exit status, output and error text. Valid input goes both ways, from bytes to JSON
 * lines and back to the same bytes. Faulty data must end with status 1 and a place, and a wrong
 * command line with status 2 and the usage text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/platform/net/amf/AmfTestSupport.h"
#include "tools/amfcat/Amfcat.h"

namespace {

using amftest::hex;
using amftest::toHex;

struct Outcome {
  int status;
  std::string out, err;
};

// The arguments hold only options, without a program name in front. The input is raw AMF when
// printing and JSON lines with --encode.
Outcome amfcat(std::vector<std::string> args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = amfcat::run(args, in, out, err);
  return {status, out.str(), err.str()};
}

// Built from iterators because AMF data contains zero bytes, which would end a C string.
std::string text(const amftest::Bytes& b) { return std::string(b.begin(), b.end()); }

struct Case {
  const char* name;
  const char* format;
  amftest::Bytes bytes;
  const char* lines;
};

// Both directions: the bytes print as these lines, and the lines encode to these bytes.
TEST(Amfcat, PrintsAndEncodesOneJsonValuePerLine) {
  // The values of one case form a single stream with shared tables: in the record case 06 00
  // refers to the key "z" read earlier, and encoding must find that reference again. AMF0 carries
  // the byte array through marker 11, which switches to AMF3.
  const Case cases[] = {
      {"amf3 values", "--amf3",
       hex("00 01 03 04 05 05 3FF8000000000000 06 05 6869 08 01 408F400000000000 0C 05 0102"),
       "{\"$undefined\":true}\nnull\ntrue\n5\n1.5\n\"hi\"\n{\"$date\":1000}\n{\"$bytes\":\"0102\"}\n"},
      {"amf3 records keep wire order", "--amf3", hex("0A 0B 01 03 7A 04 01 03 61 09 05 01 02 06 00 01"),
       "{\"z\":1,\"a\":[false,\"z\"]}\n"},
      {"amf0 values", "--amf0", hex("06 00 3FF8000000000000 02 0002 6869 0B 408F400000000000 0000 11 0C 03 FF"),
       "{\"$undefined\":true}\n1.5\n\"hi\"\n{\"$date\":1000}\n{\"$bytes\":\"ff\"}\n"},
      {"values JSON has no form for", "--amf3", hex("05 7FF8000000000000 05 FFF0000000000000 0B 09 3C612F3E"),
       "{\"$number\":\"NaN\"}\n{\"$number\":\"-Infinity\"}\n{\"$xml\":\"<a/>\"}\n"},
      {"amf0 xml", "--amf0", hex("0F 00000004 3C612F3E 00 7FF0000000000000"),
       "{\"$xml\":\"<a/>\"}\n{\"$number\":\"Infinity\"}\n"},
      {"amf0 records keep wire order", "--amf0", hex("03 0001 7A 05 0001 61 0A 00000001 01 01 0000 09"),
       "{\"z\":null,\"a\":[true]}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome printed = amfcat({c.format}, text(c.bytes));
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, c.lines);
    const Outcome encoded = amfcat({c.format, "--encode"}, c.lines);
    EXPECT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(toHex(amftest::Bytes(encoded.out.begin(), encoded.out.end())), toHex(c.bytes));
  }
}

TEST(Amfcat, BadInputIsReportedWithItsPlace) {
  // The values before the fault are still printed.
  const Outcome truncated = amfcat({"--amf3"}, text(hex("03 06 05 61")));
  EXPECT_EQ(truncated.status, 1);
  EXPECT_EQ(truncated.out, "true\n");
  // Byte 0 is the finished true and byte 1 the string marker, so the fault is placed at the length
  // in byte 2.
  EXPECT_EQ(truncated.err, "amfcat: truncated input at byte 2\n");

  const Outcome unknown = amfcat({"--amf0"}, text(hex("12")));
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "amfcat: unknown AMF0 marker 0x12 at byte 0\n");

  const Outcome json = amfcat({"--amf3", "--encode"}, "1\n\n{\"a\":}\n");
  EXPECT_EQ(json.status, 1);
  // The blank second line is skipped but still counted. The byte position starts from zero within
  // its own line, where the closing brace of {"a":} is byte 5.
  EXPECT_NE(json.err.find("line 3: "), std::string::npos) << json.err;
  EXPECT_NE(json.err.find(" at byte 5"), std::string::npos) << json.err;

  const Outcome tag = amfcat({"--amf3", "--encode"}, "{\"$bytes\":\"0g\"}\n");
  EXPECT_EQ(tag.status, 1);
  EXPECT_NE(tag.err.find("line 1: $bytes"), std::string::npos) << tag.err;

  // No format, only --encode, two formats at once and an undefined option are all refused.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--encode"}, {"--amf0", "--amf3"}, {"--amf3", "-x"}}) {
    const Outcome usage = amfcat(args, "");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage:"), std::string::npos);
  }
}

}  // namespace
