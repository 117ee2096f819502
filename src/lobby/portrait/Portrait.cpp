#include "lobby/portrait/Portrait.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/art/ArtLibrary.h"

namespace lobby {

using platform::core::makeError;

namespace {

// Scans past this are no photograph but a way to spend our time: progressive pictures have ten
// or so.
constexpr int kMaxJpegScans = 100;

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, e->message);
  std::longjmp(e->jump, 1);
}

// libjpeg pads a picture whose data ends early with grey and only warns: a cut-off portrait is a
// bad one, and keeps the earlier picture. Its other warnings (stray bytes between segments and the
// like) come with pictures that show well, and pass.
void jpegWarning(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) info->err->error_exit(info);
}

void jpegProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->is_decompressor && d->input_scan_number > kMaxJpegScans) {
    info->err->msg_code = JERR_BAD_SCAN_SCRIPT;
    info->err->error_exit(info);
  }
}

struct JpegState {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
  std::vector<std::uint8_t> pixels;
  bool created = false;
  ~JpegState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// libjpeg reports errors by a jump back here. Everything it may touch lives in `state` on the
// heap, so nothing of this frame changes between the jump's setting and the jump.
platform::core::Result<std::shared_ptr<platform::display::BitmapData>> decodeJpeg(const std::vector<std::uint8_t>& b,
                                                                                 int maxSide) {
  const auto state = std::make_unique<JpegState>();
  state->info.err = jpeg_std_error(&state->errors.mgr);
  state->errors.mgr.error_exit = jpegFail;
  state->errors.mgr.emit_message = jpegWarning;
  if (setjmp(state->errors.jump)) {
    return makeError("portrait", std::string("broken JPEG picture: ") + state->errors.message);
  }
  jpeg_create_decompress(&state->info);
  state->created = true;
  state->progress.progress_monitor = jpegProgress;
  state->info.progress = &state->progress;
  jpeg_mem_src(&state->info, b.data(), static_cast<unsigned long>(b.size()));
  jpeg_read_header(&state->info, TRUE);
  // The header gives the size before any pixel memory exists.
  const JDIMENSION w = state->info.image_width, h = state->info.image_height;
  if (w == 0 || h == 0 || w > static_cast<JDIMENSION>(maxSide) || h > static_cast<JDIMENSION>(maxSide)) {
    return makeError("portrait", "portrait picture over its size cap");
  }
  state->info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&state->info);
  const std::size_t row = static_cast<std::size_t>(state->info.output_width) * 4;
  state->pixels.assign(row * state->info.output_height, 0);
  while (state->info.output_scanline < state->info.output_height) {
    JSAMPROW at = state->pixels.data() + row * state->info.output_scanline;
    jpeg_read_scanlines(&state->info, &at, 1);
  }
  jpeg_finish_decompress(&state->info);
  return std::make_shared<platform::display::BitmapData>(static_cast<int>(state->info.output_width),
                                                         static_cast<int>(state->info.output_height),
                                                         std::move(state->pixels));
}

}  // namespace

platform::core::Result<std::vector<std::uint8_t>> decodeBase64(std::string_view text, std::size_t maxText) {
  if (text.size() > maxText) return makeError("portrait", "portrait text over its size cap");
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t acc = 0;
  int bits = 0;
  bool padded = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      padded = true;
      continue;
    }
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else return makeError("portrait", "portrait text is not base64");
    if (padded) return makeError("portrait", "portrait text goes on after its padding");
    // Each character adds 6 bits and a byte leaves once 8 are waiting: after 'T' (19) and 'W' (22)
    // there are 12, so 0x4D goes out and 4 stay. Bits left over at the end are dropped.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

platform::core::Result<std::shared_ptr<platform::display::BitmapData>> decodePortrait(std::string_view base64,
                                                                                     PortraitLimits limits) {
  auto bytes = decodeBase64(base64, limits.maxText);
  if (!bytes) return bytes.error();
  const auto& b = bytes.value();
  // Photographs from an operator's feed are mostly JPEG.
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return decodeJpeg(b, limits.maxSide);
  // The PNG signature and IHDR come first: the size is known before the picture is inflated.
  static constexpr std::array<std::uint8_t, 8> sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 24 || !std::equal(sig.begin(), sig.end(), b.begin()) || std::string_view(reinterpret_cast<const char*>(&b[12]), 4) != "IHDR") {
    return makeError("portrait", "portrait is no PNG or JPEG picture");
  }
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  const std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(limits.maxSide) || h > static_cast<std::uint32_t>(limits.maxSide)) {
    return makeError("portrait", "portrait picture over its size cap");
  }
  return platform::art::decodePng(b.data(), b.size());
}

}  // namespace lobby
