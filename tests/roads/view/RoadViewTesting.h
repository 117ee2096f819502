#pragma once
// Helpers for the road displays' tests: road strings from letters, the road art loaded once, and
// pictures of what a road shows, read from the visibility of its cells' marks.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/art/ArtLibrary.h"
#include "platform/display/Display.h"
#include "roads/view/DerivedRoads.h"
#include "roads/view/RoadmapB.h"
#include "roads/view/RoadmapD.h"
#include "roads/view/RoadmapNew2A.h"
#include "tests/roads/model/RoadText.h"

namespace roads::testing {

// "B B T P" or "8B P": B banker (code 1, digit 5), P player (code 5, digit 3), T tie (code 9,
// digit 7), each optionally led by a repeat count; blanks separate.
inline std::string roadOf(std::string_view results) { return expandResults(results, "1-5", "5-3", "9-7"); }

// The same results as a cell-code string.
inline std::string cellsOf(std::string_view results) { return BacTransferRoadmap(roadOf(results)).GetNewRoad(); }

// The road art, loaded into the shared library once per test program.
inline void loadRoadArt() {
  static const bool loaded = [] {
    auto r = platform::art::ArtLibrary::shared().load("assets/art/roads");
    EXPECT_TRUE(r.ok());
    return true;
  }();
  (void)loaded;
}

// Whether the object at `path` ("banker/tie1") under `root` is there and shown, with every
// container on the way.
inline bool shown(const platform::display::DisplayObjectContainer& root, std::string_view path) {
  const platform::display::DisplayObjectContainer* box = &root;
  std::shared_ptr<platform::display::DisplayObject> obj;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    obj = box->getChildByName(path.substr(0, slash));
    if (!obj || !obj->visible()) return false;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (!path.empty()) {
      box = dynamic_cast<const platform::display::DisplayObjectContainer*>(obj.get());
      if (!box) return false;
    }
  }
  return obj != nullptr;
}

inline std::string textAt(const platform::display::DisplayObjectContainer& root, std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const platform::display::DisplayObjectContainer* box = &root;
  std::shared_ptr<platform::display::DisplayObject> holder;
  if (slash != std::string_view::npos) {
    holder = root.getChildByName(path.substr(0, slash));
    box = dynamic_cast<const platform::display::DisplayObjectContainer*>(holder.get());
    if (!box) return "<none>";
  }
  auto field = box->getChildByNameAs<platform::display::TextField>(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  return field ? field->text() : "<none>";
}

// A picture of a road's cells, one text line per row, one character per cell, made by `mark`.
template <class Cells, class Mark>
std::string picture(const Cells& cells, int rows, Mark mark) {
  std::string out;
  for (int r = 0; r < rows; ++r) {
    if (r) out += '\n';
    for (std::size_t i = static_cast<std::size_t>(r); i < cells.size(); i += static_cast<std::size_t>(rows))
      out += mark(*cells[i]);
  }
  return out;
}

// Big road: B banker, P player, . blank (both shown would be X).
inline std::string bigRoadPicture(const RoadmapNew2A& road) {
  return picture(road.cells(), road.cellSettings().gridRow, [](const platform::display::MovieClip& c) {
    const bool b = shown(c, "banker"), p = shown(c, "player");
    return b && p ? 'X' : b ? 'B' : p ? 'P' : '.';
  });
}

// Bead road: B, P, T for the winner marks, . blank (several shown: X).
inline std::string beadPicture(const RoadmapB& road) {
  return picture(road.cells(), road.cellSettings().gridRow, [](const platform::display::MovieClip& c) {
    const int n = shown(c, "banker") + shown(c, "player") + shown(c, "tie");
    if (n > 1) return 'X';
    return shown(c, "banker") ? 'B' : shown(c, "player") ? 'P' : shown(c, "tie") ? 'T' : '.';
  });
}

// Big/small road: the frame label of each shown cell, . for a hidden one.
inline std::string bigSmallPicture(const RoadmapD& road) {
  return picture(road.cells(), road.cellSettings().gridRow, [](const platform::display::MovieClip& c) {
    const std::string label = c.currentFrameLabel();
    return c.visible() && label.size() == 1 ? label[0] : '.';
  });
}

// Derived road: 1 for the "banker" mark, 2 for "player", . blank.
inline std::string derivedPicture(const DerivedRoadMap& road) {
  return picture(road.cells(), road.cellSettings().gridRow, [](const platform::display::MovieClip& c) {
    const bool b = shown(c, "banker"), p = shown(c, "player");
    return b && p ? 'X' : b ? '1' : p ? '2' : '.';
  });
}

// Rows of a picture with the trailing blanks of each row cut, for short expectations.
inline std::string trimmed(const std::string& pic) {
  std::string out, line;
  auto flush = [&] {
    while (!line.empty() && line.back() == '.') line.pop_back();
    out += line;
    line.clear();
  };
  for (char c : pic) {
    if (c == '\n') {
      flush();
      out += '\n';
    } else {
      line += c;
    }
  }
  flush();
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace roads::testing
