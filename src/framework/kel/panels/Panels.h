#pragma once
// The stage-top host of the platform's own windows, with one dimming mask that several windows
// may request at once.
//
// Layers, bottom to top, fixed for the whole run: the mask; the window layer with the exchange
// panel, the exchange manual movie, the music panel and the alert box; the loading prompt. So
// the loading prompt is always above the alert box, and the alert box above the other windows.
//
// The mask is wanted while any requester key holds true; it fades in to 0.7 and out to 0 in
// 0.25 s (the last request wins over a running fade) and, while shown, covers the whole stage
// and takes every press, which is what makes an alert modal. It is redrawn to the stage's size
// when the host first reaches the stage and on every resize; the host itself never moves.
//
// The music panel, the exchange panel and the manual movie belong to a higher layer: they are
// built through factories that layer installs. A host built before they are installed has none of
// them; it logs that as an error, and the facade's requests for them do nothing (queries answer
// as a stopped, unmuted player at volume 0 would).
//
// Two-phase: the constructor only keeps the base path; build() (or create()) makes the layers and
// the five panels in order. Ownership: the host owns its panels as children; a panel holds the
// host weakly. Loop thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/kel/PanelsFace.h"
#include "framework/kel/alertPanel/AlertPanel.h"
#include "framework/kel/loadingPrompt/LoadingPrompt.h"
#include "framework/kel/panels/PanelFaces.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"

namespace framework {

class Panels : public platform::display::Sprite, public PanelsFace {
 public:
  using MusicPanelFactory = std::function<std::shared_ptr<MusicPanelFace>(Panels& host, const std::string& customPath)>;
  using ExchangePanelFactory = std::function<std::shared_ptr<ExchangePanelFace>(Panels& host)>;
  using HelpMovFactory = std::function<std::shared_ptr<platform::display::DisplayObject>(Panels& host)>;

  static constexpr double MASK_ALPHA = 0.7;
  static constexpr double MASK_FADE_SECONDS = 0.25;

  explicit Panels(std::string customPath = "");
  ~Panels() override;

  // A host, built.
  static std::shared_ptr<Panels> create(const std::string& customPath = "");
  void build();

  // How the three windows of the higher layer are made (program-wide); nullptr uninstalls one.
  // Each factory gives a panel that is already built.
  static void setMusicPanelFactory(MusicPanelFactory factory);
  static void setExchangePanelFactory(ExchangePanelFactory factory);
  static void setHelpMovFactory(HelpMovFactory factory);

  // Records the request of one requester and shows or hides the mask.
  void setBackground(const std::string& key, bool on);
  // Accepted and without effect: the layer order never changes.
  void setPanelTop(const std::shared_ptr<platform::display::DisplayObject>& panel);
  // Whether any requester holds the mask.
  bool backgroundWanted() const;

  std::string customPath;
  std::shared_ptr<platform::display::Sprite> backMask;
  std::shared_ptr<platform::display::Sprite> dynamicPanel;
  std::shared_ptr<ExchangePanelFace> exchangePanel;
  std::shared_ptr<platform::display::DisplayObject> helpMov;
  std::shared_ptr<AlertPanel> alertPanel;
  std::shared_ptr<LoadingPrompt> loadingPrompt;
  std::shared_ptr<MusicPanelFace> musicPanel;
  // A key once set stays, with true or false.
  std::map<std::string, bool> objBackgroundRec;

  // ---- the facade's side --------------------------------------------------------------------
  std::shared_ptr<platform::display::DisplayObject> hostObject() override { return self(); }
  void setPanelsUniformScale(double scale) override;
  void createAlert(const std::string& text, const std::string& title, Close close, Modal modal) override;
  void closeAlert() override;
  bool alertVisible() const override;
  void openLoadingPrompt(bool withProgress) override;
  void closeLoadingPrompt() override;
  void setLoadingPromptProgress(std::int32_t percent) override;
  void closeLoadingPromptProgress() override;
  void setRepertoire(const XmlDoc& config) override;
  void muteMusic(bool mute) override;
  void volumeSet(std::int32_t volume) override;
  std::int32_t getVolume() const override;
  bool getMusicMute() const override;
  void playMusicIndex(std::int32_t index, bool forced) override;
  void playMusic(const std::string& label, bool forced) override;
  void playMusicList(const std::vector<std::string>& labels, bool forced) override;
  std::int32_t getMusicPlayIndex() const override;
  std::string getMusicPlayLabel() const override;
  void openMusicPanel() override;
  void closeMusicPanel() override;
  void openCreditExchange(const std::string& userId, double balance, double credit, const std::string& ratioList,
                          const std::string& currentRatio) override;
  void openBalanceExchange(double credit, double exchangedBalance, double balance) override;
  void closeExchange() override;

 private:
  void redrawMask();
  // Whether the window a request goes to is there; a request without it is logged and refused.
  bool musicFor(const char* request) const;
  bool exchangeFor(const char* request) const;

  platform::core::Subscription onStage_, resizeSub_;
};

}  // namespace framework
