/*
 * Plays the part of a loaded game against the application's local channels and checks which
 * requests it takes, what it answers and which notices it passes on. The application listens on an
 * instance channel from init on, and on the well-known name "Kel" only between
 * setKelNameListener(true) and either a handshake or a false. A handshake, msg, names the channel
 * on which the game listens for replies. Messages travel through the event loop, so a test pumps
 * until an effect shows, or uses drain() to prove that nothing came. Requests end in facade calls,
 * seen here as recorded events and panel calls.
 */
#include "framework/kel/channel/KelLocalConnection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "platform/ipc/LocalChannel.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/platform/ipc/ChannelTestDir.h"
#include "tests/support/LogCapture.h"

using framework::Kel;
using framework::KelLocalConnection;
using framework::KelStatusEvent;
using platform::core::Event;
using platform::core::Value;
using platform::ipc::LocalChannel;

namespace {

// One message as the game received it; the tests compare these in order of arrival.
struct Call {
  std::string method;
  std::vector<Value> args;
};

// The loaded game's side: a channel it listens on for replies, and one it sends from.
struct Game {
  LocalChannel replies;
  LocalChannel out;
  std::vector<Call> calls;

  explicit Game(const std::string& replyName) {
    // The callback holds this, so a Game must stay where it was built while its channel is
    // connected. It takes every message, including the marker that drain() looks for.
    replies.setClient([this](const std::string& m, const std::vector<Value>& a) {
      calls.push_back({m, a});
      return true;
    });
    // An EXPECT because a fatal ASSERT returns from the function, which a constructor does not
    // allow.
    EXPECT_TRUE(replies.connect(replyName));
  }
  void send(const std::string& to, const std::string& method, std::vector<Value> args = {}) {
    ASSERT_TRUE(out.send(to, method, std::move(args)));
  }
};

class KelLocalConnectionTest : public kelfakes::KelFixture {
 protected:
  void SetUp() override {
    KelFixture::SetUp();
    // Added before the facade is started, so pages opened by any later request are caught. The
    // events carry the outcome of a request, which lets a test read the address without opening a
    // page.
    Kel::addEventListener(KelStatusEvent::NAVIGATE_TO,
                          [this](Event& e) { pages.push_back(e.as<KelStatusEvent>()->url()); });
    Kel::addEventListener(KelStatusEvent::UNLOAD_GAME,
                          [this](Event& e) { unloads.push_back(e.as<KelStatusEvent>()->alias()); });
  }

  // When this returns, calls queued before init have been carried out, which the last test relies
  // on. The domain set here is the front part of the page addresses expected below.
  void start() {
    initFacade();
    frame();
    Kel::setDomain("http://www.vipbac.example/");
  }
  KelLocalConnection& channel() { return *Kel::localConnection(); }
  bool exists(const std::string& name) const {
    // lstat looks at the name itself and does not follow a link, so it reports whether an entry of
    // that name is present, whatever stands behind it.
    struct stat st {};
    return lstat(channels.socketOf(name).c_str(), &st) == 0;
  }
  bool pumpUntil(const std::function<bool()>& done) { return loop.pumpUntil(done); }
  // Everything sent to the game before this point has arrived once a later message has: one
  // channel takes its connections in order.
  void drain(Game& game, const std::string& replyName) {
    // The marker has a sender of its own, so it waits its turn behind connections made earlier to
    // the same channel. This turns "nothing has arrived yet" into "nothing was sent".
    LocalChannel marker;
    ASSERT_TRUE(marker.send(replyName, "marker"));
    ASSERT_TRUE(pumpUntil([&] { return !game.calls.empty() && game.calls.back().method == "marker"; }));
    // Removes the marker, so that the caller's counts see real messages alone.
    game.calls.pop_back();
  }

  testsupport::ChannelTestDir channels;
  std::vector<std::string> pages;
  std::vector<std::string> unloads;
};

TEST_F(KelLocalConnectionTest, TheInstanceChannelListensFromInitAndTheWellKnownOneOnlyWhenAsked) {
  start();
  ASSERT_NE(Kel::localConnection(), nullptr);
  EXPECT_TRUE(channel().instanceOpen());
  EXPECT_TRUE(exists(channel().kelName()));
  EXPECT_FALSE(channel().wellKnownOpen());
  EXPECT_FALSE(exists("Kel")) << "the application never opens the well-known name by itself";
  EXPECT_EQ(channel().replyChannelName(), "");

  Kel::setKelNameListener(true);
  EXPECT_TRUE(channel().wellKnownOpen());
  EXPECT_TRUE(exists("Kel"));
  Kel::setKelNameListener(true);  // once is enough
  // One false closes the channel after two trues: requests to listen are not counted.
  Kel::setKelNameListener(false);
  EXPECT_FALSE(channel().wellKnownOpen());
  EXPECT_FALSE(exists("Kel"));

  // Copied first, because the channel object that knows the name is gone after the reset.
  const std::string name = channel().kelName();
  Kel::resetForTests();
  EXPECT_FALSE(exists(name)) << "the channel goes with the facade";
}

TEST_F(KelLocalConnectionTest, TheHandshakeRepliesOnTheGamesChannelThenFreesTheWellKnownName) {
  start();
  Kel::setSID("S1");
  Kel::setFmsIp("10.0.0.9");
  Kel::setLang("us");
  Kel::setGameCode("7");
  Kel::setParameters(Value::object({{"from", Value("web")}}));
  // Has to be open when the handshake comes in: the answer is given only while this channel is.
  Kel::setKelNameListener(true);

  Game game("1700000000123");
  // The time arrives as a number and is turned into the channel name, so its text must be exactly
  // "1700000000123", the name the game listens on, with no decimals or exponent.
  game.send("Kel", "msg", {Value::object({{"time", Value(1700000000123.0)}})});
  ASSERT_TRUE(pumpUntil([&] { return !game.calls.empty(); }));

  ASSERT_EQ(game.calls[0].method, "msg");
  ASSERT_EQ(game.calls[0].args.size(), 1u);
  const Value& reply = game.calls[0].args[0];
  // The order of the keys is part of this check, not just their presence.
  EXPECT_EQ(reply.keys(), (std::vector<std::string>{"sid", "lang", "FMSIP", "domain", "GameCode", "KelName", "parameters"}));
  EXPECT_EQ(reply.get("sid").toText(), "S1");
  EXPECT_EQ(reply.get("lang").toText(), "us");
  EXPECT_EQ(reply.get("FMSIP").get("ip0").toText(), "10.0.0.9");
  EXPECT_EQ(reply.get("domain").toText(), "http://www.vipbac.example/");
  EXPECT_EQ(reply.get("GameCode").toText(), "7");
  EXPECT_EQ(reply.get("KelName").toText(), channel().kelName());
  EXPECT_EQ(reply.get("parameters").get("from").toText(), "web");
  EXPECT_EQ(channel().replyChannelName(), "1700000000123");
  // Answering the handshake has closed the well-known channel and removed its socket, so the name
  // is free for another start.
  EXPECT_FALSE(channel().wellKnownOpen());
  EXPECT_FALSE(exists("Kel"));

  // The game goes on over the instance channel; with the well-known one closed, no reply.
  Game second("222");
  second.send(channel().kelName(), "msg", {Value::object({{"time", Value("222")}, {"Bigjp", Value::object()}})});
  // No reply will come to wait for, so the test waits for the new reply name, which shows that the
  // handshake was handled.
  ASSERT_TRUE(pumpUntil([&] { return channel().replyChannelName() == "222"; }));
  drain(second, "222");
  // The first game's channel is drained too: a reply sent to the old name by mistake would
  // otherwise go unseen.
  drain(game, "1700000000123");
  EXPECT_TRUE(second.calls.empty());
  EXPECT_EQ(game.calls.size(), 1u);
}

TEST_F(KelLocalConnectionTest, EveryRequestReachesItsFacadeOperation) {
  start();
  Game game("g1");
  const std::string to = channel().kelName();

  game.send(to, "getHelp", {Value("3001")});
  // Each request is awaited before the next is sent, so the page at a given index belongs to a
  // known request.
  ASSERT_TRUE(pumpUntil([&] { return pages.size() == 1; }));
  EXPECT_EQ(pages[0], "http://www.vipbac.example/kel/app/help.php?GameType=3001&lang=tw&State=0&rnd=" +
                          std::to_string(loop.now()))
      << "help opens without a session, in state 0";

  Kel::setSID("S1");
  game.send(to, "getBetRecord_ProbabilityGame", {Value("3001")});
  ASSERT_TRUE(pumpUntil([&] { return pages.size() == 2; }));
  EXPECT_NE(pages[1].find("app/GameBetRecord.php?GameKind=5&GameCode=1&GameType=3001&sid=S1"), std::string::npos);
  game.send(to, "getBetRecord_VidioGame", {Value(nullptr)});
  ASSERT_TRUE(pumpUntil([&] { return pages.size() == 3; }));
  // The null game type leaves the GameType field out of the address altogether.
  EXPECT_NE(pages[2].find("kel/app/GameBetRecord.php?GameKind=3&GameCode=1&sid=S1"), std::string::npos);
  game.send(to, "getBulletin", {Value(3001), Value(5)});
  ASSERT_TRUE(pumpUntil([&] { return pages.size() == 4; }));
  EXPECT_NE(pages[3].find("kel/app/bulletin.php?GameType=3001&GameCode=5&sid=S1"), std::string::npos);

  game.send(to, "unloadGame", {Value("lobby")});
  ASSERT_TRUE(pumpUntil([&] { return unloads.size() == 1; }));
  EXPECT_EQ(unloads[0], "lobby");

  game.send(to, "bgm", {Value(false)});
  ASSERT_TRUE(pumpUntil([&] { return panels->count("muteMusic") == 1; }));
  // The opposite flag must reach the panel as a second call of the same name; waiting for a count
  // of 2 keeps it apart from the first.
  game.send(to, "bgm", {Value(true)});
  ASSERT_TRUE(pumpUntil([&] { return panels->count("muteMusic") == 2; }));
  game.send(to, "bgm_controlPanel", {Value(false)});
  ASSERT_TRUE(pumpUntil([&] { return panels->count("openMusicPanel") == 1; }));
  EXPECT_EQ(panels->calls, (std::vector<std::string>{"muteMusic|1", "muteMusic|0", "openMusicPanel"}))
      << "false mutes, true plays; the panel opens whatever the flag";
}

TEST_F(KelLocalConnectionTest, OnlyTheNineRequestsWithTheirArgumentsAreTaken) {
  start();
  struct Case {
    const char* method;
    std::vector<Value> args;
    bool taken;
  };
  // The refused rows are of two sorts: known requests that lack an argument, and names that are
  // not requests at all, even where the facade has a similar operation, such as setGameCode.
  const std::vector<Case> cases = {
      {"msg", {Value::object({{"time", Value(1)}})}, true},
      {"goBigjp", {}, true},
      {"getBetRecord_ProbabilityGame", {Value("")}, true},
      {"getBetRecord_VidioGame", {Value("")}, true},
      {"getBulletin", {Value("3001"), Value("5")}, true},
      {"getHelp", {Value("3001")}, true},
      {"unloadGame", {Value("a")}, true},
      {"bgm", {Value(true)}, true},
      {"bgm_controlPanel", {Value(true)}, true},
      {"msg", {}, false},
      {"getBulletin", {Value("3001")}, false},
      {"getHelp", {}, false},
      {"bgm", {}, false},
      {"KelConnect", {}, false},
      {"KelClose", {}, false},
      {"setGameCode", {Value("9")}, false},
      {"toString", {}, false},
  };
  // Calls receive() directly, without a socket, because its result tells whether a request was
  // taken.
  for (const auto& c : cases) EXPECT_EQ(channel().receive(c.method, c.args), c.taken) << c.method;
  // The refused setGameCode with "9" did not get through to the facade.
  EXPECT_EQ(Kel::getGameCode(), "1");

  // Over the wire a refused request is a report for the debug output only.
  testsupport::LogCapture log;
  const auto level = platform::core::log::level();
  platform::core::log::setLevel(platform::core::LogLevel::Debug);
  Game game("g2");
  game.send(channel().kelName(), "KelConnect");
  ASSERT_TRUE(pumpUntil([&] { return log.contains("KelConnect"); }));
  platform::core::log::setLevel(level);
  EXPECT_FALSE(channel().wellKnownOpen());
  // A game sending unknown names must not fill the normal log, so nothing may be reported at Info
  // or above.
  EXPECT_EQ(log.countAtLeast(platform::core::LogLevel::Info), 0u) << log.all();
}

TEST_F(KelLocalConnectionTest, ExchangeNoticesReachTheGameOnlyWhileTheWellKnownChannelIsOpen) {
  start();
  Game game("555");
  // A handshake names the game's channel (with the well-known one closed it gets no reply).
  channel().msg(Value::object({{"time", Value(555)}}));
  EXPECT_EQ(channel().replyChannelName(), "555");

  auto credit = [](const char* type) {
    // The amount has a fraction on purpose: the game must receive 2500.9 cut to 2500, not rounded
    // to 2501.
    KelStatusEvent e(type, Value::object({{"exchangeCredit", Value(2500.9)}, {"exchangeRatio", Value("1:10")}}));
    Kel::dispatchEvent(e);
  };
  credit(KelStatusEvent::CREDIT_EXCHANGE_ENTER);
  // The reply name is already known here, so the closed well-known channel is the one thing that
  // holds the notice back. Without the drain the check for emptiness could pass merely because it
  // ran too early.
  drain(game, "555");
  EXPECT_TRUE(game.calls.empty());

  Kel::setKelNameListener(true);
  credit(KelStatusEvent::CREDIT_EXCHANGE_ENTER);
  credit(KelStatusEvent::CREDIT_EXCHANGE_EXIT);
  KelStatusEvent enter(KelStatusEvent::BALANCE_EXCHANGE_ENTER);
  Kel::dispatchEvent(enter);
  // Carries an amount, yet the game must get an empty record: balance notices pass no data on.
  KelStatusEvent exit(KelStatusEvent::BALANCE_EXCHANGE_EXIT, Value::object({{"exchangeCredit", Value(1)}}));
  Kel::dispatchEvent(exit);
  ASSERT_TRUE(pumpUntil([&] { return game.calls.size() == 4; }));

  std::vector<std::string> methods;
  for (const auto& c : game.calls) methods.push_back(c.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"onCreditExchangeEnter", "onCreditExchangeExit", "onBalanceExchangeEnter",
                                               "onBalanceExchangeExit"}));
  const Value& record = game.calls[0].args.at(0);
  EXPECT_EQ(record.keys(), (std::vector<std::string>{"exchangeCredit", "exchangeRatio"}));
  EXPECT_EQ(record.get("exchangeCredit"), Value(2500)) << "a 32-bit integer";
  EXPECT_EQ(record.get("exchangeRatio").toText(), "1:10");
  EXPECT_TRUE(game.calls[2].args.at(0).keys().empty());
  EXPECT_TRUE(game.calls[3].args.at(0).keys().empty());
}

TEST_F(KelLocalConnectionTest, AWellKnownNameHeldByAnotherCopyMarksARepeatStart) {
  start();
  LocalChannel otherCopy;
  // Takes the name first, as a running copy of the program would, so the listener below cannot get
  // it.
  ASSERT_TRUE(otherCopy.connect("Kel"));
  Kel::setKelNameListener(true);
  EXPECT_TRUE(channel().wellKnownOpen()) << "the channel object stays";
  // The failed listen raises no error by itself; it shows at the next guarded operation, which
  // throws before it opens a page.
  try {
    Kel::getHelp("3001");
    FAIL() << "a guarded operation must fail";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Kel repeat start, check whether the program has been opened.");
  }
  EXPECT_TRUE(pages.empty());
}

TEST_F(KelLocalConnectionTest, AReplyChannelNameThatIsNoPlainNameIsNeverUsedAsAPath) {
  start();
  Kel::setKelNameListener(true);
  testsupport::LogCapture log;
  const auto level = platform::core::log::level();
  platform::core::log::setLevel(platform::core::LogLevel::Debug);
  // Called directly, so the name goes through the handshake itself with no sender involved.
  channel().msg(Value::object({{"time", Value("../../escape")}}));
  platform::core::log::setLevel(level);
  // The name is stored as it came and refused when the reply is sent. The handshake still runs to
  // its end and closes the well-known channel.
  EXPECT_EQ(channel().replyChannelName(), "../../escape");
  EXPECT_TRUE(log.contains("msg not sent")) << log.all();
  EXPECT_FALSE(channel().wellKnownOpen());
}

TEST_F(KelLocalConnectionTest, TheWellKnownChannelTakesRequestsBeforeTheSetupIsReady) {
  // Queued before init like every guarded operation.
  Kel::setKelNameListener(true);
  // The facade is not initialised yet, so the call is held in the queue; start() then carries it
  // out and the channel opens.
  EXPECT_EQ(Kel::deferredCallCount(), 1u);
  start();
  EXPECT_TRUE(channel().wellKnownOpen());
}

}  // namespace
