// One round update of the game server from its bytes to the last event the table model raises:
// AMF3 decode, envelope strip, action table, merge into the round and player records, events.
// The message is the dealer's own round record (a countdown second of "betting", with a road
// of 40 hands), as the house sends it to a seat.

#include <benchmark/benchmark.h>

#include <memory>

#include "game/BacVip.h"
#include "game/LiveGame.h"
#include "game/LiveGameEvent.h"
#include "platform/core/Runtime.h"
#include "platform/net/amf/Amf.h"
#include "tests/game/FakeLink.h"
#include "tools/house/dealer/Baccarat.h"

namespace {

using platform::core::Event;
using platform::core::Value;

Value roundUpdate(int countdown, const char* status) {
  static const std::string road = house::dealer::dealRoad(11, 40);
  return Value::object({{"action", "onUpdate"}, {"sid", "0123456789abcdef0123456789abcdef"}, {"gameType", 3001},
                        {"gameCode", 25}, {"gameCodeName", "V25"}, {"status", status}, {"countDown", countdown},
                        {"roundNo", "3-41"}, {"roundSerial", "25000123"}, {"dealerName", "Anna"},
                        {"poker", ",,,,,"}, {"pokershow", "N,N,N,N,N,N"}, {"result", "0"}, {"roadmap", road},
                        {"unknown", "false"}, {"miing", "0"}, {"mitype", ""}, {"miName", ""}, {"pokerDown", 0},
                        {"credit", 50000}, {"payoff", 0}});
}

std::vector<std::uint8_t> encode(const Value& v) {
  platform::net::amf::Amf3Writer w;
  w.write(v);
  return w.take();
}

struct Session {
  gametest::FakeServer server;
  game::LiveGame game{std::make_shared<game::BacVip>(25), server.factory()};
  int events = 0;
  std::vector<platform::core::Subscription> subs;
  Session() {
    for (const char* t : {game::LiveGameEvent::ROUND_INFO, game::LiveGameEvent::USER_INFO,
                          game::LiveGameEvent::STATUS_CHANGED, game::LiveGameEvent::BET_INFO,
                          game::LiveGameEvent::BET_INFO_COMMITTED})
      subs.push_back(game.subscribe(t, [this](Event&) { ++events; }));
    game.setSid("s");
    game.connect("127.0.0.1");
    server.status("NetConnection.Connect.Success");
    server.message("onUserInfo", Value::object({{"credit", 50000}, {"min", 100}}));
  }
  void deliver(const std::vector<std::uint8_t>& bytes) {
    platform::net::amf::Amf3Reader r(bytes.data(), bytes.size());
    auto v = r.read();
    server.raw("dadadaamf", {std::move(*v)});
  }
};

// A countdown second: no status change, records merged, ROUND_INFO.
void BM_RoundUpdateCountdown(benchmark::State& state) {
  Session s;
  const auto a = encode(roundUpdate(9, "betting"));
  const auto b = encode(roundUpdate(8, "betting"));
  s.deliver(a);
  bool flip = false;
  for (auto _ : state) {
    s.deliver(flip ? a : b);
    flip = !flip;
  }
  benchmark::DoNotOptimize(s.events);
}
BENCHMARK(BM_RoundUpdateCountdown);

// A status change every message: the round status machine runs each time.
void BM_RoundUpdateStatusChange(benchmark::State& state) {
  Session s;
  const auto a = encode(roundUpdate(0, "dealing"));
  const auto b = encode(roundUpdate(9, "betting"));
  bool flip = false;
  for (auto _ : state) {
    s.deliver(flip ? a : b);
    flip = !flip;
  }
  benchmark::DoNotOptimize(s.events);
}
BENCHMARK(BM_RoundUpdateStatusChange);

}  // namespace
