// Client and server endpoints wired back to back in memory, the bytes between them cut into
// random pieces: the whole byte stack (handshake, chunks, control, commands) with no socket.

#include <gtest/gtest.h>

#include <random>

#include "platform/net/rtmp/Commands.h"
#include "platform/net/rtmp/Endpoint.h"

using namespace platform::net::rtmp;
using platform::core::Value;

namespace {

// The endpoints' callbacks capture this, so a Pair has to stay where it was built. The constructor
// sets them before start(), and the handshake does not move until pump() is called.
struct Pair {
  Endpoint client{Endpoint::Role::Client, EndpointSettings{}, 1, 2};
  Endpoint server{Endpoint::Role::Server, EndpointSettings{}, 3, 4};
  std::vector<Message> atClient, atServer;
  std::vector<UserControlEvent> eventsAtClient;
  std::mt19937 rng;

  explicit Pair(unsigned seed) : rng(seed) {
    client.onMessage = [this](Message&& m) { atClient.push_back(std::move(m)); };
    server.onMessage = [this](Message&& m) { atServer.push_back(std::move(m)); };
    client.onUserControl = [this](const UserControlEvent& e) { eventsAtClient.push_back(e); };
    client.start();
    server.start();
  }
  // Moves what each side wrote to the other, in random pieces, until both are quiet.
  void pump() {
    // The limit of 100 rounds keeps two ends that go on answering each other from hanging the
    // test. Both outputs are looked at because a delivery to one side can make it write an answer
    // for the other.
    for (int rounds = 0; rounds < 100 && (!client.output().empty() || !server.output().empty()); ++rounds) {
      move(client, server);
      move(server, client);
    }
  }
  // Takes the sender's output by swap, which leaves it empty for whatever is written next. Replies
  // made by the receiver gather in its own output and travel with the following move. The function
  // returns void because ASSERT_TRUE needs that.
  void move(Endpoint& from, Endpoint& to) {
    Bytes bytes;
    bytes.swap(from.output());
    for (std::size_t pos = 0; pos < bytes.size();) {
      // rng() % 1500 gives 0 to 1499, so a piece has 1 to 1500 bytes and the loop advances each
      // time. The min keeps the last piece inside the buffer.
      std::size_t n = std::min<std::size_t>(bytes.size() - pos, 1 + rng() % 1500);
      auto r = to.receive(bytes.data() + pos, n);
      ASSERT_TRUE(r.ok()) << r.error().describe();
      pos += n;
    }
  }
};

}  // namespace

TEST(RtmpEndpoint, CommandsCrossInRandomPieces) {
  for (unsigned seed : {5u, 6u, 7u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Pair p(seed);
    p.pump();
    ASSERT_TRUE(p.client.handshakeDone());
    ASSERT_TRUE(p.server.handshakeDone());
    EXPECT_EQ(p.client.peerWindowAckSize(), 2500000u) << "the server announced its window";
    // RTMP readers begin at 128 bytes per chunk, so 4096 on both sides shows that the size
    // announcements crossed.
    EXPECT_EQ(p.client.reader().chunkSize(), 4096u);
    EXPECT_EQ(p.server.reader().chunkSize(), 4096u);

    Value big = Value::object();
    big.set("text", std::string(20000, 'y'));  // several chunks at 4096
    std::vector<Command> sent = {
        {"connect", 1, Value::object({{"app", "Hall/service.app"}}), {}},
        {"serverHandlerAMF", 0, Value::null(), {big}},
        {"login", 2, Value::null(), {Value("acct"), Value("pw"), Value("1")}},
    };
    // connect goes out as AMF0 and the others as AMF3, so the server meets both encodings on one
    // connection.
    for (const auto& c : sent) p.client.send(encodeCommand(c, c.name == "connect" ? 0 : 3));
    p.server.send(encodeCommand(Command{"dadadaamf", 0, Value::null(), {big}}, 3));
    p.server.sendUserControl(UserControlEvent{usercontrol::StreamBegin, 1, 0});
    p.server.sendUserControl(UserControlEvent{usercontrol::PingRequest, 99, 0});
    p.pump();

    // Messages must arrive in the order they were sent, as the loop below pairs them by index.
    ASSERT_EQ(p.atServer.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      auto c = decodeCommand(p.atServer[i]);
      ASSERT_TRUE(c.ok());
      EXPECT_EQ(c->name, sent[i].name);
      EXPECT_EQ(c->transactionId, sent[i].transactionId);
    }
    EXPECT_EQ(decodeCommand(p.atServer[1]).value().args.at(0).get("text").text().size(), 20000u);
    ASSERT_EQ(p.atClient.size(), 1u);
    EXPECT_EQ(decodeCommand(p.atClient[0]).value().name, "dadadaamf");
    ASSERT_EQ(p.eventsAtClient.size(), 1u) << "the ping is answered inside, not handed on";
    EXPECT_EQ(p.eventsAtClient[0].type, usercontrol::StreamBegin);
  }
}

TEST(RtmpEndpoint, SendBeforeTheHandshakeIsDroppedAndAFailureSticks) {
  Endpoint server(Endpoint::Role::Server);
  server.start();
  server.send(encodeCommand(Command{"early", 0, Value::null(), {}}, 0));
  EXPECT_TRUE(server.output().empty());
  // 5 is not the version the handshake takes. The valid 3 sent afterwards must fail too, which
  // shows that the first failure is kept.
  Bytes junk = {0x05};
  EXPECT_FALSE(server.receive(junk.data(), junk.size()).ok());
  EXPECT_TRUE(server.failed());
  Bytes c0 = {0x03};
  EXPECT_FALSE(server.receive(c0.data(), c0.size()).ok());
}

TEST(RtmpEndpoint, OwnerMayDestroyTheEndpointFromACallback) {
  auto doomed = std::make_unique<Endpoint>(Endpoint::Role::Server);
  // Replay the client's handshake into a second server, then two commands in one piece; the
  // first callback destroys the endpoint, the second must not be delivered.
  Endpoint client(Endpoint::Role::Client);
  client.start();
  int calls = 0;
  doomed->onMessage = [&](Message&&) {
    // reset() destroys the endpoint that holds this callback, so the count comes first and no
    // capture is used afterwards.
    ++calls;
    doomed.reset();
  };
  doomed->start();
  // Passes whole outputs back and forth until the server has finished its handshake; ten rounds
  // bound the loop if it does not.
  for (int i = 0; i < 10 && doomed && !doomed->handshakeDone(); ++i) {
    Bytes a;
    a.swap(client.output());
    if (!a.empty()) {
      ASSERT_TRUE(doomed->receive(a.data(), a.size()).ok());
    }
    Bytes b;
    b.swap(doomed->output());
    if (!b.empty()) {
      ASSERT_TRUE(client.receive(b.data(), b.size()).ok());
    }
  }
  // Commands sent before the handshake is done are dropped, so without this check the count below
  // could be wrong for another reason.
  ASSERT_TRUE(client.handshakeDone());
  client.send(encodeCommand(Command{"one", 0, Value::null(), {}}, 0));
  client.send(encodeCommand(Command{"two", 0, Value::null(), {}}, 0));
  Bytes both;
  both.swap(client.output());
  // One receive() call holds both commands, so it is still running when the first callback
  // destroys its object. It must return success without touching the endpoint again.
  ASSERT_TRUE(doomed->receive(both.data(), both.size()).ok());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(doomed, nullptr);
}
