// Draws the simulator's dealer portraits at build time: one 190 x 190 PNG per dealer name, written
// as base64 text (the form the VIP hall sends) to OUT_DIR/<name>.b64.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/art/ArtLibrary.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace display = platform::display;

namespace {

// Standard base64 with padding and no line breaks: three bytes become four characters of six bits
// each, so "Man" gives "TWFu". Empty input gives an empty string.
std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size() because size() - 2 would wrap round for inputs shorter than two
  // bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts matter where char is signed: a byte such as 0x89, the first of a PNG, would
    // otherwise extend its sign over the other two.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
    out += abc[v & 63];
  }
  // One or two bytes are left over; the missing ones count as zero bits and show as "=": "M" gives
  // "TQ==" and "Ma" gives "TWE=".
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

// One dealer's name, which is both the drawn text and the file name, with the tints for the
// scene's ground and hair.
struct Look {
  const char* name;
  std::uint32_t ground;
  std::uint32_t hair;
};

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
  const Look looks[] = {{"Dealer", 0x5C6BC0, 0x3E2723}, {"Anna", 0x26A69A, 0x212121}, {"Bella", 0xEC407A, 0x6D4C41},
                        {"Cora", 0xFFA726, 0x4E342E}, {"Dana", 0x7E57C2, 0x1B1B1B}};
  platform::render::Renderer renderer(190, 190);
  // House::start() looks for portraits under these same names, so a dealer added or renamed here
  // needs the same change in its list.
  for (const Look& l : looks) {
    // A fresh scene for each dealer, so no name or tint carries over from the one before.
    auto scene = lib.create("$DealerPortrait");
    platform::art::child<display::TextField>(*scene, "name")->setText(l.name);
    scene->getChildByName("ground")->setColorTransform(display::ColorTransform::tint(l.ground));
    scene->getChildByName("hair")->setColorTransform(display::ColorTransform::tint(l.hair));
    renderer.clear(0xFF000000);
    renderer.renderObject(*scene, display::Matrix{});
    const std::string png = outDir + "/" + l.name + ".png";
    if (!renderer.writePng(png).ok()) {
      std::fprintf(stderr, "mkportraits: cannot write %s\n", png.c_str());
      return 1;
    }
    // The encoder needs the finished PNG bytes, so the file just written is read back in binary.
    // The PNG itself stays in the folder beside its text.
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(outDir + "/" + l.name + ".b64", std::ios::binary | std::ios::trunc);
    out << base64(bytes);
    if (!out) {
      std::fprintf(stderr, "mkportraits: cannot write the text of %s\n", l.name);
      return 1;
    }
  }
  return 0;
}
