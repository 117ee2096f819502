// The simulator's account store and its Member.* answers, without the network.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/core/Json.h"
#include "tools/house/House.h"
#include "tools/house/members/Accounts.h"
#include "tools/house/members/MemberService.h"
#include "tests/support/TempDir.h"

namespace house {
namespace {

using platform::core::toJson;
using platform::core::Value;

// The id "ann" stands in both halls with different passwords and credits, so an account is told
// apart only by id and hall together. The hall's "code" is what an account refers to, while
// answers to the app also carry its "hallId".
const char* kAccounts = R"({
  "halls": [
    {"hallId": "32", "code": "vip", "domains": ["a.example", "b.example"]},
    {"hallId": "3819946", "code": "review", "domains": ["r.example"]}
  ],
  "accounts": [
    {"id": "ann", "hall": "vip", "password": "pw-ann", "name": "Ann", "credit": 500, "vip": 3},
    {"id": "ann", "hall": "review", "password": "pw-other", "credit": 7}
  ]
})";
const char* kSite = R"({
  "defaultDomains": ["l1.example", "l2.example"], "recordDefaultDomain": "www.example",
  "memberCentre": "m.example", "mediaServer": "media.example", "lineType": "4",
  "versionState": "Review", "passPhrase": "phrase"
})";

// Parses both texts anew on each call, so a test may change its own copy without touching what
// another test reads.
Directory directory() {
  auto d = parseDirectory(kAccounts, kSite);
  EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.error().describe());
  return d.value();
}

TEST(HouseDirectory, TheRepositoryDataLoads) {
  auto d = loadDirectory(HouseOptions::defaultDataDir());
  ASSERT_TRUE(d.ok()) << d.error().describe();
  EXPECT_EQ(d->site.defaultDomains.size(), 10u);
  // Collected into a set so that the checks below depend neither on the order of the halls nor on
  // how many there are.
  std::set<std::string> hallIds;
  for (const Hall& h : d->halls) hallIds.insert(h.hallId);
  EXPECT_TRUE(hallIds.count("32")) << "the hall id of a fresh install";
  EXPECT_TRUE(hallIds.count("3819946")) << "the review hall";
  EXPECT_FALSE(d->accounts.empty());
  // A folder that does not exist has to come back as an error, not as an empty directory.
  EXPECT_FALSE(loadDirectory("/nonexistent/folder").ok());
}

TEST(HouseDirectory, FaultyDataNamesTheFile) {
  const std::string site = kSite;
  // Each case pairs one faulty text with the good text of the other file, so the file named in the
  // message can only be the one at fault.
  struct Case {
    const char* what;
    std::string accounts, site, file;
  };
  // The two duplicate cases fix what has to be unique. Two halls clash on hallId "1" although
  // their codes differ, and two accounts clash on id "x" in hall "a" although their passwords
  // differ. The same id in two different halls is allowed, as kAccounts shows.
  const Case cases[] = {
      {"not JSON", "{", site, "accounts.json"},
      {"no account list", R"({"halls": []})", site, "accounts.json"},
      {"hall without code", R"({"halls": [{"hallId": "1", "domains": []}], "accounts": []})", site, "accounts.json"},
      {"hall listed twice", R"({"halls": [{"hallId": "1", "code": "a", "domains": []}, {"hallId": "1", "code": "b", "domains": []}], "accounts": []})", site, "accounts.json"},
      {"account of an unknown hall", R"({"halls": [], "accounts": [{"id": "x", "hall": "zz", "password": "p", "credit": 1}]})", site, "accounts.json"},
      {"credit as text", R"({"halls": [{"hallId": "1", "code": "a", "domains": []}], "accounts": [{"id": "x", "hall": "a", "password": "p", "credit": "1"}]})", site, "accounts.json"},
      {"account listed twice", R"({"halls": [{"hallId": "1", "code": "a", "domains": []}], "accounts": [{"id": "x", "hall": "a", "password": "p", "credit": 1}, {"id": "x", "hall": "a", "password": "q", "credit": 2}]})", site, "accounts.json"},
      {"site without pass phrase", kAccounts, R"({"defaultDomains": ["l"], "recordDefaultDomain": "w", "mediaServer": "m"})", "site.json"},
      {"site without login domains", kAccounts, R"({"defaultDomains": [], "recordDefaultDomain": "w", "mediaServer": "m", "passPhrase": "p"})", "site.json"},
  };
  for (const Case& c : cases) {
    auto d = parseDirectory(c.accounts, c.site);
    // The assertion stops the test here, because the next line reads an error that a successful
    // result does not hold.
    ASSERT_FALSE(d.ok()) << c.what;
    EXPECT_NE(d.error().message.find(c.file), std::string::npos) << c.what << ": " << d.error().message;
  }
}

TEST(HouseDirectory, WebHostsListEveryDomainOnce) {
  Directory d = directory();
  d.site.defaultDomains.push_back("a.example");  // also a hall domain
  // The order counts too: the record domain, the login domains, the hall domains in the order of
  // the halls, then the member centre. "a.example" keeps its first place among the login domains
  // and is skipped when the vip hall brings it again, which leaves seven names.
  EXPECT_EQ(d.webHosts(), (std::vector<std::string>{"www.example", "l1.example", "l2.example", "a.example", "b.example",
                                                    "r.example", "m.example"}));
}

TEST(HouseAccounts, LoginsSessionsAndTheirOpaqueForm) {
  Accounts a(directory());
  // The password is right for ann in the review hall but wrong in vip. The next two lines keep a
  // valid password and change only the id or the hall.
  EXPECT_FALSE(a.login("ann", "vip", "pw-other"));
  EXPECT_FALSE(a.login("bob", "vip", "pw-ann"));
  EXPECT_FALSE(a.login("ann", "nohall", "pw-ann"));
  auto s1 = a.login("ann", "vip", "pw-ann");
  auto s2 = a.login("ann", "vip", "pw-ann");
  ASSERT_TRUE(s1 && s2);
  EXPECT_EQ(s1->size(), 32u);
  // A second login neither reuses nor ends the first session; both stay open side by side.
  EXPECT_NE(*s1, *s2);
  EXPECT_TRUE(a.alive(*s1));
  EXPECT_EQ(a.accountOf(*s1)->name, "Ann");
  EXPECT_EQ(a.accountOf(*s1)->extra["vip"].toNumber(), 3) << "further keys are kept";
  EXPECT_EQ(*a.credit(*s1), 500);
  EXPECT_TRUE(a.setCredit(*s1, 120.5));
  EXPECT_EQ(*a.credit(*s2), 120.5) << "credit belongs to the account, not the session";
  // The same id in another hall is another account.
  auto other = a.login("ann", "review", "pw-other");
  ASSERT_TRUE(other);
  EXPECT_EQ(*a.credit(*other), 7);

  auto token = a.encrypt(*s1);
  ASSERT_TRUE(token);
  EXPECT_NE(*token, *s1);
  // The token leads back to the exact session id, so the caller can go on with it as if it had
  // logged in itself.
  EXPECT_EQ(*a.decrypt(*token), *s1);
  EXPECT_FALSE(a.decrypt(*s1)) << "a plain session id is no token";
  // Logging out ends more than the session id: the token made earlier no longer decrypts, no new
  // one can be made, and the credit can't be read. The account's other session goes on.
  a.logout(*s1);
  EXPECT_FALSE(a.alive(*s1));
  EXPECT_FALSE(a.decrypt(*token));
  EXPECT_FALSE(a.encrypt(*s1));
  EXPECT_FALSE(a.credit(*s1));
  EXPECT_TRUE(a.alive(*s2));
}

// A simulator killed mid-round and started again on its ledger: the credits carry over, a stake
// whose round was cut short comes back, and a round settled after its player logged out still pays.
TEST(HouseAccounts, TheLedgerLosesNothingAcrossAStop) {
  testsupport::TempDir dir;
  const std::string path = dir.file("ledger.json");
  {
    Accounts a(directory());
    // The ledger is attached before the first booking, so every stake below falls under it.
    ASSERT_TRUE(a.keepLedger(path).ok());
    auto s = a.login("ann", "vip", "pw-ann");
    auto other = a.login("ann", "review", "pw-other");
    ASSERT_TRUE(s && other);
    ASSERT_TRUE(a.book(*s, 100));
    a.logout(*s);
    // Settling names the stake it closes and the amount to pay: 500 - 100 leaves 400, and 195 on
    // top makes 595. It takes the id of the ended session, unlike credit(), which needs a live
    // one.
    EXPECT_TRUE(a.settle(*s, 100, 195)) << "paid after the logout";
    // The credit can only be read through a live session, hence the new login. The stake of 300
    // then leaves 295 and stays open.
    auto again = a.login("ann", "vip", "pw-ann");
    ASSERT_TRUE(a.book(*again, 300));
    EXPECT_EQ(*a.credit(*again), 500 - 100 + 195 - 300);
    ASSERT_TRUE(a.book(*other, 5));
  }  // killed before the second round settles
  Accounts b(directory());
  auto kept = b.keepLedger(path);
  ASSERT_TRUE(kept.ok()) << kept.error().describe();
  // What comes back are the stakes still open, one entry per account, named as id@hall. The
  // settled stake of 100 is not among them.
  EXPECT_EQ(kept.value(), (std::vector<std::pair<std::string, double>>{{"ann@vip", 300}, {"ann@review", 5}}));
  // 295 at the stop plus the returned 300. For the review account below it is 7 - 5 + 5, so 7
  // again.
  EXPECT_EQ(*b.credit(*b.login("ann", "vip", "pw-ann")), 595);
  EXPECT_EQ(*b.credit(*b.login("ann", "review", "pw-other")), 7);
  // A third start finds nothing left open.
  Accounts c(directory());
  // The store b still exists at this point, so the ledger must already say that the stakes were
  // returned. Otherwise a further start would pay them back a second time.
  EXPECT_TRUE(c.keepLedger(path).value().empty());

  for (const char* bad : {"not json", R"({"accounts": 3})", R"({"accounts": [{"id": "ann", "credit": "x"}]})"}) {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before keepLedger reads it.
    std::ofstream(path, std::ios::trunc) << bad;
    Accounts d(directory());
    auto r = d.keepLedger(path);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.error().describe().find(path), std::string::npos) << r.error().describe();
  }
}

TEST(HouseAccounts, HandOffOpensASessionOfTheAccountsHall) {
  Accounts a(directory());
  EXPECT_FALSE(a.handOff("nobody", "vip"));
  auto h = a.handOff("ann", "review");
  ASSERT_TRUE(h);
  // The account was named by id and hall without a password. The hall id shows that "review" was
  // honoured, although vip has an account with the same id.
  EXPECT_EQ(a.activate(h->auth)->hallId, "3819946");
  EXPECT_FALSE(a.activate(h->u));
  auto sid = a.decrypt(h->u);
  ASSERT_TRUE(sid);
  EXPECT_EQ(a.accountOf(*sid)->hallCode, "review");
}

TEST(HouseMembers, AnAccountsSignFollowsItsCurrency) {
  struct Case {
    const char* extra;
    const char* sign;
  };
  const Case cases[] = {
      {R"({})", "¥"},                                  // an RMB account by default
      {R"({"currency":"RMB"})", "¥"},
      {R"({"currency":"USD"})", "$"},
      {R"({"currency":"HKD"})", "HKD"},                // no sign known: the code
      {R"({"currency":"USD","currencyPic":"US$"})", "US$"},  // its own sign wins
  };
  for (const Case& c : cases) {
    // A bare account with nothing but its further keys set, so the sign can come from nowhere
    // else.
    Account a;
    a.extra = *platform::core::parseJson(c.extra);
    EXPECT_EQ(currencySign(a), c.sign) << c.extra;
  }
}

TEST(HouseMembers, AnswersInTheShapesTheAppReads) {
  Accounts a(directory());
  MemberService m(a);
  // The session, its token and the hand-off are made first because the table below uses them in
  // its arguments and expected answers.
  const std::string sid = *a.login("ann", "vip", "pw-ann");
  const std::string token = *a.encrypt(sid);
  const auto hand = *a.handOff("ann", "vip");
  // The answer is compared as JSON text, so the order of the keys and the type of each value
  // count: a lineType of 4 without quotes would fail.
  struct Case {
    const char* method;
    std::vector<Value> args;
    std::string json;
  };
  // A domain list is asked for by hall code but answered under the hall id, so "vip" yields "32"
  // while "32" itself is refused. Member.getServerIP gives the same answer with no arguments as
  // with its three.
  const Case cases[] = {
      {"Member.getLoginCode", {}, R"({"event":true,"data":{"32":"vip","3819946":"review"}})"},
      {"Member.checkVersion", {2, "app.id", "1.0"}, R"({"event":true,"data":{"State":"Review"}})"},
      {"Member.getServerIP", {}, R"({"event":true,"data":{"ip":"media.example","lineType":"4"}})"},
      {"Member.getServerIP", {"1", "2", ""}, R"({"event":true,"data":{"ip":"media.example","lineType":"4"}})"},
      {"Member.getDomainList", {"vip"}, R"({"event":true,"domain":{"32":["a.example","b.example"]}})"},
      {"Member.getDomainList", {"32"}, R"({"event":false})"},
      {"Member.getDomainList", {}, R"({"event":false})"},
      {"Member.MobileActivate", {hand.auth}, R"({"event":true,"domain":{"32":["a.example","b.example"]}})"},
      {"Member.MobileActivate", {"forged"}, R"({"event":false})"},
      {"Member.decrypt", {token, "phrase"}, R"({"event":true,"sid":")" + sid + R"("})"},
      {"Member.decrypt", {token, "wrong"}, R"({"event":false})"},
      {"Member.decrypt", {sid, "phrase"}, R"({"event":false})"},
      {"Member.loginCheck", {sid}, R"({"event":true})"},
      {"Member.loginCheck", {"0123"}, R"({"event":false})"},
      {"Member.loginCheck", {}, R"({"event":false})"},
      {"Member.encrypt", {sid, "wrong"}, R"({"event":false})"},
      {"Member.encrypt", {"dead", "phrase"}, R"({"event":false})"},
  };
  // Three methods belong to the platform gateway and the rest of the table to the member gateway.
  // Sent to the wrong one, a call ends in a fault instead of an answer.
  auto gatewayOf = [](const std::string& method) {
    for (const char* own : {"Member.getLoginCode", "Member.checkVersion", "Member.getServerIP"})
      if (method == own) return GatewayKind::Platform;
    return GatewayKind::Member;
  };
  for (const Case& c : cases) {
    auto answer = m.call(gatewayOf(c.method), c.method, c.args);
    // A refusal is still an answer: "event" is false, but no fault is raised.
    EXPECT_FALSE(answer.fault) << c.method;
    EXPECT_EQ(toJson(answer.value), c.json) << c.method;
  }
  // encrypt gives a fresh token that decrypts to the session.
  auto e = m.call(GatewayKind::Member, "Member.encrypt", {Value(sid), Value("phrase")});
  // The token isn't known beforehand, so this case can't stand in the table and is checked by
  // decrypting it.
  ASSERT_TRUE(e.value["event"].boolean());
  EXPECT_EQ(*a.decrypt(e.value["sid"].text()), sid);
  // The service was built before this change, so it has to take the state from the accounts at the
  // time of each call.
  a.setVersionState("Disable");
  EXPECT_EQ(m.call(GatewayKind::Platform, "Member.checkVersion", {}).value["data"]["State"].text(), "Disable");
}

TEST(HouseMembers, EachGatewayAnswersOnlyItsOwnMethodsWithTheirArguments) {
  Accounts a(directory());
  MemberService m(a);
  const std::string sid = *a.login("ann", "vip", "pw-ann");
  using G = GatewayKind;
  struct Case {
    const char* name;
    G gateway;
    const char* method;
    std::vector<Value> args;
  };
  // The calls on the wrong gateway use known methods, and loginCheck even carries a live session,
  // so it is the gateway that fails them. The last four start from the accepted arguments "1",
  // "2", "" and spoil one thing each.
  const Case faults[] = {
      {"no such method", G::Member, "Member.fly", {}},
      {"the hall-code table on the member gateway", G::Member, "Member.getLoginCode", {}},
      {"the version gate on the member gateway", G::Member, "Member.checkVersion", {2, "app", "1.0"}},
      {"the look-up on the member gateway", G::Member, "Member.getServerIP", {"1", "2", ""}},
      {"a domain list on the platform gateway", G::Platform, "Member.getDomainList", {"vip"}},
      {"a session check on the platform gateway", G::Platform, "Member.loginCheck", {sid}},
      {"a hand-off on the platform gateway", G::Platform, "Member.MobileActivate", {"x"}},
      {"the look-up with two arguments", G::Platform, "Member.getServerIP", {"1", "2"}},
      {"the look-up with an unknown lobby type", G::Platform, "Member.getServerIP", {"9", "2", ""}},
      {"the look-up with a number for a text", G::Platform, "Member.getServerIP", {1, "2", ""}},
      {"the look-up without the fixed 2", G::Platform, "Member.getServerIP", {"1", "1", ""}},
  };
  for (const Case& c : faults) {
    auto answer = m.call(c.gateway, c.method, c.args);
    EXPECT_TRUE(answer.fault) << c.name;
    // A fault carries a value as well, with its code given as text.
    EXPECT_TRUE(answer.value["code"].isText()) << c.name;
  }
  const auto calls = m.calls();
  ASSERT_EQ(calls.size(), std::size(faults)) << "every call is kept, answered or not";
  // Calls are kept in the order they came, so index 5 is the sixth case, the session check on the
  // platform gateway. The login above went straight to the accounts and left no entry.
  EXPECT_EQ(calls[5].method, "Member.loginCheck");
  EXPECT_EQ(calls[5].gateway, G::Platform);
  EXPECT_EQ(calls[5].args.at(0).toText(), sid);
}

TEST(HouseMembers, SwitchedFaults) {
  Accounts a(directory());
  MemberService m(a);
  Faults f;
  // The two switches differ: eventFalse makes a method give a refusal in the normal shape, while
  // fault makes the call itself fail.
  f.eventFalse = {"Member.getLoginCode"};
  f.fault = {"Member.checkVersion"};
  m.setFaults(f);
  EXPECT_EQ(toJson(m.call(GatewayKind::Platform, "Member.getLoginCode", {}).value), R"({"event":false})");
  EXPECT_TRUE(m.call(GatewayKind::Platform, "Member.checkVersion", {}).fault);
  // A method in neither list is answered as usual.
  EXPECT_FALSE(m.call(GatewayKind::Platform, "Member.getServerIP", {}).fault);
  // Setting faults replaces the earlier set as a whole, so an empty one brings the normal answers
  // back.
  m.setFaults({});
  EXPECT_TRUE(m.call(GatewayKind::Platform, "Member.getLoginCode", {}).value["event"].boolean());
}

}  // namespace
}  // namespace house
