// mkmov OUT.zip SCENE.xml: draws the exchange manual movie from the scene symbol of SCENE.xml,
// one PNG picture per frame at ten a second, and stores them in a zip archive (frame 001.png first) with a fixed
// time stamp, so that one scene always gives the same movie.
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/art/ArtLibrary.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace {

namespace display = platform::display;

// One stage of the movie: its caption, the highlight's position and size in scene units, and its
// length in pictures, ten to the second.
struct Step {
  const char* caption;
  double highlightX, highlightY, highlightW, highlightH;
  int frames;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkmov OUT.zip SCENE.xml\n");
    return 2;
  }
  const std::string out = argv[1];
  platform::render::installTextMeasurer();
  platform::art::ArtLibrary lib;
  if (!lib.load(argv[2]).ok() || !lib.has("$ManualScene")) {
    std::fprintf(stderr, "mkmov: cannot read the scene %s\n", argv[2]);
    return 1;
  }
  auto scene = lib.create("$ManualScene");
  auto caption = platform::art::child<display::TextField>(*scene, "caption");
  auto amount = platform::art::child<display::TextField>(*scene, "amount");
  auto knob = scene->getChildByName("knob");
  auto highlight = scene->getChildByName("highlight");

  // 20 + 30 + 20 pictures make 70, a movie of seven seconds. The middle step is the one that moves
  // the slider, and the loop below picks it by its place in this array.
  const Step steps[] = {
      {"1  选择转换比例  Choose an exchange ratio", 282, 120, 146, 42, 20},
      {"2  拖动滑块选择额度  Drag the slider to set the amount", 140, 204, 360, 44, 30},
      {"3  按确定完成转换  Press Confirm to exchange", 247, 254, 146, 54, 20},
  };
  platform::render::Renderer renderer(640, 420);
  std::vector<std::string> pictures;
  int frameNo = 0;
  for (const Step& s : steps) {
    caption->setText(s.caption);
    highlight->setPosition(s.highlightX, s.highlightY);
    // The divisors 146 and 42 stand for the highlight at scale 1: the first step keeps that size,
    // while the second stretches it by 360 / 146, about 2.47, across the slider.
    highlight->setScaleX(s.highlightW / 146);
    highlight->setScaleY(s.highlightH / 42);
    for (int f = 0; f < s.frames; ++f) {
      if (&s == &steps[1]) {
        // Dividing by frames - 1 makes the last picture reach exactly 1: the knob runs from 150 to
        // 416 and the amount from 0 to 5000. This step needs at least two frames. The third step
        // leaves both where they ended.
        const double t = static_cast<double>(f) / (s.frames - 1);
        knob->setX(150 + t * 266);
        // The cast comes before the multiplication, so the amount moves in whole hundreds: at f =
        // 10, t * 50 is 17.2 and the text reads 1700.
        amount->setText(std::to_string(static_cast<int>(t * 50) * 100));
      }
      // f / 4 is a whole number, so four pictures at 0.55 alternate with four at full strength.
      highlight->setAlpha(0.55 + 0.45 * ((f / 4) % 2));  // a slow blink at ten pictures a second
      renderer.clear(0xFF000000);
      renderer.renderObject(*scene, display::Matrix{});
      char name[32];
      // Numbering runs on through all steps, and the zero padding keeps the names in playing order
      // when sorted.
      std::snprintf(name, sizeof name, "%03d.png", ++frameNo);
      const std::string path = out + "." + name;
      if (!renderer.writePng(path).ok()) {
        std::fprintf(stderr, "mkmov: cannot write %s\n", path.c_str());
        return 1;
      }
      pictures.push_back(name);
    }
  }

  // The archive grows under a temporary name and is renamed at the end, so a failure before that
  // leaves an earlier OUT.zip untouched.
  const std::string tmp = out + ".tmp";
  std::remove(tmp.c_str());
  int err = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) {
    std::fprintf(stderr, "mkmov: cannot create %s\n", tmp.c_str());
    return 1;
  }
  for (const std::string& name : pictures) {
    const std::string path = out + "." + name;
    zip_source_t* src = zip_source_file(z, path.c_str(), 0, -1);
    zip_int64_t index = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      // A successful zip_file_add takes over the source; only after a failed one does it still
      // belong to this code.
      if (src) zip_source_free(src);
      std::fprintf(stderr, "mkmov: cannot add %s\n", name.c_str());
      zip_discard(z);
      return 1;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);  // PNG is packed already
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), 1577836800, 0);  // 2020-01-01
  }
  if (zip_close(z) != 0) {
    std::fprintf(stderr, "mkmov: cannot write %s\n", tmp.c_str());
    zip_discard(z);
    return 1;
  }
  // libzip reads the source files during zip_close, so the pictures can't be deleted any earlier.
  for (const std::string& name : pictures) std::remove((out + "." + name).c_str());
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "mkmov: cannot move %s into place\n", out.c_str());
    return 1;
  }
  return 0;
}
