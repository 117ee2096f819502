/*
 * Starts the facade on a fixed config and collects its output in two places: addresses announced
 * on the facade go into `announced`, and addresses handed to the browser are read back through
 * browserUrls(). SetUp only prepares the recorders; a test calls start() itself, choosing language
 * and texts.
 */
#pragma once
// The facade started with a member site, a session and two languages, recording every
// announced page and every page handed to the browser.

#include <functional>
#include <string>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "platform/device/Browser.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/platform/ipc/ChannelTestDir.h"

namespace pagestest {

inline constexpr const char* kSite = "http://www.vipbac.example/";
inline constexpr const char* kCentre = "http://member.vipbac.example/";

class PagesFixture : public kelfakes::KelFixture {
 protected:
  void SetUp() override {
    KelFixture::SetUp();
    platform::device::Browser::resetForTests();
    // Subscribed after the base SetUp, which resets the facade, and before start(), so
    // announcements made during start-up are recorded too.
    framework::Kel::addEventListener(framework::KelStatusEvent::NAVIGATE_TO, [this](platform::core::Event& e) {
      announced.push_back(e.as<framework::KelStatusEvent>()->url());
    });
  }
  void TearDown() override {
    platform::device::Browser::resetForTests();
    KelFixture::TearDown();
  }

  void start(const std::string& lang = "cn", framework::XmlDocMap langs = {}) {
    // An empty map selects the default documents, so a test cannot ask for no languages at all.
    if (langs.empty()) {
      langs = kelfakes::docs({{"tw", "<data/>"}, {"cn", "<data/>"}, {"us", "<data/>"}});
    }
    initFacade(framework::parseXml("<data><bgm/><program/><chgPassword>https://pw.vipbac.example/chg.php</chgPassword>"
                                   "<webDomain>https://web.vipbac.example/</webDomain><sport>https://sport.vipbac.example/</sport>"
                                   "<rdaLangTrans><cn>gb</cn><tw>big5</tw></rdaLangTrans></data>"),
               std::move(langs));
    frame();
    framework::Kel::setDomain(kSite);
    framework::Kel::setLang(lang);
  }

  // Reads the manual clock, so the value changes once the loop advances; take it at the same loop
  // time as the address it is compared with.
  std::string rnd() const { return std::to_string(loop.now()); }
  std::vector<std::string> browserUrls() const {
    std::vector<std::string> out;
    for (const auto& p : platform::device::Browser::recorded()) out.push_back(p.url);
    return out;
  }

  testsupport::ChannelTestDir channels;
  std::vector<std::string> announced;
};

}  // namespace pagestest
