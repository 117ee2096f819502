/*
 * Each double turns the commands it receives into short texts in `calls`, in order of arrival, so
 * a test can compare the whole sequence at once. InstalledDoubles hands them to the host through
 * its static factories and withdraws them when it is destroyed. It must therefore exist before the
 * host is built.
 */
#pragma once
// Music and exchange windows that only record what the host asks of them, for the host's own
// tests: the real windows live above the framework and are tested there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/panels/PanelFaces.h"
#include "framework/kel/panels/Panels.h"
#include "platform/display/DisplayObjectContainer.h"

namespace panelstest {

struct RecordingMusic final : framework::MusicPanelFace {
  std::shared_ptr<platform::display::DisplayObject> panelObject() override { return obj; }
  void setRepertoire(const framework::XmlDoc&) override { calls.push_back("setRepertoire"); }
  void muteMusic(bool m) override { calls.push_back(m ? "mute" : "unmute"); }
  void volumeSet(std::int32_t v) override { calls.push_back("volume" + std::to_string(v)); }
  // The getters return fixed values, leave no entry in `calls` and ignore the setters: after
  // volumeSet(50) this is still 33. A test that sees 33 knows that the host asked the panel.
  std::int32_t getVolume() const override { return 33; }
  bool getMusicMute() const override { return true; }
  // The flag is dropped from the entry here and in playMusic(); only playMusicList() records its
  // own.
  void playMusicIndex(std::int32_t i, bool) override { calls.push_back("index" + std::to_string(i)); }
  void playMusic(const std::string& l, bool) override { calls.push_back("play " + l); }
  void playMusicList(const std::vector<std::string>& l, bool f) override {
    // Only the length and the flag are kept: three labels with the flag set give "list3!", without
    // it "list3".
    calls.push_back("list" + std::to_string(l.size()) + (f ? "!" : ""));
  }
  std::int32_t getMusicPlayIndex() const override { return 7; }
  std::string getMusicPlayLabel() const override { return "live07"; }
  void openMusicPanel() override { calls.push_back("open"); }
  void closeMusicPanel() override { calls.push_back("close"); }

  std::shared_ptr<platform::display::Sprite> obj = platform::display::Sprite::create("music");
  std::vector<std::string> calls;
};

struct RecordingExchange final : framework::ExchangePanelFace {
  std::shared_ptr<platform::display::DisplayObject> panelObject() override { return obj; }
  void openCreditExchange(const std::string& userId, double balance, double credit, const std::string& ratioList,
                          const std::string& currentRatio) override {
    // Amounts are cut toward zero to keep the text short, so 99.9 is recorded as 99 and fractions
    // cannot be checked here.
    calls.push_back("credit " + userId + " " + std::to_string(static_cast<int>(balance)) + " " +
                    std::to_string(static_cast<int>(credit)) + " " + ratioList + " " + currentRatio);
  }
  void openBalanceExchange(double credit, double exchangedBalance, double balance) override {
    calls.push_back("balance " + std::to_string(static_cast<int>(credit)) + " " +
                    std::to_string(static_cast<int>(exchangedBalance)) + " " + std::to_string(static_cast<int>(balance)));
  }
  void closeExchange() override { calls.push_back("close"); }

  std::shared_ptr<platform::display::Sprite> obj = platform::display::Sprite::create("exchange");
  std::vector<std::string> calls;
};

// Installs the three factories of the higher layer with doubles; each host built afterwards gets
// the same doubles, and the host's base path is kept.
struct InstalledDoubles {
  // The members are initialised before this body runs, so the factories have their doubles from
  // the start. The lambdas hold `this`, which ties them to this one object.
  InstalledDoubles() {
    framework::Panels::setMusicPanelFactory([this](framework::Panels&, const std::string& path) {
      pathSeen = path;
      return music;
    });
    framework::Panels::setExchangePanelFactory([this](framework::Panels&) { return exchange; });
    framework::Panels::setHelpMovFactory([this](framework::Panels&) { return helpMov; });
  }
  // Clears the static factories, which would otherwise keep pointing at a destroyed object.
  ~InstalledDoubles() {
    framework::Panels::setMusicPanelFactory(nullptr);
    framework::Panels::setExchangePanelFactory(nullptr);
    framework::Panels::setHelpMovFactory(nullptr);
  }
  // A copy's destructor would remove the factories while the first object is still in use;
  // declaring these also rules out moving.
  InstalledDoubles(const InstalledDoubles&) = delete;
  InstalledDoubles& operator=(const InstalledDoubles&) = delete;

  // Shared with the hosts, so a double stays alive as long as either side holds it, and its calls
  // add up over successive hosts.
  std::shared_ptr<RecordingMusic> music = std::make_shared<RecordingMusic>();
  std::shared_ptr<RecordingExchange> exchange = std::make_shared<RecordingExchange>();
  std::shared_ptr<platform::display::Sprite> helpMov = platform::display::Sprite::create("helpMov");
  // Empty until a music panel is requested, then the path from the latest request.
  std::string pathSeen;
};

}  // namespace panelstest
