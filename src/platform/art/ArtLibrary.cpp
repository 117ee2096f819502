/*
 * Turns symbol descriptions in XML into live display objects. Loading parses a document, indexes
 * its symbols by name with the folder they came from, and keeps the document, since the index
 * holds handles into it. Nothing is built until create() or check() runs a Builder, which walks
 * the symbol's nodes and recurses through nested instances and sprites. The Builder collects
 * problems as text rather than stopping; create() logs them and check() returns them. Pictures
 * come in through the PNG decoder at the end and are cached by path.
 */
#include "platform/art/ArtLibrary.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/display/TextField.h"

namespace platform::art {
namespace fs = std::filesystem;
using namespace platform::display;

namespace {
// The whole text must be a finite number, apart from trailing spaces: "12 " gives 12, while
// "12px", "nan" and "1e999" fail. `out` is written on success alone, so callers can keep their
// fallback.
bool parseNumber(const char* s, double& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  while (end && *end == ' ') ++end;
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parseColour(const char* s, std::uint32_t& out) {
  if (!s) return false;
  std::string t = s;
  if (t.rfind("#", 0) == 0) t = t.substr(1);
  else if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0) t = t.substr(2);
  else return false;
  // Short form doubles each digit: "#f80" becomes "ff8800", which is 0xFF8800.
  if (t.size() == 3) t = {t[0], t[0], t[1], t[1], t[2], t[2]};
  // Checking for exactly six hex digits first means std::stoul below can neither throw nor stop
  // half way.
  if (t.size() != 6 || !std::all_of(t.begin(), t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return false;
  out = static_cast<std::uint32_t>(std::stoul(t, nullptr, 16));
  return true;
}

bool parseBool(const char* s, bool& out) {
  std::string t = s ? s : "";
  // The comma expression stores the value and then returns true for "parsed". Matching is
  // case-sensitive, so "True" is refused and `out` stays as it was.
  if (t == "true" || t == "1" || t == "yes") return out = true, true;
  if (t == "false" || t == "0" || t == "no") return out = false, true;
  return false;
}

// Runs of commas and spaces count as one separator, so "0, 4 ,8" gives three items and no empty
// ones.
std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ',' || c == ' ') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// A relative path inside the library's folder: no root, no "..".
bool safeRelative(const std::string& src) {
  if (src.empty()) return false;
  fs::path p(src);
  // The root name is tested separately because on Windows a path such as "C:a.png" has a drive but
  // is not absolute.
  if (p.is_absolute() || p.has_root_name()) return false;
  // Compares whole path components: "a/../b.png" is refused, but a file called "a..b.png" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::string readFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

// Builds one symbol; every problem found on the way is collected (and logged by create()).
class ArtLibrary::Builder {
 public:
  // Keeps references to both arguments, so the library and the problem list must outlive the
  // Builder.
  Builder(const ArtLibrary& lib, std::vector<std::string>& problems) : lib_(lib), problems_(problems) {}

  // Returns a clip in every case: an unknown or self-containing symbol gives an empty one plus a
  // problem. While a symbol is being built its name is on stack_, which serves both the cycle test
  // and the prefix of problem messages.
  std::shared_ptr<MovieClip> symbol(const std::string& name) {
    auto it = lib_.symbols_.find(name);
    auto clip = MovieClip::create(name);
    if (it == lib_.symbols_.end()) {
      problem(name, "no such symbol");
      return clip;
    }
    // Stops endless recursion. If A holds B and B holds A, building A reaches A again with the
    // stack at A, B, and reports "B: symbol 'A' contains itself".
    if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
      problem(stack_.back(), "symbol '" + name + "' contains itself");
      return clip;
    }
    stack_.push_back(name);
    const Symbol& sym = it->second;
    // A nested symbol may come from a file in another folder, so its pictures are looked up
    // relative to that file while it is being built, and the outer folder returns afterwards.
    baseDirs_.push_back(sym.baseDir);
    build(*clip, sym.node);
    baseDirs_.pop_back();
    stack_.pop_back();
    return clip;
  }

 private:
  void problem(const std::string& where, const std::string& what) { problems_.push_back(where + ": " + what); }
  std::string here() const { return stack_.empty() ? "?" : stack_.back(); }

  // A missing attribute gives the fallback silently; an unreadable one gives it with a problem.
  double num(const pugi::xml_node& n, const char* attr, double fallback) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return fallback;
    double v;
    if (parseNumber(a.value(), v)) return v;
    problem(here(), std::string("<") + n.name() + "> " + attr + "=\"" + a.value() + "\" is not a number");
    return fallback;
  }
  std::optional<double> optNum(const pugi::xml_node& n, const char* attr) {
    if (!n.attribute(attr)) return std::nullopt;
    return num(n, attr, 0);
  }
  // Both a missing attribute and "none" mean no colour and are not reported; other text that does
  // not parse is.
  std::optional<std::uint32_t> colour(const pugi::xml_node& n, const char* attr) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a || std::strcmp(a.value(), "none") == 0) return std::nullopt;
    std::uint32_t c;
    if (parseColour(a.value(), c)) return c;
    problem(here(), std::string("<") + n.name() + "> " + attr + "=\"" + a.value() + "\" is not a colour");
    return std::nullopt;
  }
  std::optional<bool> flag(const pugi::xml_node& n, const char* attr) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return std::nullopt;
    bool b;
    if (parseBool(a.value(), b)) return b;
    problem(here(), std::string("<") + n.name() + "> " + attr + "=\"" + a.value() + "\" is not true or false");
    return std::nullopt;
  }

  // Works in two passes, children first and frames second, because frames refer to children by
  // name wherever the <frame> elements stand among them.
  void build(MovieClip& clip, const pugi::xml_node& node) {
    if (auto autoplay = flag(node, "autoplay"))
      if (*autoplay) clip.play();
    if (node.attribute("scale9")) clip.setScale9Grid(grid(node));
    std::vector<std::shared_ptr<DisplayObject>> kids;
    for (pugi::xml_node c : node.children()) {
      if (c.type() != pugi::node_element) continue;
      // Frames are handled in the second pass; passed to element() they would be reported as
      // unknown.
      if (std::strcmp(c.name(), "frame") == 0) continue;
      if (auto obj = element(c)) kids.push_back(obj);
    }
    // Holds the names of direct children. Objects inside a nested <sprite> are not in it, so a
    // frame that targets one is reported as naming an unknown child.
    std::set<std::string> names;
    for (const auto& k : kids)
      if (!k->name().empty()) names.insert(k->name());
    std::vector<TimelineFrame> frames;
    for (pugi::xml_node f : node.children("frame")) {
      TimelineFrame tf;
      tf.label = f.attribute("label").value();
      // An empty attribute still sets tf.children, to an empty list, which differs from having no
      // attribute at all.
      if (f.attribute("children")) {
        tf.children = splitList(f.attribute("children").value());
        for (const auto& n : *tf.children)
          if (!names.count(n)) problem(here(), "frame '" + frameName(tf, frames.size()) + "' lists unknown child '" + n + "'");
      }
      for (pugi::xml_node s : f.children("set")) {
        std::string target = s.attribute("target").value();
        if (!names.count(target)) {
          problem(here(), "frame '" + frameName(tf, frames.size()) + "' sets unknown child '" + target + "'");
          continue;
        }
        // Properties without an attribute stay unset in the state, so a frame records just what it
        // names.
        ChildState& st = tf.sets[target];
        st.x = optNum(s, "x");
        st.y = optNum(s, "y");
        st.scaleX = optNum(s, "scaleX");
        st.scaleY = optNum(s, "scaleY");
        // Read after scaleX and scaleY, so within one <set> a plain scale takes precedence over
        // both.
        if (auto sc = optNum(s, "scale")) st.scaleX = st.scaleY = sc;
        st.rotation = optNum(s, "rotation");
        st.alpha = optNum(s, "alpha");
        st.visible = flag(s, "visible");
        st.tint = colour(s, "tint");
        if (s.attribute("text")) st.text = s.attribute("text").value();
      }
      int duration = static_cast<int>(num(f, "duration", 1));
      // A duration of 0 or less still takes one frame, and the upper bound limits how many copies
      // one element can add.
      duration = std::clamp(duration, 1, 10000);
      frames.push_back(tf);
      // A duration is unrolled into copies, so later frame numbers shift: if "a" lasts 3 frames,
      // the next <frame> is frame 4. The copies lose the label so that it marks the first of them
      // alone.
      TimelineFrame hold = tf;
      hold.label.clear();
      for (int i = 1; i < duration; ++i) frames.push_back(hold);
    }
    // Hands over both lists, and must come before goTo(), which needs the frames and labels in
    // place.
    clip.setTimeline(std::move(frames), std::move(kids));
    if (pugi::xml_attribute fr = node.attribute("frame")) goTo(clip, fr.value());
  }

  // Names a frame in messages by its label, or else by its 1-based number. Callers pass the count
  // of frames unrolled so far, so the number is the timeline position, not the element's position
  // in the file.
  static std::string frameName(const TimelineFrame& f, std::size_t index) {
    return f.label.empty() ? std::to_string(index + 1) : f.label;
  }

  // Tries a number first, so a label that reads as a number, such as "3", cannot be reached by
  // name here. A fraction is cut off: "2.7" goes to frame 2.
  void goTo(MovieClip& clip, const std::string& frame) {
    double n;
    if (parseNumber(frame.c_str(), n)) {
      clip.gotoAndStop(static_cast<int>(n));
    } else if (clip.hasLabel(frame)) {
      clip.gotoAndStop(frame);
    } else {
      problem(here(), "'" + clip.name() + "' has no frame '" + frame + "'");
    }
  }

  // All four parts must parse; three numbers, or five, give no grid and a problem.
  std::optional<Rectangle> grid(const pugi::xml_node& n) {
    auto parts = splitList(n.attribute("scale9").value());
    double v[4];
    if (parts.size() == 4 && parseNumber(parts[0].c_str(), v[0]) && parseNumber(parts[1].c_str(), v[1]) && parseNumber(parts[2].c_str(), v[2]) &&
        parseNumber(parts[3].c_str(), v[3]))
      return Rectangle{v[0], v[1], v[2], v[3]};
    problem(here(), std::string("<") + n.name() + "> scale9 needs four numbers: x y width height");
    return std::nullopt;
  }

  // Applies the attributes shared by all element kinds. Callers run it first, so kind-specific
  // settings such as a bitmap's width come after the scale and rotation given here.
  void common(DisplayObject& o, const pugi::xml_node& n) {
    o.setName(n.attribute("name").value());
    o.setPosition(num(n, "x", 0), num(n, "y", 0));
    // The plain scale goes first so that an axis can refine it: scale="2" scaleY="3" ends at 2 by
    // 3.
    if (auto s = optNum(n, "scale")) o.setScale(*s);
    if (auto s = optNum(n, "scaleX")) o.setScaleX(*s);
    if (auto s = optNum(n, "scaleY")) o.setScaleY(*s);
    if (auto r = optNum(n, "rotation")) o.setRotation(*r);
    if (auto a = optNum(n, "alpha")) o.setAlpha(*a);
    if (auto v = flag(n, "visible")) o.setVisible(*v);
    if (auto m = flag(n, "mouseEnabled")) o.setMouseEnabled(*m);
    if (auto t = colour(n, "tint")) o.setColorTransform(ColorTransform::tint(*t));
    // Instances are left out because element() sets their grid itself; reading it here too would
    // report a bad one twice.
    if (n.attribute("scale9") && std::strcmp(n.name(), "instance") != 0) o.setScale9Grid(grid(n));
    // mouseChildren has a meaning for containers alone; on other objects the attribute is not
    // read.
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
      if (auto mc = flag(n, "mouseChildren")) c->setMouseChildren(*mc);
  }

  // Fill and line of a shape element; true when anything is drawn.
  void style(Graphics& g, const pugi::xml_node& n) {
    // Line and fill are set before the caller draws, since they apply to what is drawn afterwards.
    // The caller ends the fill.
    auto line = colour(n, "line");
    if (line) g.lineStyle(num(n, "lineWidth", 1), *line, num(n, "lineAlpha", 1));
    auto fill = colour(n, "fill");
    if (fill) {
      std::string rule = n.attribute("rule").value();
      if (!rule.empty() && rule != "evenodd" && rule != "nonzero")
        problem(here(), std::string("<") + n.name() + "> rule=\"" + rule + "\" is neither evenodd nor nonzero");
      // An unknown rule has been reported above and falls back to even-odd, as does a missing one.
      g.beginFill(*fill, num(n, "fillAlpha", 1), rule == "nonzero" ? FillRule::NonZero : FillRule::EvenOdd);
    }
  }

  // One primitive into `g`, at (ox, oy) of the shape.
  bool primitive(Graphics& g, const pugi::xml_node& n, double ox, double oy) {
    std::string k = n.name();
    if (k == "rect" || k == "roundrect") {
      double w = num(n, "width", 0), h = num(n, "height", 0);
      // A roundrect without a radius gets 8, a rect gets 0 and so square corners. The corner
      // arguments are full widths and heights, hence the doubling: radius 8 is passed as 16, 16.
      double r = num(n, "radius", k == "roundrect" ? 8 : 0);
      if (r > 0) g.drawRoundRect(ox, oy, w, h, 2 * r, 2 * r);
      else g.drawRect(ox, oy, w, h);
      return true;
    }
    if (k == "circle") {
      g.drawCircle(ox, oy, num(n, "r", 0));
      return true;
    }
    if (k == "ellipse") {
      g.drawEllipse(ox, oy, num(n, "width", 0), num(n, "height", 0));
      return true;
    }
    if (k == "path") {
      path(g, n.attribute("d").value(), ox, oy);
      return true;
    }
    // False means the element name is not a primitive; the caller reports it. Bad numbers and bad
    // path data are reported on the way and still count as handled.
    return false;
  }

  // SVG-like path data: M L H V Q C Z, absolute or (lower case) relative.
  void path(Graphics& g, const std::string& d, double ox, double oy) {
    std::size_t i = 0;
    char cmd = 0;
    // (cx, cy) is the current point and (sx, sy) the start of the subpath, both in the path's own
    // coordinates; ox and oy are added only when drawing. For "M10 10 l5 0 0 5 z" the point goes
    // 10,10, then 15,10, then 15,15, and z draws back to 10,10.
    double cx = 0, cy = 0, sx = 0, sy = 0;
    auto skip = [&] {
      while (i < d.size() && (d[i] == ' ' || d[i] == ',' || d[i] == '\n' || d[i] == '\t' || d[i] == '\r')) ++i;
    };
    auto number = [&](double& out) {
      skip();
      const char* start = d.c_str() + i;
      char* end = nullptr;
      // strtod stops at the first character that cannot continue the number, so "10-5" reads as 10
      // and then -5 without a separator.
      out = std::strtod(start, &end);
      if (end == start) return false;
      i += static_cast<std::size_t>(end - start);
      return true;
    };
    while (true) {
      skip();
      if (i >= d.size()) break;
      // A letter starts a new command; otherwise the previous one is repeated with the next
      // numbers, as in "L1 1 2 2", which draws two lines.
      if (std::isalpha(static_cast<unsigned char>(d[i]))) cmd = d[i++];
      else if (!cmd) {
        problem(here(), "path data \"" + d + "\" does not start with a command");
        return;
      }
      bool rel = std::islower(static_cast<unsigned char>(cmd));
      char u = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
      // Six slots suffice: C takes the most arguments, three points.
      double a[6];
      auto args = [&](int count) {
        for (int k = 0; k < count; ++k)
          if (!number(a[k])) return false;
        return true;
      };
      bool ok = true;
      switch (u) {
        case 'M':
          if ((ok = args(2))) {
            cx = (rel ? cx : 0) + a[0];
            cy = (rel ? cy : 0) + a[1];
            sx = cx;
            sy = cy;
            g.moveTo(ox + cx, oy + cy);
            cmd = rel ? 'l' : 'L';  // further pairs are lines
          }
          break;
        case 'L':
          if ((ok = args(2))) {
            cx = (rel ? cx : 0) + a[0];
            cy = (rel ? cy : 0) + a[1];
            g.lineTo(ox + cx, oy + cy);
          }
          break;
        case 'H':
          if ((ok = args(1))) {
            cx = (rel ? cx : 0) + a[0];
            g.lineTo(ox + cx, oy + cy);
          }
          break;
        case 'V':
          if ((ok = args(1))) {
            cy = (rel ? cy : 0) + a[0];
            g.lineTo(ox + cx, oy + cy);
          }
          break;
        case 'Q':
          if ((ok = args(4))) {
            // The control point and the end point are both relative to where the segment starts,
            // not to each other, so the base is saved before cx and cy change.
            double bx = rel ? cx : 0, by = rel ? cy : 0;
            g.curveTo(ox + bx + a[0], oy + by + a[1], ox + bx + a[2], oy + by + a[3]);
            cx = bx + a[2];
            cy = by + a[3];
          }
          break;
        case 'C':
          if ((ok = args(6))) {
            double bx = rel ? cx : 0, by = rel ? cy : 0;
            g.cubicCurveTo(ox + bx + a[0], oy + by + a[1], ox + bx + a[2], oy + by + a[3], ox + bx + a[4], oy + by + a[5]);
            cx = bx + a[4];
            cy = by + a[5];
          }
          break;
        case 'Z':
          g.lineTo(ox + sx, oy + sy);
          cx = sx;
          cy = sy;
          // Z takes no numbers, so repeating it for "Z 5" would never move past the 5. Clearing
          // the command makes such input end in the problem above.
          cmd = 0;
          break;
        default:
          problem(here(), std::string("path command '") + cmd + "' is not known");
          return;
      }
      // Ends the path at the first incomplete command; segments already drawn stay in the
      // graphics.
      if (!ok) {
        problem(here(), "path data \"" + d + "\" is cut short");
        return;
      }
    }
  }

  // Returns null for an unknown element name alone, and callers then skip it. A broken attribute
  // or reference still yields an object, so its name remains available to frames and lookups.
  std::shared_ptr<DisplayObject> element(const pugi::xml_node& n) {
    std::string k = n.name();
    if (k == "rect" || k == "roundrect" || k == "circle" || k == "ellipse" || k == "path") {
      auto s = Shape::create();
      common(*s, n);
      style(s->graphics(), n);
      // For a standalone primitive x and y became the object's position in common(), so it is
      // drawn at its own origin. Adding them here would shift it twice.
      primitive(s->graphics(), n, 0, 0);
      s->graphics().endFill();
      return s;
    }
    if (k == "shape") {
      auto s = Shape::create();
      common(*s, n);
      style(s->graphics(), n);
      for (pugi::xml_node p : n.children()) {
        if (p.type() != pugi::node_element) continue;
        // Inside <shape> the primitives are not objects of their own: their x and y are drawing
        // offsets, and they share the line and fill of the shape.
        if (!primitive(s->graphics(), p, num(p, "x", 0), num(p, "y", 0)))
          problem(here(), "<shape> cannot hold <" + std::string(p.name()) + ">");
      }
      s->graphics().endFill();
      return s;
    }
    if (k == "text") return text(n);
    if (k == "bitmap") {
      auto b = Bitmap::create();
      common(*b, n);
      // picture() knows nothing of the symbol being built, so its messages are gathered apart and
      // then prefixed by problem().
      std::vector<std::string> pictureProblems;
      b->setBitmapData(lib_.picture(baseDirs_.back(), n.attribute("src").value(), pictureProblems));
      for (const auto& p : pictureProblems) problem(here(), p);
      if (auto sm = flag(n, "smoothing")) b->setSmoothing(*sm);
      // Without a picture the width and height are not even read, and the bitmap stays empty.
      if (b->bitmapData()) {
        if (auto w = optNum(n, "width")) b->setWidth(*w);
        if (auto h = optNum(n, "height")) b->setHeight(*h);
      }
      return b;
    }
    if (k == "instance") {
      std::string sym = n.attribute("symbol").value();
      std::shared_ptr<MovieClip> clip;
      // Tested here rather than left to symbol() so that the message names the instance. The empty
      // clip that stands in still gets the instance's name and position.
      if (!lib_.symbols_.count(sym)) {
        problem(here(), "instance '" + std::string(n.attribute("name").value()) + "' uses unknown symbol '" + sym + "'");
        clip = MovieClip::create();
      } else {
        clip = symbol(sym);
      }
      common(*clip, n);
      // Comes after common() so that a problem shows the instance's name, and before `play`
      // because gotoAndStop stops the clip: frame="5" play="true" runs on from frame 5.
      if (pugi::xml_attribute fr = n.attribute("frame")) goTo(*clip, fr.value());
      if (auto p = flag(n, "play")) {
        if (*p) clip->play();
        else clip->stop();
      }
      // Replaces the grid that the symbol itself may have set in build().
      if (n.attribute("scale9")) clip->setScale9Grid(grid(n));
      return clip;
    }
    if (k == "sprite") {
      auto s = Sprite::create();
      common(*s, n);
      // Sprites have no timeline: a <frame> in here goes to element() and is reported as unknown.
      for (pugi::xml_node c : n.children()) {
        if (c.type() != pugi::node_element) continue;
        if (auto obj = element(c)) s->addChild(obj);
      }
      return s;
    }
    problem(here(), "element <" + k + "> is not known");
    return nullptr;
  }

  std::shared_ptr<DisplayObject> text(const pugi::xml_node& n) {
    auto t = TextField::create();
    common(*t, n);
    // Attributes that are absent leave their format fields unset.
    TextFormat f;
    if (n.attribute("font")) f.font = n.attribute("font").value();
    f.size = optNum(n, "size");
    f.color = colour(n, "color");
    f.bold = flag(n, "bold");
    f.italic = flag(n, "italic");
    f.leading = optNum(n, "leading");
    std::string align = n.attribute("align").value();
    if (align == "center") f.align = TextAlign::Center;
    else if (align == "right") f.align = TextAlign::Right;
    else if (align == "justify") f.align = TextAlign::Justify;
    else if (align == "left") f.align = TextAlign::Left;
    else if (!align.empty()) problem(here(), "text align=\"" + align + "\" is not known");
    t->setDefaultTextFormat(f);
    t->setWidth(num(n, "width", 100));
    t->setHeight(num(n, "height", 20));
    if (auto v = flag(n, "wordWrap")) t->setWordWrap(*v);
    if (auto v = flag(n, "multiline")) t->setMultiline(*v);
    if (auto v = flag(n, "selectable")) t->setSelectable(*v);
    if (auto v = flag(n, "password")) t->setDisplayAsPassword(*v);
    if (auto v = flag(n, "border")) t->setBorder(*v);
    if (auto c = colour(n, "borderColor")) t->setBorderColor(*c);
    if (auto v = flag(n, "background")) t->setBackground(*v);
    if (auto c = colour(n, "backgroundColor")) t->setBackgroundColor(*c);
    if (std::string(n.attribute("type").value()) == "input") t->setType(TextFieldType::Input);
    if (n.attribute("restrict")) t->setRestrict(std::string(n.attribute("restrict").value()));
    if (auto m = optNum(n, "maxChars")) t->setMaxChars(static_cast<int>(*m));
    std::string as = n.attribute("autoSize").value();
    // The content is the element's own text, or an empty string if it has none. Automatic sizing
    // is switched on after it, once format, size and text are all in place.
    t->setText(n.text().get());
    if (as == "left") t->setAutoSize(TextFieldAutoSize::Left);
    else if (as == "center") t->setAutoSize(TextFieldAutoSize::Center);
    else if (as == "right") t->setAutoSize(TextFieldAutoSize::Right);
    else if (!as.empty() && as != "none") problem(here(), "text autoSize=\"" + as + "\" is not known");
    return t;
  }

  const ArtLibrary& lib_;
  std::vector<std::string>& problems_;
  std::vector<std::string> stack_;
  // The first entry keeps back() valid before a symbol pushes its folder.
  std::vector<std::string> baseDirs_{"."};
};

ArtLibrary::ArtLibrary() = default;
ArtLibrary::~ArtLibrary() = default;

ArtLibrary& ArtLibrary::shared() {
  static ArtLibrary lib;
  return lib;
}

void ArtLibrary::clear() {
  symbols_.clear();
  docs_.clear();
  pictures_.clear();
}

// For a folder, calls itself on each file in sorted order and goes on after failures; the result
// carries the first one. The order matters because later files replace symbols of the same name.
core::Result<void> ArtLibrary::load(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(path, ec))
      if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    core::Result<void> result;
    for (const auto& f : files) {
      auto r = load(f.string());
      if (!r.ok() && result.ok()) result = r;
    }
    return result;
  }
  bool ok = false;
  std::string text = readFile(path, ok);
  if (!ok) {
    core::log::error("art: cannot read " + path);
    return core::makeError("io", "cannot read " + path);
  }
  auto doc = std::make_unique<pugi::xml_document>();
  // load_buffer parses a copy of the text, so `text` may go away while the document lives on.
  pugi::xml_parse_result pr = doc->load_buffer(text.data(), text.size());
  if (!pr) {
    core::log::error("art: " + path + ": " + pr.description());
    return core::makeError("parse", path + ": " + pr.description(), static_cast<std::size_t>(pr.offset));
  }
  return addDocument(std::move(doc), fs::path(path).parent_path().string(), path);
}

core::Result<void> ArtLibrary::loadString(const std::string& xml, const std::string& baseDir) {
  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_parse_result pr = doc->load_buffer(xml.data(), xml.size());
  if (!pr) {
    core::log::error(std::string("art: ") + pr.description());
    return core::makeError("parse", pr.description(), static_cast<std::size_t>(pr.offset));
  }
  return addDocument(std::move(doc), baseDir, "(text)");
}

core::Result<void> ArtLibrary::addDocument(std::unique_ptr<pugi::xml_document> doc, const std::string& baseDir,
                                           const std::string& file) {
  pugi::xml_node root = doc->child("art");
  if (!root) {
    core::log::error("art: " + file + " has no <art> root");
    return core::makeError("parse", file + " has no <art> root");
  }
  for (pugi::xml_node s : root.children("symbol")) {
    std::string name = s.attribute("name").value();
    if (name.empty()) {
      core::log::error("art: " + file + ": a symbol without a name");
      continue;
    }
    if (auto it = symbols_.find(name); it != symbols_.end())
      core::log::warn("art: symbol '" + name + "' of " + file + " replaces the one of " + it->second.file);
    // The node is a handle into the document, not a copy. A file given without a folder has an
    // empty parent path, which becomes "." here.
    symbols_[name] = Symbol{s, baseDir.empty() ? "." : baseDir, file};
  }
  // Documents are held by pointer, so growth of the vector does not move them and the handles in
  // symbols_ stay valid. One whose symbols were replaced is kept until clear().
  docs_.push_back(std::move(doc));
  return {};
}

bool ArtLibrary::has(std::string_view symbol) const { return symbols_.find(symbol) != symbols_.end(); }

std::vector<std::string> ArtLibrary::symbolNames() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : symbols_) out.push_back(name);
  return out;
}

std::shared_ptr<MovieClip> ArtLibrary::create(std::string_view symbol) const {
  std::vector<std::string> problems;
  Builder b(*this, problems);
  auto clip = b.symbol(std::string(symbol));
  for (const auto& p : problems) core::log::error("art: " + p);
  return clip;
}

// Builds each symbol and drops the result. A problem in a nested symbol turns up again for each
// symbol that contains it, with the same text, so repeats are filtered out.
std::vector<std::string> ArtLibrary::check() const {
  std::vector<std::string> all;
  for (const auto& [name, s] : symbols_) {
    std::vector<std::string> problems;
    Builder b(*this, problems);
    b.symbol(name);
    for (auto& p : problems)
      if (std::find(all.begin(), all.end(), p) == all.end()) all.push_back(std::move(p));
  }
  return all;
}

std::shared_ptr<BitmapData> ArtLibrary::picture(const std::string& baseDir, const std::string& src,
                                                std::vector<std::string>& problems) const {
  if (!safeRelative(src)) {
    problems.push_back("picture '" + src + "' must be a relative path inside the art folder");
    return nullptr;
  }
  // Normalising makes different spellings share a cache entry: "art/./a.png" and "art/a.png" are
  // the same key.
  std::string path = (fs::path(baseDir) / src).lexically_normal().string();
  if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
  auto r = loadPng(path);
  if (!r.ok()) {
    // A failure is not cached, so the next request tries the file again and reports again.
    problems.push_back("picture '" + src + "': " + r.error().describe());
    return nullptr;
  }
  pictures_[path] = r.value();
  return r.value();
}

core::Result<std::shared_ptr<BitmapData>> decodePng(const std::uint8_t* data, std::size_t size) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  // The zeroed message buffer is what yields "no data" when the pointer is null and libpng was not
  // called.
  if (!data || !png_image_begin_read_from_memory(&img, data, size))
    return core::makeError("parse", std::string("not a PNG picture: ") + (img.message[0] ? img.message : "no data"));
  // Must be set before PNG_IMAGE_SIZE, which derives the size from it: four bytes a pixel, so 2 by
  // 3 pixels need 24 bytes.
  img.format = PNG_FORMAT_RGBA;
  // Checked before the buffer is allocated, from the header alone; at the limit the pixels take 64
  // MiB.
  if (img.width == 0 || img.height == 0 || img.width > 4096 || img.height > 4096) {
    png_image_free(&img);
    return core::makeError("parse", "PNG picture of unsupported size");
  }
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
  // A row stride of 0 asks for tightly packed rows, matching the buffer size. No background is
  // needed because the format keeps alpha.
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    std::string msg = img.message;
    png_image_free(&img);
    return core::makeError("parse", "broken PNG picture: " + msg);
  }
  return std::make_shared<BitmapData>(static_cast<int>(img.width), static_cast<int>(img.height), std::move(px));
}

core::Result<std::shared_ptr<BitmapData>> loadPng(const std::string& path) {
  bool ok = false;
  std::string bytes = readFile(path, ok);
  if (!ok) return core::makeError("io", "cannot read " + path);
  return decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace platform::art
