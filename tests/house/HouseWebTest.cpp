// The simulator started in-process on the test's loop, fetched and called through the client's
// own HTTP client, zip reader and remoting connection, over loopback.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/net/http/HttpClient.h"
#include "platform/net/remoting/RemotingConnection.h"
#include "platform/zip/Zip.h"
#include "tests/support/Harness.h"
#include "tools/house/House.h"

namespace house {
namespace {

using platform::core::Result;
using platform::core::Value;
using platform::net::http::HttpClient;
using platform::net::http::Response;

// Simulator and client share one loop on one thread, so a test cannot simply block for an answer:
// it must pump the loop, which lets both sides work.
class HouseWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    HouseOptions o;
    // Port 0 lets the system choose a free port, so tests can run side by side. The addresses must
    // then come from httpUrl() and rtmpPort().
    o.httpPort = 0;
    o.rtmpPort = 0;
    house = std::make_unique<House>(loop.runtime, o);
    auto started = house->start();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // house that did not start. TearDown still runs, and resetting the empty client pointer does
    // nothing.
    ASSERT_TRUE(started.ok()) << started.error().describe();
    client = std::make_unique<HttpClient>(loop.runtime);
  }
  void TearDown() override {
    client.reset();
    house.reset();
    // The settings are one object for the whole process, so a mapping left behind would redirect
    // requests in later tests.
    platform::core::Settings::instance().clear("connect-to");
  }

  // Sends the request and pumps the loop until the callback has run. An HTTP error status comes
  // back as a failed result with the code "http"; if the pump gives up first, the test fails and
  // the caller gets a "no answer" error.
  Result<Response> get(const std::string& url) {
    std::optional<Result<Response>> got;
    platform::net::http::Request req;
    req.url = url;
    client->send(req, [&](Result<Response> r) { got.emplace(std::move(r)); });
    EXPECT_TRUE(loop.pumpUntil([&] { return got.has_value(); })) << url;
    if (!got) return platform::core::makeError("test", "no answer");
    return std::move(*got);
  }

  // One remoting call; the result, or the fault with "fault" set on it.
  Value call(const std::string& gateway, const std::string& method, std::vector<Value> args) {
    // The connection is local to the call, so the loop has to be pumped before this function
    // returns.
    platform::net::remoting::RemotingConnection nc(*client);
    nc.connect(house->httpUrl(gateway));
    std::optional<Value> got;
    nc.call(method, std::move(args), [&](const Value& r) { got = r; },
            [&](const Value& f) {
              // The mark goes on a clone because the fault arrives as a const reference. Callers
              // can then tell a fault from a normal answer whose "event" is false.
              Value v = f.clone();
              v.set("fault", true);
              got = v;
            });
    EXPECT_TRUE(loop.pumpUntil([&] { return got.has_value(); })) << method;
    return got.value_or(Value());
  }

  // Declared first and so destroyed last: the house and the client both hold on to this loop's
  // runtime.
  testsupport::ManualLoop loop;
  std::unique_ptr<House> house;
  std::unique_ptr<HttpClient> client;
};

// Every entry of an archive is one language: a UTF-8 XML document with the root `data`.
std::map<std::string, pugi::xml_document> languages(const Response& r) {
  std::map<std::string, pugi::xml_document> out;
  auto entries = platform::zip::readZip(r.body);
  EXPECT_TRUE(entries.ok()) << (entries.ok() ? "" : entries.error().describe());
  // An unreadable archive gives an empty map, which the callers notice when they check the number
  // of languages.
  if (!entries) return out;
  for (const auto& e : *entries) {
    // The language is the entry's name up to the first dot, so an entry called us.xml is stored
    // under "us".
    const std::string code = e.name.substr(0, e.name.find('.'));
    // The document is parsed in place inside the map, since a pugixml document cannot be copied.
    // load_buffer keeps its own copy of the bytes, so the archive's entries may go away
    // afterwards.
    auto parsed = out[code].load_buffer(e.bytes.data(), e.bytes.size());
    EXPECT_TRUE(parsed) << e.name << ": " << parsed.description();
    EXPECT_STREQ(out[code].document_element().name(), "data") << e.name;
  }
  return out;
}

TEST_F(HouseWeb, ServesTheConfigurationAndBothArchives) {
  auto config = get(house->httpUrl("/app/flash/publicvxk/common/config.xml?rnd=1234"));
  ASSERT_TRUE(config.ok()) << config.error().describe();
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(config->text().c_str()));
  pugi::xml_node data = doc.child("data");
  std::vector<std::string> labels;
  for (pugi::xml_node m : data.child("bgm").children("music")) {
    labels.push_back(m.attribute("label").value());
    // The tracks it names are served under the music folder when the build could make them.
    auto track = get(house->httpUrl("/app/flash/publicvxk/" + std::string(m.text().get())));
    // A track may be missing, but then the server has to answer with an error status. A timeout or
    // a broken connection has a different code and fails the test.
    if (!track.ok()) {
      EXPECT_EQ(track.error().code, "http") << m.text().get();
    }
  }
  // Compared as a list, so the order of the tracks in the configuration counts as well as their
  // names.
  EXPECT_EQ(labels, (std::vector<std::string>{"live01", "live02", "live03", "live04", "live05"}));
  for (const char* e : {"program", "webDomain", "sport", "chgPassword", "rdaLangTrans", "rdcLangTrans", "idMaxChars",
                        "idRestrict", "pwdMaxChars", "pwdRestrict"}) {
    // A node tests true when it exists, even if it is empty, so this checks for presence and not
    // for content.
    EXPECT_TRUE(data.child(e)) << e;
  }

  auto lang = get(house->httpUrl("/app/flash/publicvxk/common/langxml.orz?rnd=5"));
  ASSERT_TRUE(lang.ok());
  auto langs = languages(*lang);
  EXPECT_EQ(langs.size(), 3u);
  for (const auto& [code, d] : langs) {
    SCOPED_TRACE(code);
    auto halls = d.child("data").child("gameGroup").children("hall");
    EXPECT_EQ(std::distance(halls.begin(), halls.end()), 5);
    // child("hall") takes the first hall, so the four types are checked there and not in the
    // others.
    auto types = d.child("data").child("gameGroup").child("hall").children("type");
    EXPECT_EQ(std::distance(types.begin(), types.end()), 4);
    // XPath counts from 1, so hall[2] is the second hall.
    EXPECT_TRUE(d.select_node("/data/gameGroup/hall[2]/game[@gameType='3001']/name"));
  }

  auto dict = get(house->httpUrl("/app/flash/publicvxk/common/dict.orz"));
  ASSERT_TRUE(dict.ok());
  auto dicts = languages(*dict);
  // Fatal, because the lookup of "us" below uses operator[], which would add an empty document if
  // the archive had given none.
  ASSERT_EQ(dicts.size(), 3u);
  // Every language holds the same ids, each with a text.
  std::set<std::string> us;
  for (pugi::xml_node n : dicts["us"].child("data").children()) us.insert(n.name());
  // The last id is not ASCII, so it also shows that element names survive the archive and the
  // parser as UTF-8.
  for (const char* id : {"DISCONNECT", "TIMEOUT", "UNDER_MIN", "OVER_MAX", "PLEASE_SELECT_CHIP", "CODE_10002005", "服務"}) {
    EXPECT_TRUE(us.count(id)) << id;
  }
  for (const auto& [code, d] : dicts) {
    std::set<std::string> ids;
    for (pugi::xml_node n : d.child("data").children()) {
      ids.insert(n.name());
      EXPECT_FALSE(std::string(n.text().get()).empty()) << code << " " << n.name();
    }
    // Comparing whole sets catches an id that is missing from a language as well as one that only
    // that language has.
    EXPECT_EQ(ids, us) << code;
  }
}

TEST_F(HouseWeb, BuiltInDomainsReachItThroughTheMappings) {
  // Each mapping has the form host=address:port. The client then connects to the simulator while
  // the URL keeps the built-in host name, so no name has to be resolved outside.
  for (const std::string& m : house->connectTo()) platform::core::Settings::instance().add("connect-to", m);
  const Directory& d = house->directory();
  // One host from each source: the record domain, the last of the default domains and the first
  // domain of the first hall.
  for (const std::string& host : {d.site.recordDefaultDomain, d.site.defaultDomains.back(), d.halls.front().domains.front()}) {
    auto probe = get("http://" + host + "/app/flash/zub/game/outlet/ck.json");
    EXPECT_TRUE(probe.ok()) << host << ": " << (probe.ok() ? "" : probe.error().describe());
  }
  // The media server maps to the other port.
  const std::string media = d.site.mediaServer + "=127.0.0.1:" + std::to_string(house->rtmpPort());
  // Relies on connectTo() listing the media server last, after the web domains.
  EXPECT_EQ(house->connectTo().back(), media);
}

TEST_F(HouseWeb, SoundsAndPagesServeOnlyWhatTheyName) {
  auto voice = get(house->httpUrl("/game/video/bac/mp3/bankerwin.mp3"));
  if (voice.ok()) {
    EXPECT_EQ(voice->body.size() > 100, true);
  } else {
    EXPECT_EQ(voice.error().code, "http") << "sounds are optional, but then plainly missing";
  }
  // In the first path %2F decodes to a slash, and the file it leads to is one the server does
  // offer elsewhere. A failure there therefore means the name was refused, not that the file was
  // absent.
  for (const char* path : {"/game/video/bac/mp3/..%2F..%2F..%2Fapp%2Fflash%2Fpublicvxk%2Fcommon%2Fconfig.xml",
                           "/game/video/bac/mp3/nothing.mp3", "/app/flash/publicvxk/../../../../etc/passwd",
                           "/app/flash/publicvxk/common/other.xml"}) {
    auto r = get(house->httpUrl(path));
    EXPECT_FALSE(r.ok()) << path;
  }

  auto sid = house->accounts().login("player1", "vip", "pass1111");
  ASSERT_TRUE(sid);
  // The lang value decodes to <script>, so the checks below can tell whether the page escapes what
  // it repeats from the query.
  auto page = get(house->httpUrl("/app/GameBetRecord.php?GameKind=5&GameCode=1&sid=" + *sid + "&lang=%3Cscript%3E&rnd=9"));
  ASSERT_TRUE(page.ok());
  const std::string html = page->text();
  EXPECT_NE(html.find("Bet records"), std::string::npos);
  // The name is not in the request: the page has to find the account through the session id.
  EXPECT_NE(html.find("Player One"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find(*sid), std::string::npos) << "the session id is not echoed";

  auto centre = get(house->httpUrl("/cl/?module=MACenterView&other=bankSavings&SESSION_ID=" + *sid + "&langx=en"));
  ASSERT_TRUE(centre.ok());
  EXPECT_NE(centre->text().find("Bank savings"), std::string::npos);
  // Without a session id the page is still delivered normally and says so in its text, rather than
  // answering with an error status.
  auto help = get(house->httpUrl("/kel/app/help.php?GameType=3001&State=5&lang=us&rnd=1"));
  ASSERT_TRUE(help.ok());
  EXPECT_NE(help->text().find("Not signed in"), std::string::npos);
}

TEST_F(HouseWeb, TheExchangeManualIsServedInUsOnly) {
  auto us = get(house->httpUrl("/app/flash/zub/game/outlet/ExchangeMov/mov_us.zip"));
  ASSERT_TRUE(us.ok()) << us.error().describe();
  ASSERT_GT(us->body.size(), 1000u);
  // Zip files begin with the letters PK, so this tells the archive from an error page served in
  // its place.
  EXPECT_EQ(std::string(us->body.begin(), us->body.begin() + 2), "PK");
  // The second name puts a parent folder after the mov_ prefix, so matching the prefix and the
  // .zip ending is not enough to be served.
  for (const char* path : {"/app/flash/zub/game/outlet/ExchangeMov/mov_cn.zip",
                           "/app/flash/zub/game/outlet/ExchangeMov/mov_..%2Fck.zip"})
    EXPECT_FALSE(get(house->httpUrl(path)).ok()) << path;
}

TEST_F(HouseWeb, EachGatewayAnswersItsMemberCalls) {
  Value codes = call("/kel/amfphp/gateway.php", "Member.getLoginCode", {});
  EXPECT_TRUE(codes["event"].boolean());
  EXPECT_EQ(codes["data"]["32"].text(), "vip");
  EXPECT_EQ(codes["data"]["3819946"].text(), "review");

  Value version = call("/kel/amfphp/gateway.php", "Member.checkVersion", {Value(2), Value("app"), Value("1.0")});
  // Compares the JSON text, so the order of the members matters too.
  EXPECT_EQ(platform::core::toJson(version), R"({"event":true,"data":{"State":"Enable"}})");
  Value ip = call("/kel/amfphp/gateway.php", "Member.getServerIP", {Value("1"), Value("2"), Value("")});
  EXPECT_EQ(ip["data"]["ip"].text(), house->directory().site.mediaServer);

  Value domains = call("/amfphp/gateway.php", "Member.getDomainList", {Value("vip")});
  EXPECT_TRUE(domains["event"].boolean());
  // The domains are keyed by hall id. It is the same 32 under which getLoginCode lists "vip"
  // above.
  ASSERT_EQ(domains["domain"].keys(), (std::vector<std::string>{"32"}));
  EXPECT_EQ(domains["domain"]["32"].size(), house->directory().halls.front().domains.size());
  // An unknown hall is an ordinary answer with "event" false. A fault is kept for methods the
  // gateway does not have, as checked at the end of this test.
  EXPECT_FALSE(call("/amfphp/gateway.php", "Member.getDomainList", {Value("nohall")})["event"].boolean());

  // The hand-off carries two values with separate uses: auth activates the session, and u yields
  // the session id when decrypted with the site's pass phrase.
  auto hand = house->accounts().handOff("player1", "vip");
  ASSERT_TRUE(hand);
  EXPECT_TRUE(call("/amfphp/gateway.php", "Member.MobileActivate", {Value(hand->auth)})["event"].boolean());
  const std::string phrase = house->directory().site.passPhrase;
  Value decrypted = call("/amfphp/gateway.php", "Member.decrypt", {Value(hand->u), Value(phrase)});
  ASSERT_TRUE(decrypted["event"].boolean());
  const std::string sid = decrypted["sid"].toText();
  EXPECT_TRUE(call("/amfphp/gateway.php", "Member.loginCheck", {Value(sid)})["event"].boolean());
  Value encrypted = call("/amfphp/gateway.php", "Member.encrypt", {Value(sid), Value(phrase)});
  EXPECT_TRUE(encrypted["event"].boolean());
  EXPECT_NE(encrypted["sid"].toText(), sid);
  // The same id passed loginCheck a few calls earlier, so the refusal that follows must come from
  // the logout.
  house->accounts().logout(sid);
  EXPECT_FALSE(call("/amfphp/gateway.php", "Member.loginCheck", {Value(sid)})["event"].boolean());

  EXPECT_TRUE(call("/amfphp/gateway.php", "Member.nothing", {})["fault"].boolean());
  // Over the wire too, a method of one gateway is a fault on the other.
  EXPECT_TRUE(call("/amfphp/gateway.php", "Member.getServerIP", {})["fault"].boolean());
  EXPECT_TRUE(call("/kel/amfphp/gateway.php", "Member.getDomainList", {Value("vip")})["fault"].boolean());
}

TEST_F(HouseWeb, FaultSwitchesForTests) {
  Faults f;
  f.eventFalse = {"Member.getLoginCode"};
  // These are file names, while failPaths takes whole paths. Bad files are still delivered with a
  // good status, so the fetch succeeds and the error appears when the client parses the XML or
  // opens the archive.
  f.badXml = {"config.xml", "dict.orz"};
  f.failPaths = {"/app/flash/publicvxk/common/langxml.orz"};
  house->setFaults(f);

  EXPECT_FALSE(call("/kel/amfphp/gateway.php", "Member.getLoginCode", {})["event"].boolean());
  auto config = get(house->httpUrl("/app/flash/publicvxk/common/config.xml?rnd=1"));
  ASSERT_TRUE(config.ok());
  pugi::xml_document doc;
  EXPECT_FALSE(doc.load_string(config->text().c_str()));
  auto dict = get(house->httpUrl("/app/flash/publicvxk/common/dict.orz"));
  ASSERT_TRUE(dict.ok());
  EXPECT_FALSE(platform::zip::readZip(dict->body).ok());
  auto lang = get(house->httpUrl("/app/flash/publicvxk/common/langxml.orz?rnd=2"));
  ASSERT_FALSE(lang.ok());
  EXPECT_NE(lang.error().message.find("503"), std::string::npos);
  // The request counts although it was answered with 503.
  EXPECT_EQ(house->requests("/app/flash/publicvxk/common/langxml.orz"), 1u) << "counted by path, without the query";

  // Replaces the whole set of switches, so an empty one turns off every fault set above.
  house->setFaults({});
  EXPECT_TRUE(call("/kel/amfphp/gateway.php", "Member.getLoginCode", {})["event"].boolean());
  EXPECT_TRUE(get(house->httpUrl("/app/flash/publicvxk/common/langxml.orz")).ok());
}

TEST_F(HouseWeb, DelayedAnswersOutlastAShortClientTimeOut) {
  Faults f;
  f.delayMs = 500;
  house->setFaults(f);
  platform::net::http::Request req;
  req.url = house->httpUrl("/app/flash/zub/game/outlet/ck.json");
  // The client gives up after 50 ms, well before the answer is due at 500 ms. The request is built
  // by hand because get() has no way to set a time limit.
  req.timeoutMs = 50;
  std::optional<Result<Response>> got;
  client->send(req, [&](Result<Response> r) { got.emplace(std::move(r)); });
  ASSERT_TRUE(loop.pumpUntil([&] { return got.has_value(); }));
  ASSERT_FALSE(got->ok());
  EXPECT_EQ(got->error().code, "timeout");
}

TEST(HouseStart, RefusesOtherThanLoopbackAndAMissingDataFolder) {
  testsupport::ManualLoop loop;
  HouseOptions o;
  o.httpPort = 0;
  o.rtmpPort = 0;
  o.host = "0.0.0.0";
  EXPECT_FALSE(House(loop.runtime, o).start().ok());
  // The address is put right again before the folder is changed, so the second refusal can be due
  // to the folder alone.
  o.host = "127.0.0.1";
  o.dataDir = "/nonexistent";
  EXPECT_FALSE(House(loop.runtime, o).start().ok());

  for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) EXPECT_TRUE(isLoopback(host)) << host;
  for (const char* host : {"127.0.0.1.example", "127.evil", "10.0.0.1", "::", "", "0.0.0.0"})
    EXPECT_FALSE(isLoopback(host)) << host;
}

TEST_F(HouseWeb, ASecondSimulatorCannotShareTheWebPort) {
  // A stale simulator on the port must make the new one fail loudly, not serve beside it.
  HouseOptions o;
  o.httpPort = house->httpPort();
  // The second port is left free to choose, so the web port is the one thing the two simulators
  // can clash over.
  o.rtmpPort = 0;
  EXPECT_FALSE(House(loop.runtime, o).start().ok());
}

}  // namespace
}  // namespace house
