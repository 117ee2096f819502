#pragma once
// What the panel host needs of the background-music panel and of the exchange panel. Those
// panels belong to a layer above the framework; the host builds them through factories that the
// higher layer installs (Panels::setMusicPanelFactory, setExchangePanelFactory). The facade's
// operations reach them one to one.
//
// Everything runs on the loop's thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/KelXml.h"
#include "platform/display/DisplayObject.h"

namespace framework {

class MusicPanelFace {
 public:
  virtual ~MusicPanelFace() = default;
  // The window, placed in the host's window layer.
  virtual std::shared_ptr<platform::display::DisplayObject> panelObject() = 0;

  virtual void setRepertoire(const XmlDoc& config) = 0;
  virtual void muteMusic(bool mute) = 0;
  virtual void volumeSet(std::int32_t volume) = 0;
  virtual std::int32_t getVolume() const = 0;
  virtual bool getMusicMute() const = 0;
  virtual void playMusicIndex(std::int32_t index, bool forced = true) = 0;
  virtual void playMusic(const std::string& label, bool forced = true) = 0;
  virtual void playMusicList(const std::vector<std::string>& labels, bool forced = true) = 0;
  virtual std::int32_t getMusicPlayIndex() const = 0;
  virtual std::string getMusicPlayLabel() const = 0;
  virtual void openMusicPanel() = 0;
  virtual void closeMusicPanel() = 0;
};

class ExchangePanelFace {
 public:
  virtual ~ExchangePanelFace() = default;
  virtual std::shared_ptr<platform::display::DisplayObject> panelObject() = 0;

  virtual void openCreditExchange(const std::string& userId, double balance, double credit,
                                  const std::string& ratioList, const std::string& currentRatio) = 0;
  virtual void openBalanceExchange(double credit, double exchangedBalance, double balance) = 0;
  virtual void closeExchange() = 0;
};

}  // namespace framework
