// NetConnection against a scripted peer: what goes on the wire, and how bad peers end.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "platform/net/rtmp/NetConnection.h"
#include "platform/net/rtmp/RtmpServer.h"
#include "tests/platform/net/rtmp/FakePeer.h"
#include "tests/support/Harness.h"

using namespace platform::net::rtmp;
using platform::core::Value;
using rtmptest::FakePeer;

namespace {

struct Codes {
  std::vector<std::string> list;
  // The listener captures this object's address, so a Codes must stay where it is while events can
  // still arrive. The list keeps the codes in order of arrival.
  void attach(NetConnection& nc) {
    nc.on<NetStatusEvent>(NetStatusEvent::NET_STATUS, [this](NetStatusEvent& e) { list.push_back(e.code()); });
  }
};

std::string urlFor(int port, const std::string& path = "/Hall/service.app") {
  return "rtmp://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace

TEST(RtmpClient, ConnectCommandAndNegotiatedEncoding) {
  enum class Asked { ByDefault, InSettings, BySetter };
  struct Case {
    // asked is what the client offers, serverSays what the peer puts in its answer, and expected
    // what both must use afterwards: asking for 3 and hearing 0 gives 0.
    int asked;
    int serverSays;
    int expected;
    Asked how;
  };
  for (const Case& c : {Case{3, 3, 3, Asked::ByDefault}, Case{3, 0, 0, Asked::BySetter}, Case{0, 0, 0, Asked::BySetter},
                        Case{0, 0, 0, Asked::InSettings}}) {
    SCOPED_TRACE("asked " + std::to_string(c.asked) + " server " + std::to_string(c.serverSays) + " how " +
                 std::to_string(static_cast<int>(c.how)));
    testsupport::ManualLoop loop;
    FakePeer peer(loop.runtime, FakePeer::Mode::Rtmp);
    NetConnectionSettings settings;
    if (c.how == Asked::InSettings) settings.objectEncoding = c.asked;
    NetConnection nc(loop.runtime, settings);
    Codes codes;
    codes.attach(nc);
    if (c.how == Asked::BySetter) nc.setObjectEncoding(c.asked);
    nc.connect(urlFor(peer.port(), "/HallVip/"), Value("arg"), Value(7));
    // The peer can decode a command only after the handshake, so finding connect means that part
    // is finished.
    ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("connect") != nullptr; }));
    // Protocol control messages may come before it, so the first command is searched for and not
    // taken from the front.
    auto first = std::find_if(peer.messages().begin(), peer.messages().end(),
                              [](const Message& m) { return isCommand(m.type); });
    EXPECT_EQ(first->type, msgtype::CommandAmf0) << "connect always goes out in AMF0";
    const Command& connect = *peer.find("connect");
    EXPECT_EQ(connect.transactionId, 1);
    // The app is the URL's path without its leading slash; the trailing slash stays.
    EXPECT_EQ(connect.commandObject.get("app").text(), "HallVip/");
    EXPECT_EQ(connect.commandObject.get("tcUrl").text(), urlFor(peer.port(), "/HallVip/"));
    EXPECT_EQ(connect.commandObject.get("objectEncoding").toNumber(), c.asked);
    ASSERT_EQ(connect.args.size(), 2u);
    EXPECT_EQ(connect.args[0].text(), "arg");
    EXPECT_EQ(connect.args[1].toNumber(), 7);

    peer.acceptConnect(c.serverSays);
    ASSERT_TRUE(loop.pumpUntil([&] { return nc.connected(); }));
    EXPECT_EQ(nc.objectEncoding(), c.expected);
    nc.call("setLang", nullptr, Value("en"));
    ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("setLang") != nullptr; }));
    // The message type shows which encoding is in force. When 3 was asked for and the server said
    // 0, the call must go out as AMF0.
    EXPECT_EQ(peer.messages().back().type, c.expected == 3 ? msgtype::CommandAmf3 : msgtype::CommandAmf0);
    EXPECT_EQ(peer.find("setLang")->transactionId, 0) << "no responder, no answer asked for";
    EXPECT_EQ(codes.list, std::vector<std::string>{"NetConnection.Connect.Success"});
  }
}

TEST(RtmpClient, AnswersServerRequestsPingsAndWindows) {
  testsupport::ManualLoop loop;
  FakePeer peer(loop.runtime, FakePeer::Mode::Rtmp);
  NetConnection nc(loop.runtime);
  // What this handler returns becomes the argument of the _result sent back; the next handler
  // returns nothing. Both are in place before connecting, so no early call from the server can
  // miss them.
  nc.client["onBWCheck"] = [](const std::vector<Value>&) { return Value(0); };
  nc.client["onBWDone"] = [](const std::vector<Value>&) {};
  nc.connect(urlFor(peer.port()));
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("connect") != nullptr; }));
  // The server's announcements (window 2500000, peer bandwidth) came with its handshake: the
  // client answers the bandwidth with its own window.
  peer.send(setPeerBandwidthMessage(5000, 2));
  peer.acceptConnect(3);
  ASSERT_TRUE(loop.pumpUntil([&] { return nc.connected(); }));
  // Transaction id 9 asks for an answer, which must carry the same id. The next command has id 0
  // and expects none.
  peer.sendCommand(Command{"onBWCheck", 9, Value::null(), {}}, 3);
  peer.sendCommand(Command{"onBWDone", 0, Value::null(), {Value(1000)}}, 3);
  peer.send(userControlMessage(UserControlEvent{usercontrol::PingRequest, 4242, 0}));
  ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("_result") != nullptr && !peer.userControl().empty(); }));
  const Command* answer = peer.find("_result");
  EXPECT_EQ(answer->transactionId, 9);
  ASSERT_EQ(answer->args.size(), 1u);
  EXPECT_EQ(answer->args[0].toNumber(), 0);
  EXPECT_EQ(peer.userControl()[0].type, usercontrol::PingResponse);
  EXPECT_EQ(peer.userControl()[0].value, 4242u);
  bool windowAnswer = false;
  for (const auto& m : peer.messages()) {
    // There is no break, so the last window message decides. An announcement of another size sent
    // earlier does no harm, and an unreadable payload counts as 0 and fails the comparison.
    if (m.type == msgtype::WindowAckSize) windowAnswer = readUint32Payload(m).valueOr(0) == 5000;
  }
  EXPECT_TRUE(windowAnswer);

  // With a small window from the server the client acknowledges what it read.
  peer.send(windowAckSizeMessage(1000));
  Message filler;
  filler.type = msgtype::DataAmf0;
  // Only the size matters: the string alone is 3000 bytes, three times the window of 1000, so an
  // acknowledgement falls due.
  filler.payload = encodeData(DataMessage{"filler", {Value(std::string(3000, 'x'))}}, 0, 0).payload;
  peer.send(filler);
  ASSERT_TRUE(loop.pumpUntil([&] {
    for (const auto& m : peer.messages()) {
      // Any acknowledgement will do; the byte count inside it is not compared.
      if (m.type == msgtype::Acknowledgement) return true;
    }
    return false;
  }));
}

TEST(RtmpClient, BadServerBytesCloseTheConnection) {
  // After a good connect, the server sends something the reader must refuse; the client ends
  // the connection with a status event, and nothing is left running.
  struct Case {
    const char* name;
    Bytes bytes;
    bool thenClose;
  };
  // Builds a 12-byte full header for a chunk stream id below 64, with timestamp and stream id 0.
  // No payload follows unless the caller adds it.
  auto fmt0 = [](int cs, std::uint32_t length, std::uint8_t type) {
    return Bytes{std::uint8_t(cs), 0, 0, 0, std::uint8_t(length >> 16), std::uint8_t(length >> 8),
                 std::uint8_t(length), type, 0, 0, 0, 0};
  };
  Bytes truncated = fmt0(9, 400, msgtype::CommandAmf0);
  // 100 of the 400 declared bytes arrive, which is valid so far; it takes the closing socket to
  // end this connection.
  truncated.resize(truncated.size() + 100);
  const std::vector<Case> cases = {
      {"absurd chunk size", {0x02, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0x7f, 0xff, 0xff, 0xff}, false},
      {"chunk size 0", {0x02, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"message past the cap", fmt0(9, 5000, msgtype::CommandAmf0), false},
      {"unknown chunk stream", {0xC9, 0x01, 0x02}, false},
      {"truncated message, then the server goes", truncated, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ManualLoop loop;
    FakePeer peer(loop.runtime, FakePeer::Mode::Rtmp);
    NetConnectionSettings settings;
    // A cap of 4096 makes the declared length of 5000 too long. That case sends a header alone, so
    // the refusal must come from the length and not from received data.
    settings.maxMessageBytes = 4096;
    NetConnection nc(loop.runtime, settings);
    Codes codes;
    codes.attach(nc);
    nc.connect(urlFor(peer.port()));
    ASSERT_TRUE(loop.pumpUntil([&] { return peer.find("connect") != nullptr; }));
    peer.acceptConnect();
    ASSERT_TRUE(loop.pumpUntil([&] { return nc.connected(); }));
    peer.sendRaw(c.bytes);
    if (c.thenClose) peer.closeSocket();
    // Two codes are expected: the success of the connect above, then the close.
    ASSERT_TRUE(loop.pumpUntil([&] { return codes.list.size() == 2; }));
    EXPECT_EQ(codes.list.back(), "NetConnection.Connect.Closed");
    EXPECT_FALSE(nc.connected());
    // After bad bytes the client has to close the socket itself. Where the peer closed first there
    // is nothing to wait for.
    ASSERT_TRUE(loop.pumpUntil([&] { return peer.peerClosed() || c.thenClose; }));
    // Moves program time on after the close, so a timer left running gets the chance to add a
    // third code.
    loop.advance(20000);
    EXPECT_EQ(codes.list.size(), 2u) << "one event, and no time-out afterwards";
  }
}

TEST(RtmpClient, PeersThatStallOrRefuseTheHandshakeFail) {
  struct Case {
    const char* name;
    Bytes reply;  // what the peer answers to C0 C1, then it goes quiet
    bool needsClock;
  };
  // One version byte and 700 bytes of S1, less than the kHandshakeSize bytes the client needs. The
  // version is set to 3, so the length alone is what stops the handshake.
  Bytes halfS1(1 + 700, 0x11);
  halfS1[0] = 3;
  Bytes wholeS0S1(1 + kHandshakeSize, 0x22);  // S2 never comes
  wholeS0S1[0] = 3;
  const std::vector<Case> cases = {
      {"silent peer", {}, true},
      {"stops inside S1", halfS1, true},
      {"stops before S2", wholeS0S1, true},
      {"wrong version", {6}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ManualLoop loop;
    FakePeer peer(loop.runtime, FakePeer::Mode::Raw);
    NetConnection nc(loop.runtime);
    Codes codes;
    codes.attach(nc);
    nc.connect(urlFor(peer.port()));
    // Waits for the whole of C0 and C1. The exact size also shows that the client sends nothing
    // further before it has heard from the server.
    ASSERT_TRUE(loop.pumpUntil([&] { return peer.rawReceived().size() == 1 + kHandshakeSize; }));
    if (!c.reply.empty()) peer.sendRaw(c.reply);
    if (c.needsClock) {
      // Give the bytes time to arrive, then only the clock can end it.
      loop.pumpUntil([] { return false; }, 50);
      EXPECT_TRUE(codes.list.empty());
      // The two steps bracket the time-out: 100 before it nothing has been reported, and another
      // 200 ends 100 past it.
      loop.advance(nc.settings().connectTimeoutMs - 100);
      EXPECT_TRUE(codes.list.empty());
      loop.advance(200);
    } else {
      ASSERT_TRUE(loop.pumpUntil([&] { return !codes.list.empty(); }));
    }
    EXPECT_EQ(codes.list, std::vector<std::string>{"NetConnection.Connect.Failed"});
    ASSERT_TRUE(loop.pumpUntil([&] { return peer.peerClosed(); })) << "the socket is closed";
  }
}

TEST(RtmpClient, ADefaultConnectionTakesTheCurrentRuntimeAndRefusesToStartWithoutOne) {
  // A runtime left over from another test would let the default constructor succeed and spoil the
  // next check.
  ASSERT_EQ(platform::core::Runtime::current(), nullptr) << "no runtime outlives its test";
  EXPECT_THROW(NetConnection(), std::logic_error);
  // Creating the loop makes its runtime the current one, which the default constructor then picks
  // up.
  testsupport::ManualLoop loop;
  NetConnection nc;
  EXPECT_FALSE(nc.connected());
}

TEST(RtmpClient, APeerClosingInTheMiddleOfTheHandshakeFailsAtOnce) {
  Bytes halfS1(1 + 700, 0x11);
  halfS1[0] = 3;
  Bytes wholeS0S1(1 + kHandshakeSize, 0x22);
  wholeS0S1[0] = 3;
  const struct {
    const char* name;
    Bytes before;  // what the peer sends before it closes
  } cases[] = {{"before S0", {}}, {"inside S1", halfS1}, {"before S2", wholeS0S1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ManualLoop loop;
    FakePeer peer(loop.runtime, FakePeer::Mode::Raw);
    NetConnection nc(loop.runtime);
    Codes codes;
    codes.attach(nc);
    nc.connect(urlFor(peer.port()));
    // The peer closes only after C0 and C1 have arrived in full, which places the close inside the
    // handshake and not before the connection is made.
    ASSERT_TRUE(loop.pumpUntil([&] { return peer.rawReceived().size() == 1 + kHandshakeSize; }));
    if (!c.before.empty()) peer.sendRaw(c.before);
    peer.closeSocket();
    // The close is news at once: no program time passes before the failure.
    ASSERT_TRUE(loop.pumpUntil([&] { return !codes.list.empty(); }));
    EXPECT_EQ(codes.list, std::vector<std::string>{"NetConnection.Connect.Failed"});
    EXPECT_FALSE(nc.connected());
    // Goes past the connect time-out; a timer still armed would report the failure a second time.
    loop.advance(nc.settings().connectTimeoutMs + 1000);
    EXPECT_EQ(codes.list.size(), 1u) << "no time-out after the failure";
  }
}

TEST(RtmpServerCore, DropsClientsThatStallOrSendJunk) {
  struct Case {
    const char* name;
    // Chunk parsing starts after the handshake, so junk aimed at the chunk reader needs a real
    // handshake first. Without one the same bytes would be taken for C0 and C1.
    bool handshake;  // complete the handshake before the junk
    Bytes junk;
    bool needsClock;
  };
  const std::vector<Case> cases = {
      {"stalls after C0", false, {3}, true},
      {"wrong version", false, {0x0A}, false},
      {"unknown chunk stream", true, {0xC5, 0, 0}, false},
      {"absurd chunk size", true, {0x02, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x01}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ManualLoop loop;
    RtmpServer server(loop.runtime);
    // Port 0 lets the system pick a free port, which comes back in the result.
    auto port = server.listen("127.0.0.1", 0);
    ASSERT_TRUE(port.ok());
    int closes = 0;
    server.onClose = [&](ServerSession&) { ++closes; };
    TcpSocket raw;
    ASSERT_TRUE(raw.connect(numericAddress("127.0.0.1", port.value()).value()).ok());
    Bytes in;
    if (c.handshake) {
      ClientHandshake hs;
      Bytes c0c1 = hs.start();
      raw.write(c0c1);
      Bytes c2;
      ASSERT_TRUE(loop.pumpUntil([&] {
        (void)raw.poll(in);
        // Waits for S0, S1 and S2 together, 1 + 2 * kHandshakeSize bytes, and feeds them in one
        // go. The done() check keeps later polls from feeding them again.
        if (in.size() >= 1 + 2 * kHandshakeSize && !hs.done()) {
          auto used = hs.feed(in.data(), 1 + 2 * kHandshakeSize, c2);
          EXPECT_TRUE(used.ok());
        }
        return hs.done();
      }));
      // C2 is written before the junk, so the server finishes the handshake and then meets the
      // junk as chunk data.
      raw.write(c2);
    }
    Bytes junk = c.junk;
    raw.write(junk);
    ASSERT_TRUE(loop.pumpUntil([&] {
      (void)raw.poll(in);  // completes the connect and sends
      // The server may accept and drop the client between two looks at it, so a close already
      // counted is as good as a session still open.
      return server.sessionCount() == 1 || closes == 1;
    }));
    if (c.needsClock) {
      // Keeps polling for a while so that C0 goes out and the server can react. A correct version
      // byte alone must not end the session.
      loop.pumpUntil([&] { return !raw.poll(in).ok() || raw.queued() > 0; }, 50);
      EXPECT_EQ(closes, 0);
      // Steps just past the handshake limit, which is now the one thing that can drop a client
      // that stays silent.
      loop.advance(server.settings().handshakeTimeoutMs + 50);
    }
    ASSERT_TRUE(loop.pumpUntil([&] { return closes == 1; }));
    EXPECT_EQ(server.sessionCount(), 0u);
    ASSERT_TRUE(loop.pumpUntil([&] {
      auto r = raw.poll(in);
      // The server's close can show as an error as well as an end of stream, because closing with
      // unread bytes may reset a TCP connection.
      return !r.ok() || raw.eof();
    })) << "the server closed the socket";
  }
}

TEST(RtmpClient, ConnectingAgainWhileOpenReportsTheCloseThenTheNewConnection) {
  testsupport::ManualLoop loop;
  RtmpServer server(loop.runtime);
  const int port = server.listen("127.0.0.1", 0).valueOr(0);
  ASSERT_GT(port, 0);
  // Returning true accepts the connect, so both URLs below lead to a success.
  server.onConnect = [](ServerSession&, const std::string&, const std::vector<Value>&) { return true; };
  NetConnection nc(loop.runtime);
  Codes codes;
  codes.attach(nc);
  nc.connect(urlFor(port, "/video/a"));
  ASSERT_TRUE(loop.pumpUntil([&] { return nc.connected(); }));
  nc.connect(urlFor(port, "/video/b"));  // the old connection's close is queued, not told from here
  EXPECT_EQ(codes.list, std::vector<std::string>{"NetConnection.Connect.Success"}) << "nothing from inside connect()";
  // The close of the first connection has to arrive before the second success, so a listener can
  // tell which connection each code belongs to.
  ASSERT_TRUE(loop.pumpUntil([&] { return codes.list.size() == 3; }));
  EXPECT_EQ(codes.list, (std::vector<std::string>{"NetConnection.Connect.Success", "NetConnection.Connect.Closed",
                                                  "NetConnection.Connect.Success"}));
  EXPECT_EQ(nc.uri(), urlFor(port, "/video/b"));
}
