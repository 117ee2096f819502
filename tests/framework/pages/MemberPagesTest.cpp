/*
 * Checks the addresses Kel builds for member pages and what happens to them once built. An opener
 * puts together a URL from the site or member-centre host, the session, the language and a cache
 * buster, announces it, and passes it to the browser if navigation is on. One table of openers
 * with expected addresses serves the tests with a session, without one, and for the log. The
 * fixture's announced list and the browser's record are compared side by side, so both must be
 * cleared between pages that are checked singly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/kel/Kel.h"
#include "framework/kel/pages/MemberPages.h"
#include "platform/core/Settings.h"
#include "tests/framework/pages/PagesFixture.h"
#include "tests/support/LogCapture.h"

using framework::Kel;
using pagestest::kCentre;
using pagestest::kSite;

namespace {

class MemberPagesTest : public pagestest::PagesFixture {
 protected:
  // One opener with the address it should produce. withoutSession marks pages that open even when
  // nobody is logged in; without a session the others must do nothing.
  struct Page {
    const char* what;
    std::function<void()> open;
    std::string url;  // "R" stands for the cache buster
    bool withoutSession;
  };

  // Every opener with the session "S1" in "cn" (member-centre code "gb").
  std::vector<Page> pages() const {
    // The session travels under three names: sid on the site's pages, SESSION_ID at the member
    // centre and uid on the password page. Leaving out the game type, or passing an empty one,
    // drops the GameType key entirely instead of sending it empty.
    const std::string b = kSite, c = kCentre;
    return {
        {"bet records", [] { Kel::getBetRecord_ProbabilityGame("3001"); },
         b + "app/GameBetRecord.php?GameKind=5&GameCode=1&GameType=3001&sid=S1&lang=cn&rnd=R", false},
        {"bet records, no game type", [] { Kel::getBetRecord_ProbabilityGame(); },
         b + "app/GameBetRecord.php?GameKind=5&GameCode=1&sid=S1&lang=cn&rnd=R", false},
        {"live bet records", [] { Kel::getBetRecord_VidioGame("3001"); },
         b + "kel/app/GameBetRecord.php?GameKind=3&GameCode=1&GameType=3001&sid=S1&lang=cn&rnd=R", false},
        {"live bet records, no game type", [] { Kel::getBetRecord_VidioGame(""); },
         b + "kel/app/GameBetRecord.php?GameKind=3&GameCode=1&sid=S1&lang=cn&rnd=R", false},
        {"jackpot", [] { Kel::getJackpot(); }, b + "app/jackpot.php?sid=S1&lang=cn&rnd=R", false},
        {"help", [] { Kel::getHelp("3001"); }, b + "kel/app/help.php?GameType=3001&lang=cn&State=0&rnd=R", true},
        {"help with a state", [] { Kel::getHelp("3001", "5"); },
         b + "kel/app/help.php?GameType=3001&lang=cn&State=5&rnd=R", true},
        {"bulletin", [] { Kel::getBulletin("3001", "5"); },
         b + "kel/app/bulletin.php?GameType=3001&GameCode=5&sid=S1&lang=cn&rnd=R", false},
        {"member account", [] { Kel::getUserAccount(); },
         c + "cl/index.php?module=MACenterView&other=userAccount&SESSION_ID=S1&langx=gb&rnd=R", false},
        {"password change", [] { Kel::getChangePassword(); }, "https://pw.vipbac.example/chg.php?uid=S1&rnd=R", false},
        {"bank savings", [] { Kel::getBankSavings(); },
         c + "cl/?module=MACenterView&other=bankSavings&SESSION_ID=S1&langx=gb", false},
        {"bank take", [] { Kel::getBankTake(); }, c + "cl/?module=MACenterView&other=bankTake&SESSION_ID=S1&langx=gb",
         false},
        {"big jackpot", [] { Kel::getBigjpGame(); }, b + "app/showjp.php?sid=S1&lang=cn&rnd=R", false},
    };
  }

  // Swaps the five characters "rnd=R" for the real value, so with 1234 from rnd() an address
  // ending in "&rnd=R" ends in "&rnd=1234". The two bank pages carry no cache buster and come back
  // unchanged.
  std::string withRnd(std::string url) const {
    auto at = url.rfind("rnd=R");
    if (at != std::string::npos) url.replace(at, 5, "rnd=" + rnd());
    return url;
  }
};

TEST_F(MemberPagesTest, WithASessionEveryPageIsAnnouncedAndOpenedInANewWindow) {
  start();
  loop.advance(1234);
  Kel::setSID("S1");
  for (const auto& p : pages()) {
    // Both records start empty for each page, so a count of one proves that this opener announced
    // and opened exactly once.
    announced.clear();
    platform::device::Browser::resetForTests();
    p.open();
    ASSERT_EQ(announced.size(), 1u) << p.what;
    EXPECT_EQ(announced[0], withRnd(p.url)) << p.what;
    ASSERT_EQ(platform::device::Browser::recorded().size(), 1u) << p.what;
    // The browser must get the very text that was announced, not an address built a second time.
    EXPECT_EQ(platform::device::Browser::recorded()[0].url, announced[0]) << p.what;
    EXPECT_EQ(platform::device::Browser::recorded()[0].windowName, "_blank") << p.what;
  }
}

TEST_F(MemberPagesTest, WithoutASessionOnlyHelpOpens) {
  start();
  // The rest of the test depends on start() leaving the session empty, so this is checked first
  // and ends the test if it is not so.
  ASSERT_EQ(Kel::getSID(), "");
  for (const auto& p : pages()) {
    announced.clear();
    platform::device::Browser::resetForTests();
    p.open();
    if (p.withoutSession) {
      ASSERT_EQ(announced.size(), 1u) << p.what;
      EXPECT_EQ(announced[0], withRnd(p.url)) << p.what;
      EXPECT_EQ(browserUrls(), announced) << p.what;
    } else {
      // A page that needs a session is dropped before the announcement, not merely kept from the
      // browser.
      EXPECT_TRUE(announced.empty()) << p.what;
      EXPECT_TRUE(browserUrls().empty()) << p.what;
    }
  }
}

TEST_F(MemberPagesTest, TheLanguageGoesAsItIsAndTheMemberCentreGetsItsOwnCode) {
  struct Case {
    const char* lang;
    const char* langx;
  };
  start();
  Kel::setSID("S1");
  // Site pages send the language code unchanged, while the member centre has codes of its own:
  // "cn" becomes "gb" and "tw" becomes "big5", but "us" is the same in both. One page of each kind
  // is opened per language.
  for (const Case& c : {Case{"cn", "gb"}, Case{"tw", "big5"}, Case{"us", "us"}}) {
    Kel::setLang(c.lang);
    announced.clear();
    Kel::getJackpot();
    Kel::getBankTake();
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0], std::string(kSite) + "app/jackpot.php?sid=S1&lang=" + c.lang + "&rnd=" + rnd());
    EXPECT_EQ(announced[1], std::string(kCentre) + "cl/?module=MACenterView&other=bankTake&SESSION_ID=S1&langx=" + c.langx);
  }
}

TEST_F(MemberPagesTest, QueryValuesArePercentEncodedSoTheyCannotAddKeys) {
  start();
  // Holds a space, the separators of a query, and a two-byte UTF-8 letter that must come out as
  // %C3%A9, one escape per byte.
  Kel::setSID("a b&c=d/\xC3\xA9?#");
  // The second value tries to bring in a sid key of its own. Once encoded, "5&sid=x" reads
  // "5%26sid%3Dx" and stays a part of GameCode.
  Kel::getBulletin("30 01", "5&sid=x");
  Kel::getChangePassword();
  // Letters, digits and the marks - _ . ~ need no encoding in a URL and must pass through
  // untouched.
  Kel::setSID("Ab9-_.~");
  Kel::getHelp("3001", "0");
  Kel::getBigjpGame();
  ASSERT_EQ(announced.size(), 4u);
  EXPECT_EQ(announced[0], std::string(kSite) +
                              "kel/app/bulletin.php?GameType=30%2001&GameCode=5%26sid%3Dx&sid=a%20b%26c%3Dd%2F%C3%A9%3F%23"
                              "&lang=cn&rnd=" + rnd());
  EXPECT_EQ(announced[1], "https://pw.vipbac.example/chg.php?uid=a%20b%26c%3Dd%2F%C3%A9%3F%23&rnd=" + rnd());
  EXPECT_EQ(announced[2], std::string(kSite) + "kel/app/help.php?GameType=3001&lang=cn&State=0&rnd=" + rnd());
  EXPECT_EQ(announced[3], std::string(kSite) + "app/showjp.php?sid=Ab9-_.~&lang=cn&rnd=" + rnd());
}

TEST_F(MemberPagesTest, TheMemberCentreHostComesFromTheSitesLastTwoLabels) {
  struct Case {
    const char* site;
    const char* centre;
  };
  const Case cases[] = {
      {"http://www.vipbac.example/", "http://member.vipbac.example/"},
      {"https://www.vipbac.example/", "https://member.vipbac.example/"},
      {"http://vipbac.example/", "http://member.vipbac.example/"},
      {"http://a.b.c.vipbac.example/", "http://member.vipbac.example/"},
      {"http://www.vipbac.example:8080/", "http://member.vipbac.example:8080/"},
      {"http://dev.vipbac.example/", "http://dev-member.vipbac.example/"},
      {"http://www.test.vipbac.example/", "http://test-member.vipbac.example/"},
      {"http://login03.vipbac-test.example/", "http://test-member.vipbac-test.example/"},
      {"https://m.vipbac.example/", "https://member.vipbac.example/"},
      {"http://localhost/", ""},
      {"http://localhost:8080/", ""},
      {"http://localhost/x.y/", ""},
      {"http://127.0.0.1:18080/", ""},
      {"http://10.1.2.3/", ""},
      {"http://", ""},
      {"ftp://www.vipbac.example/", ""},
      {"HTTP://www.vipbac.example/", ""},
      {"www.vipbac.example/", ""},
      {"", ""},
  };
  // It needs no init.
  for (const auto& c : cases) {
    Kel::setDomain(c.site);
    EXPECT_EQ(Kel::getDomainRdA(), c.centre) << c.site;
  }

  // The markers and prefixes are the deployment's.
  auto& settings = platform::core::Settings::instance();
  // A rule reads "marker=prefix": a host containing "casino" gets "vip." in front of its last two
  // labels. The entry without an equals sign must do no harm, and "mc." is what a host gets when
  // no rule matches.
  settings.add("member-centre-rule", "casino=vip.");
  settings.add("member-centre-rule", "no-equals-sign");
  settings.set("member-centre-prefix", "mc.");
  Kel::setDomain("http://www.casino.example/");
  EXPECT_EQ(Kel::getDomainRdA(), "http://vip.casino.example/");
  Kel::setDomain("http://dev.vipbac.example/");
  EXPECT_EQ(Kel::getDomainRdA(), "http://mc.vipbac.example/") << "configured rules replace the built-in ones";
  // The settings are shared by the whole process, and the checks below and in later tests expect
  // the built-in rules again.
  settings.clear("member-centre-rule");
  settings.clear("member-centre-prefix");

  // A member-centre page of a site without a centre host stays a relative path.
  start();
  Kel::setSID("S1");
  Kel::setDomain("http://localhost/");
  Kel::getBankSavings();
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], "cl/?module=MACenterView&other=bankSavings&SESSION_ID=S1&langx=gb");
}

TEST_F(MemberPagesTest, WithNavigationOffPagesAreOnlyAnnounced) {
  start();
  Kel::setSID("S1");
  // The switch acts after the address has been built and announced, and it covers navigateTo() as
  // well as the member pages.
  Kel::isNavigateToURL = false;
  Kel::getBulletin("3001", "5");
  Kel::navigateTo("https://chat.vipbac.example/?room=1&lang=zh-cn");
  EXPECT_EQ(announced.size(), 2u);
  EXPECT_TRUE(browserUrls().empty());
}

TEST_F(MemberPagesTest, AnyAddressOpensWithoutASessionUnchangedInTheWindowAsked) {
  start();
  // No session has been set: plain addresses do not need one. Nor are they encoded, so the space
  // in the second address stays a space.
  Kel::navigateTo("https://chat.vipbac.example/?room=1&lang=zh-cn");
  Kel::getURL("https://www.vipbac.example/a b", std::string("_self"));
  Kel::getJavaScript("history.back()");
  EXPECT_EQ(announced, (std::vector<std::string>{"https://chat.vipbac.example/?room=1&lang=zh-cn",
                                                 "https://www.vipbac.example/a b", "javascript:history.back()"}));
  const auto& opened = platform::device::Browser::recorded();
  // All three addresses are announced, but the script one does not show up in the browser's
  // record, which leaves two.
  ASSERT_EQ(opened.size(), 2u) << "the browser takes web addresses only";
  EXPECT_EQ(opened[0].windowName, "_blank") << "the browser's default";
  EXPECT_EQ(opened[1].windowName, "_self");
}

TEST_F(MemberPagesTest, OpenersBeforeInitWaitForTheFirstFrame) {
  Kel::setDomain(kSite);
  Kel::getHelp("3001");
  Kel::navigateTo("https://www.vipbac.example/");
  EXPECT_TRUE(announced.empty());
  // Only the two openers are waiting. setDomain() takes effect at once and is not queued.
  EXPECT_EQ(Kel::deferredCallCount(), 2u);
  EXPECT_EQ(Kel::getWebDomain(), "");
  start();
  ASSERT_EQ(announced.size(), 2u);
  // Only the start of the address is compared, as the cache buster was chosen when the waiting
  // call ran. The language is "tw", while pages opened after start() carry "cn": a queued call
  // does not use the language that holds once start() has returned.
  EXPECT_EQ(announced[0].rfind(std::string(kSite) + "kel/app/help.php?GameType=3001&lang=tw&State=0&rnd=", 0), 0u)
      << announced[0];
  EXPECT_EQ(announced[1], "https://www.vipbac.example/");
  EXPECT_EQ(Kel::getWebDomain(), "https://web.vipbac.example/");
  EXPECT_EQ(Kel::getSportDomain(), "https://sport.vipbac.example/");
}

TEST_F(MemberPagesTest, AddressesWithASessionIdNeverReachTheLog) {
  // Capturing begins before start(), and the level is lowered to Debug below, so that even the
  // most talkative lines are searched for the session id.
  testsupport::LogCapture log;
  const auto level = platform::core::log::level();
  platform::core::log::setLevel(platform::core::LogLevel::Debug);
  start();
  Kel::setSID("SECRETSID");
  for (const auto& p : pages()) p.open();
  Kel::navigateTo("ftp://www.vipbac.example/?sid=SECRETSID");  // refused by the browser, with a log line
  // The level belongs to the whole process, so the old one is put back for the tests that follow.
  platform::core::log::setLevel(level);
  EXPECT_FALSE(log.contains("SECRETSID")) << log.all();
}

}  // namespace
