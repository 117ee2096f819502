#pragma once
// A table-screen test: the facade initialised over a recording panel host (so alerts can be read
// back), the table art loaded, a stage on a manual clock, and the pointer helpers.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"
#include "framework/events/VideoGameEvent.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/Input.h"

namespace tabletest {

inline void loadTableArt() {
  static const bool loaded = [] {
    EXPECT_TRUE(platform::art::ArtLibrary::shared().load("assets/art/table").ok());
    return true;
  }();
  (void)loaded;
}

class TableFixture : public kelfakes::KelFixture {
 protected:
  void SetUp() override {
    KelFixture::SetUp();
    loadTableArt();
    initFacade(nullptr, {}, dictionaries());
    frame();
  }

  // The dictionaries the facade starts with: none, so that every text reads as its id.
  virtual framework::XmlDocMap dictionaries() { return {}; }
  // The shipped English dictionary, for pictures.
  static framework::XmlDocMap shippedDictionary() {
    std::ifstream in("assets/text/dict/us.xml");
    std::stringstream text;
    text << in.rdbuf();
    framework::XmlDocMap m;
    m.set("us", framework::parseXml(text.str()));
    return m;
  }

  // The alert texts shown so far, in order.
  std::vector<std::string> alerts() const {
    std::vector<std::string> out;
    for (const auto& c : panels->calls) {
      if (c.rfind("createAlert|", 0) != 0) continue;
      const auto start = c.find('|') + 1;
      out.push_back(c.substr(start, c.find('|', start) - start));
    }
    return out;
  }
  // The stage point of a display object's local point.
  platform::display::Point at(const platform::display::DisplayObject& obj, double x, double y) const {
    return obj.localToGlobal({x, y});
  }
  void tap(const platform::display::DisplayObject& obj, double x, double y) {
    auto p = at(obj, x, y);
    testsupport::click(*stage, p.x, p.y);
  }
};

// Every VideoGameEvent of the given types raised on a dispatcher: "type:chipValue" or "type".
class CommandLog {
 public:
  CommandLog(platform::core::EventDispatcher& d, const std::vector<std::string>& types) {
    for (const auto& t : types)
      subs_.push_back(d.subscribe(t, [this](platform::core::Event& e) {
        auto* v = e.as<framework::VideoGameEvent>();
        std::string line = e.type();
        if (v && v->data.has("chipValue")) line += ":" + v->data.get("chipValue").toText();
        lines.push_back(line);
      }));
  }
  std::vector<std::string> lines;

 private:
  std::vector<platform::core::Subscription> subs_;
};

}  // namespace tabletest
