// One round update of the game server from its bytes to the last event the table model raises:
// AMF3 decode, envelope strip, action table, merge into the round and player records, events.
// The message is the dealer's own round record (a countdown second of "betting", with a road
// of 40 hands), as the house sends it to a seat.
// Also a hostile seat list pushed again and again, with the resident memory it leaves.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/Resident.h"
#include "game/BacVip.h"
#include "game/LiveGame.h"
#include "game/LiveGameEvent.h"
#include "game/VIPModel.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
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

// A hostile seat list of about 14 MB (two hundred thousand seats), pushed again and again: what
// the table's memory does under it. Arg 1 sends the list as an associative array, which the game
// connection reads as an object. The counters give the resident memory before the first push,
// after the first, the tenth and the last; flat means the last equals the tenth.
void BM_HostileSeatList(benchmark::State& state) {
  auto& settings = platform::core::Settings::instance();
  settings.set("debug-table", "1");
  settings.set("debug-table-address", "127.0.0.1");
  gametest::FakeServer server;
  game::BacVIPModel model{game::EnterRole{std::string("downSeat"), std::string("3"), std::string("Seat")}, "3001", "25"};
  model.setLinkFactory(server.factory());
  model.connect();
  server.status("NetConnection.Connect.Success");
  int heard = 0, warnings = 0;
  auto sink = platform::core::log::setSink([&](platform::core::LogLevel l, std::string_view) {
    warnings += l >= platform::core::LogLevel::Warn;
  });
  auto sub = model.subscribe(game::LiveGameEvent::ON_GAME_V_TABLELIST, [&](Event&) { ++heard; });
  const std::string pad(40, 'x');
  platform::core::Entries seats;
  seats.emplace_back("action", "onVtableUpdate");
  seats.emplace_back("sid", "s");
  for (int i = 0; i < 205000; ++i)
    seats.emplace_back("s" + std::to_string(i), Value::object({{"userID", "u" + std::to_string(i)},
                                                               {"userName", pad + std::to_string(i)}}));
  const auto bytes =
      encode(state.range(0) ? Value::array({}, std::move(seats)) : Value::object("", std::move(seats)));
  const double before = bench::residentMiB();
  double first = 0, tenth = 0;
  int n = 0;
  for (auto _ : state) {
    platform::net::amf::Amf3Reader r(bytes.data(), bytes.size());
    server.raw("dadadaamf", {std::move(*r.read())});
    ++n;
    if (n == 1) first = bench::residentMiB();
    if (n == 10) tenth = bench::residentMiB();
  }
  platform::core::log::setSink(std::move(sink));
  settings.clear("debug-table");
  settings.clear("debug-table-address");
  state.counters["message_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["pushes_heard"] = heard;
  state.counters["warnings"] = warnings;
  state.counters["seats_kept"] = static_cast<double>(model.seatInfoArr().size());
  state.counters["rss_before_MiB"] = before;
  state.counters["rss_first_MiB"] = first;
  state.counters["rss_tenth_MiB"] = tenth;
  state.counters["rss_last_MiB"] = bench::residentMiB();
}
BENCHMARK(BM_HostileSeatList)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
