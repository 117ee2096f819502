// Draws the simulator's dealer portraits at build time: one 190 x 190 picture per dealer name,
// written as base64 text (the form the VIP hall sends) to OUT_DIR/<name>.b64. Some are JPEG, as
// the photographs of an operator's feed mostly are, and the others PNG.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/art/ArtLibrary.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace display = platform::display;

namespace {

// Each full group of three bytes becomes four letters of six bits. A tail of one or two bytes is
// filled with zero bits and padded: the single byte 0x4D gives v = 0x4D0000, indexes 19 and 16, so
// "TQ==". Empty input gives an empty string.
std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Without the casts a byte above 0x7F could be negative where char is signed, and the OR would
    // set all the bits above it.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
    out += abc[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// One portrait to draw: ground and hair are the tints, 0xRRGGBB, for the scene's children of those
// names, and jpeg picks the encoding.
struct Look {
  const char* name;
  std::uint32_t ground;
  std::uint32_t hair;
  bool jpeg;
};

// The rendered picture as a JPEG file at quality 90. libjpeg's default error handler ends the
// process on a failure, which is right for a build step.
std::string jpegOf(const platform::render::Renderer& r, int width, int height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before jpeg_create_compress, which can already report a
  // failure through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates the output itself and grows it as needed. The memory is
  // then the caller's, which is why it is freed below.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so they come after it. They also set a quality of their
  // own, so the quality of 90 has to follow them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = r.pixel(x, y);
      // A pixel is 0xAARRGGBB and the row wants R, G, B; the alpha byte is dropped. 0xFF5C6BC0 is
      // stored as 5C, 6B, C0.
      row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
    }
    JSAMPROW at = row.data();
    jpeg_write_scanlines(&info, &at, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffer and size are final once jpeg_finish_compress has run. Destroying the compressor does
  // not free the buffer, so it can still be copied here.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkportraits OUT_DIR SCENE.xml\n");
    return 2;
  }
  const std::string outDir = argv[1];
  platform::render::installTextMeasurer();
  platform::art::ArtLibrary lib;
  if (!lib.load(argv[2]).ok() || !lib.has("$DealerPortrait")) {
    std::fprintf(stderr, "mkportraits: cannot read the scene %s\n", argv[2]);
    return 1;
  }
  // The game service's dealers, in its order.
  const Look looks[] = {{"Dealer", 0x5C6BC0, 0x3E2723, false}, {"Anna", 0x26A69A, 0x212121, true},
                        {"Bella", 0xEC407A, 0x6D4C41, false}, {"Cora", 0xFFA726, 0x4E342E, true},
                        {"Dana", 0x7E57C2, 0x1B1B1B, false}};
  platform::render::Renderer renderer(190, 190);
  for (const Look& l : looks) {
    auto scene = lib.create("$DealerPortrait");
    platform::art::child<display::TextField>(*scene, "name")->setText(l.name);
    scene->getChildByName("ground")->setColorTransform(display::ColorTransform::tint(l.ground));
    scene->getChildByName("hair")->setColorTransform(display::ColorTransform::tint(l.hair));
    // One renderer serves all the portraits, so the last one must be painted over with opaque
    // black before the next is drawn.
    renderer.clear(0xFF000000);
    renderer.renderObject(*scene, display::Matrix{});
    std::string bytes;
    if (l.jpeg) {
      bytes = jpegOf(renderer, 190, 190);
    } else {
      // writePng writes to a path, so the PNG goes through a file and is read back. That file
      // stays in OUT_DIR next to the .b64.
      const std::string png = outDir + "/" + l.name + ".png";
      if (!renderer.writePng(png).ok()) {
        std::fprintf(stderr, "mkportraits: cannot write %s\n", png.c_str());
        return 1;
      }
      std::ifstream in(png, std::ios::binary);
      bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::ofstream out(outDir + "/" + l.name + ".b64", std::ios::binary | std::ios::trunc);
    out << base64(bytes);
    // A stream that could not be opened stays failed, so this test covers the opening as well as
    // the writing.
    if (!out) {
      std::fprintf(stderr, "mkportraits: cannot write the text of %s\n", l.name);
      return 1;
    }
  }
  return 0;
}
