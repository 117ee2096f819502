// Chunk parsing throughput, and the round trip of one call over loopback against our server core.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/net/rtmp/Chunks.h"
#include "platform/net/rtmp/Commands.h"
#include "platform/net/rtmp/NetConnection.h"
#include "platform/net/rtmp/RtmpServer.h"

using namespace platform::net::rtmp;
using platform::core::Value;

namespace {

// Builds its inputs outside the timed loops and then times the RTMP code in three steps. videoWire
// makes one chunked byte stream, which the parse benchmark feeds to a new reader on each pass; the
// decode benchmark reads a single encoded command again and again. The round trip puts server and
// client on one Runtime, so neither moves unless the benchmark runs frames.
Bytes videoWire(std::uint32_t chunkSize, std::size_t messages, std::size_t messageSize) {
  ChunkWriter w;
  Bytes wire;
  // The size announcement must precede the switch: a reader starts at RTMP's default of 128 and
  // would cut larger chunks wrongly without it.
  w.write(setChunkSizeMessage(chunkSize), wire);
  w.setChunkSize(chunkSize);
  Message m;
  m.chunkStream = csid::Video;
  m.type = msgtype::Video;
  m.streamId = 1;
  m.payload.assign(messageSize, 0x27);
  for (std::size_t i = 0; i < messages; ++i) {
    m.timestamp = static_cast<std::uint32_t>(i * 66);
    w.write(m, wire);
  }
  return wire;
}

void BM_ChunkParse(benchmark::State& state) {
  const auto chunkSize = static_cast<std::uint32_t>(state.range(0));
  const Bytes wire = videoWire(chunkSize, 256, 8192);
  std::vector<Message> out;
  for (auto _ : state) {
    // Each pass replays the stream from its size announcement, so it needs a reader back at the
    // default chunk size with no earlier chunk headers remembered.
    ChunkReader r;
    for (std::size_t pos = 0; pos < wire.size(); pos += 65536) {
      const std::size_t n = std::min<std::size_t>(65536, wire.size() - pos);
      auto fed = r.feed(wire.data() + pos, n, out);
      if (!fed) state.SkipWithError("parse failed");
    }
    benchmark::DoNotOptimize(out.data());
    out.clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
// An 8192-byte message is cut into 64, 2 or 1 chunks at these sizes.
BENCHMARK(BM_ChunkParse)->Arg(128)->Arg(4096)->Arg(65536);

void BM_CommandDecode(benchmark::State& state) {
  Value o = Value::object();
  o.set("action", "onUpdate");
  o.set("gameCode", 25);
  o.set("status", "betting");
  o.set("countDown", 15);
  const Message m = encodeCommand(Command{"dadadaamf", 0, Value::null(), {o}}, 3);
  for (auto _ : state) {
    auto c = decodeCommand(m);
    benchmark::DoNotOptimize(c);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.payload.size()));
}
BENCHMARK(BM_CommandDecode);

void BM_CallRoundTrip(benchmark::State& state) {
  platform::core::Runtime runtime;
  RtmpServer server(runtime);
  // Port 0 lets the system choose a free port, read back below for the client's address.
  auto port = server.listen("127.0.0.1", 0);
  if (!port) {
    state.SkipWithError("cannot listen");
    return;
  }
  server.onCall = [](ServerSession&, const std::string&, const std::vector<Value>& args,
                     std::function<void(Value)> reply) { reply(args.empty() ? Value() : args[0]); };
  NetConnection nc(runtime);
  nc.setObjectEncoding(static_cast<int>(state.range(0)));
  nc.connect("rtmp://127.0.0.1:" + std::to_string(port.value()) + "/bench");
  // The frame limit turns a connection that never completes into a reported error instead of an
  // endless loop.
  for (int i = 0; i < 200000 && !nc.connected(); ++i) runtime.runFrame();
  if (!nc.connected()) {
    state.SkipWithError("no connection");
    return;
  }
  Value request = Value::object();
  request.set("action", "bet");
  request.set("amount", 100);
  int answers = 0;
  auto responder = std::make_shared<Responder>();
  responder->onResult = [&](const Value&) { ++answers; };
  for (auto _ : state) {
    // One call is in flight at a time: with 7 answers so far, frames run until the count is 8.
    const int want = answers + 1;
    nc.call("serverHandlerAMF", responder, {request});
    while (answers < want) runtime.runFrame();
  }
  nc.close();
}
BENCHMARK(BM_CallRoundTrip)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
