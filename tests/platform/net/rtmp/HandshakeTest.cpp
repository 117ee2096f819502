/*
 * Drives the client and server halves of the plain RTMP handshake directly, with the tests
 * carrying the bytes between them. feed() reports how many bytes it took and puts its reply in an
 * output buffer, so both the echoes and the exact end of the handshake can be checked. The client
 * has to be started before it is fed, while the server is fed straight away.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/net/rtmp/Handshake.h"

using namespace platform::net::rtmp;

namespace {

// Feeds `bytes` to `feed` in random pieces; returns what it produced and how much it consumed.
template <class Hs>
std::size_t feedInPieces(Hs& hs, const Bytes& bytes, Bytes& out, std::mt19937& rng) {
  std::size_t pos = 0;
  while (pos < bytes.size() && !hs.done()) {
    std::size_t n = std::min<std::size_t>(bytes.size() - pos, 1 + rng() % 700);
    auto r = hs.feed(bytes.data() + pos, n, out);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; the next line
    // does the early return.
    EXPECT_TRUE(r.ok()) << r.error().describe();
    if (!r) return pos;
    pos += r.value();
    if (r.value() < n) break;  // the handshake ended inside this piece
  }
  return pos;
}

}  // namespace

TEST(RtmpHandshake, BothSidesCompleteAndEchoEachOtherInRandomPieces) {
  for (unsigned seed : {1u, 2u, 3u, 77u, 1234u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    ClientHandshake client(1000, seed);
    ServerHandshake server(2000, seed + 1);
    Bytes c0c1 = client.start();
    ASSERT_EQ(c0c1.size(), 1 + kHandshakeSize);
    EXPECT_EQ(c0c1[0], 3);
    EXPECT_EQ(c0c1[3], 0x03);  // time 1000 = 0x3e8 in the first four bytes of C1
    EXPECT_EQ(c0c1[4], 0xe8);
    for (int i = 5; i < 9; ++i) EXPECT_EQ(c0c1[i], 0) << "plain form keeps C1 bytes 4..7 zero";

    Bytes s012;
    feedInPieces(server, c0c1, s012, rng);
    // S0 is one byte, and S1 and S2 are kHandshakeSize each. S2 therefore starts at 1 +
    // kHandshakeSize, while C1 in the client's bytes starts at 1.
    ASSERT_EQ(s012.size(), 1 + 2 * kHandshakeSize);
    EXPECT_EQ(s012[0], 3);
    EXPECT_TRUE(std::equal(c0c1.begin() + 1, c0c1.end(), s012.begin() + 1 + kHandshakeSize)) << "S2 echoes C1";

    // The server's bytes arrive with chunk bytes right behind them.
    Bytes fromServer = s012;
    fromServer.push_back(0xAB);
    fromServer.push_back(0xCD);
    Bytes c2;
    // The two extra bytes must stay unread, so the count has to equal the length of s012, without
    // them.
    std::size_t used = feedInPieces(client, fromServer, c2, rng);
    EXPECT_TRUE(client.done());
    EXPECT_EQ(used, s012.size()) << "bytes past S2 belong to the chunk layer";
    ASSERT_EQ(c2.size(), kHandshakeSize);
    EXPECT_TRUE(std::equal(c2.begin(), c2.end(), s012.begin() + 1)) << "C2 echoes S1";

    Bytes none;
    feedInPieces(server, c2, none, rng);
    EXPECT_TRUE(server.done());
    EXPECT_TRUE(none.empty());
  }
}

TEST(RtmpHandshake, RefusesOtherVersions) {
  // Version 3 is the one both sides accept in the test above.
  for (std::uint8_t version : {0, 6, 8, 0xff}) {
    SCOPED_TRACE(int(version));
    ServerHandshake server;
    Bytes out;
    Bytes c0{version};
    auto r = server.feed(c0.data(), c0.size(), out);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(server.feed(c0.data(), c0.size(), out).ok()) << "stays failed";

    // Started first, so that the refusal comes from the version byte and not from a missing
    // start().
    ClientHandshake client;
    (void)client.start();
    EXPECT_FALSE(client.feed(c0.data(), c0.size(), out).ok());
    EXPECT_FALSE(client.done());
  }
}

TEST(RtmpHandshake, ClientRefusesBytesBeforeItStarted) {
  ClientHandshake client;
  Bytes out;
  // The version is valid here, which leaves the missing start() as the reason for the refusal.
  Bytes s0{3};
  EXPECT_FALSE(client.feed(s0.data(), s0.size(), out).ok());
}
