#pragma once
// Lobby tests: the facade initialised over the recording panel host (alerts read back as their
// dictionary ids), the lobby and small-road art loaded, real lobby connections that are never
// connected (the tests call their server callbacks), and pushes made from short descriptions.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/kel/Kel.h"
#include "lobby/VIPHallMenu.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Value.h"
#include "shell/Hall.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/Input.h"

namespace lobbytest {

using platform::core::Value;

inline void loadLobbyArt() {
  static const bool loaded = [] {
    EXPECT_TRUE(platform::art::ArtLibrary::shared().load("assets/art/roads").ok());
    EXPECT_TRUE(platform::art::ArtLibrary::shared().load("assets/art/lobby").ok());
    return true;
  }();
  (void)loaded;
}

// One item of a VIP hall table push: table n of game type 3001 at VIP level 3, free ("0/7"), no
// barriers; `keys` replace or add keys.
inline Value tableItem(int n, std::initializer_list<std::pair<std::string, Value>> keys = {}) {
  Value v = Value::object({{"gameType", "3001"},
                           {"gameCode", std::to_string(n)},
                           {"gameCodeName", "V" + std::to_string(n)},
                           {"dealerName", "Dealer " + std::to_string(n)},
                           {"vip", "3"},
                           {"single", "0"},
                           {"lock", "0"},
                           {"sit", "0/7"},
                           {"barrier", "0"},
                           {"barrierPri", "0"}});
  for (const auto& [k, value] : keys) v.set(k, value);
  return v;
}

inline Value list(std::vector<Value> items) { return Value::array(std::move(items)); }

class LobbyFixture : public kelfakes::KelFixture {
 protected:
  void SetUp() override {
    KelFixture::SetUp();
    framework::Kel::setHallFactory([](const std::string& name) { return std::make_shared<shell::Hall>(name); });
    loadLobbyArt();
    initFacade();
    frame();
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
  void tap(const platform::display::DisplayObject& obj, double x, double y) {
    auto p = obj.localToGlobal({x, y});
    testsupport::click(*stage, p.x, p.y);
  }
  void run(std::int64_t ms) { loop.advance(ms); }
};

}  // namespace lobbytest
