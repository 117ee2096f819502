// AMF decode and encode of a message shaped like the game server's table updates: an object
// of about 30 keys (texts, integers, doubles, flags) with a nested array of 10 seat records.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/net/amf/Amf.h"

namespace {

using platform::core::Value;
using namespace platform::net::amf;

// Builds one fixed message and times its trip through each AMF format in both directions. The
// encodedN helpers turn the message into bytes for the decode benchmarks, while the encode
// benchmarks start from the Value itself. Each run prepares its input before the timed loop and
// makes a new reader or writer on every pass, so no position or output carries over. The content
// holds nothing random or clock-based, which keeps figures comparable between runs; changing a
// field here shifts all four.
Value typicalMessage() {
  Value seats = Value::array();
  for (int i = 0; i < 10; ++i) {
    // The fields are derived from i so that the records differ: i = 3 gives seatNo 4, balance
    // 128000.75, betTie 50, isVip false, winAmount 292.5 and avatar/3.png. The keys repeat in all
    // ten records, which matters because AMF3 can send a repeated string as a reference and AMF0
    // cannot.
    seats.push(Value::object({{"seatNo", Value(i + 1)},
                              {"userName", Value("player_" + std::to_string(1000 + i))},
                              {"nickName", Value("\xE7\x8E\xA9\xE5\xAE\xB6" + std::to_string(i))},
                              {"balance", Value(125000.75 + i * 1000)},
                              {"betBanker", Value(i * 100)},
                              {"betPlayer", Value(0)},
                              {"betTie", Value(i % 3 == 0 ? 50 : 0)},
                              {"isVip", Value(i % 2 == 0)},
                              {"winAmount", Value(i * 97.5)},
                              {"avatar", Value("avatar/" + std::to_string(i % 4) + ".png")}}));
  }
  // Number types are part of the load. AMF3 packs small integers into one to four bytes after the
  // marker (roundNo 47 takes one, shoeNo 20261227 four), while AMF0 has only eight-byte doubles.
  // serverTime is written as a double because it exceeds 32 bits.
  Value m = Value::object({{"action", Value("onUpdateGameInfo")},
                           {"gameType", Value("BAC")},
                           {"gameCode", Value("BAC-VIP-12")},
                           {"tableNo", Value(12)},
                           {"shoeNo", Value(20261227)},
                           {"roundNo", Value(47)},
                           {"status", Value("betting")},
                           {"countdown", Value(15)},
                           {"dealerName", Value("Alice")},
                           {"dealerId", Value("D-0042")},
                           {"minBet", Value(100)},
                           {"maxBet", Value(500000)},
                           {"tieMin", Value(10)},
                           {"tieMax", Value(50000)},
                           {"pairMin", Value(10)},
                           {"pairMax", Value(50000)},
                           {"bankerTotal", Value(1523400.5)},
                           {"playerTotal", Value(1211000.25)},
                           {"tieTotal", Value(87500.0)},
                           {"road", Value("1,1,2,1,3,2,2,1,1,1,2,2,1,3,1,2,1,1,2,2,2,1,1,1,2")},
                           {"bankerCards", Value("S1,H12,D7")},
                           {"playerCards", Value("C9,D13")},
                           {"bankerPoint", Value(8)},
                           {"playerPoint", Value(9)},
                           {"lang", Value("zh-tw")},
                           {"serverTime", Value(1766839800123.0)},
                           {"videoUrl", Value("rtmp://127.0.0.1/video/bac12")},
                           {"notice", Value("\xE6\xAD\xA1\xE8\xBF\x8E\xE5\x85\x89\xE8\x87\xA8 VIP table 12")},
                           {"squeeze", Value(true)},
                           {"seats", seats}});
  return m;
}

Bytes encoded3() {
  Amf3Writer w;
  w.write(typicalMessage());
  return w.take();
}

Bytes encoded0() {
  Amf0Writer w;
  w.write(typicalMessage());
  return w.take();
}

void BM_Amf3Decode(benchmark::State& state) {
  const Bytes b = encoded3();
  for (auto _ : state) {
    // The reader is made inside the loop because each pass must start again at the first byte; b
    // outlives it and is never changed.
    Amf3Reader r(b.data(), b.size());
    auto v = r.read();
    if (!v) state.SkipWithError(v.error().describe().c_str());
    benchmark::DoNotOptimize(v);
  }
  // Throughput counts encoded bytes, so AMF3 and AMF0 rates rest on different message sizes;
  // compare time per iteration, with message_bytes beside it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
  state.counters["message_bytes"] = static_cast<double>(b.size());
}
BENCHMARK(BM_Amf3Decode);

void BM_Amf3Encode(benchmark::State& state) {
  const Value m = typicalMessage();
  std::size_t size = 0;
  for (auto _ : state) {
    Amf3Writer w;
    w.write(m);
    // The size is copied out because w is destroyed at the end of each pass, yet the total below
    // needs it.
    size = w.bytes().size();
    benchmark::DoNotOptimize(w.bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Amf3Encode);

void BM_Amf0Decode(benchmark::State& state) {
  const Bytes b = encoded0();
  for (auto _ : state) {
    Amf0Reader r(b.data(), b.size());
    auto v = r.read();
    if (!v) state.SkipWithError(v.error().describe().c_str());
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
  state.counters["message_bytes"] = static_cast<double>(b.size());
}
BENCHMARK(BM_Amf0Decode);

void BM_Amf0Encode(benchmark::State& state) {
  const Value m = typicalMessage();
  std::size_t size = 0;
  for (auto _ : state) {
    Amf0Writer w;
    w.write(m);
    size = w.bytes().size();
    benchmark::DoNotOptimize(w.bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Amf0Encode);

}  // namespace
