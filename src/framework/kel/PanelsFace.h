#pragma once
// The contract between the facade and the platform's panel host (alert box, loading prompt, music
// panel, exchange panel). The facade forwards its alert, loading-prompt, music and exchange
// operations here one to one, arguments unchanged, and keeps the host on top of the stage.
//
// The panel host `Panels` implements this interface: each operation goes to the panel of the same
// role (`alertPanel`, `loadingPrompt`, `musicPanel`, `exchangePanel`) under the same name.
// Everything runs on the loop's thread; no operation may throw for ordinary input.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/AlertOptions.h"
#include "framework/kel/KelXml.h"
#include "platform/display/DisplayObject.h"

namespace framework {

class PanelsFace {
 public:
  virtual ~PanelsFace() = default;

  // The host as a display object: the start-up chain adds it to the stage, the facade's run step
  // moves it back to the top whenever something was added above it.
  virtual std::shared_ptr<platform::display::DisplayObject> hostObject() = 0;
  // The uniform scale of the four windows (exchange panel, music panel, alert box, loading
  // prompt), set by the facade on every frame: the panels scale in no-scale mode, else 1.
  virtual void setPanelsUniformScale(double scale) = 0;

  // Alert box (`alertPanel`). The texts are shown as plain text, unchanged.
  virtual void createAlert(const std::string& text, const std::string& title, Close close, Modal modal) = 0;
  virtual void closeAlert() = 0;
  // True from createAlert until the end of the fade-out that closeAlert starts.
  virtual bool alertVisible() const = 0;

  // Loading prompt (`loadingPrompt`).
  virtual void openLoadingPrompt(bool withProgress) = 0;
  virtual void closeLoadingPrompt() = 0;
  virtual void setLoadingPromptProgress(std::int32_t percent) = 0;
  virtual void closeLoadingPromptProgress() = 0;

  // Music panel (`musicPanel`).
  virtual void setRepertoire(const XmlDoc& config) = 0;
  virtual void muteMusic(bool mute) = 0;
  virtual void volumeSet(std::int32_t volume) = 0;
  virtual std::int32_t getVolume() const = 0;
  virtual bool getMusicMute() const = 0;
  virtual void playMusicIndex(std::int32_t index, bool forced) = 0;
  virtual void playMusic(const std::string& label, bool forced) = 0;
  virtual void playMusicList(const std::vector<std::string>& labels, bool forced) = 0;
  virtual std::int32_t getMusicPlayIndex() const = 0;
  virtual std::string getMusicPlayLabel() const = 0;
  virtual void openMusicPanel() = 0;
  virtual void closeMusicPanel() = 0;

  // Exchange panel (`exchangePanel`).
  virtual void openCreditExchange(const std::string& userId, double balance, double credit,
                                  const std::string& ratioList, const std::string& currentRatio) = 0;
  virtual void openBalanceExchange(double credit, double exchangedBalance, double balance) = 0;
  virtual void closeExchange() = 0;
};

}  // namespace framework
