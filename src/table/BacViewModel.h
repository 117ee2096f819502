#pragma once
// The table view-model's base: the part of the table controller that listens to the table model,
// routes each model event to a hook, shows the alerts that any table shows (idle warnings,
// master-command reports, server error texts), applies the bet-add rule and maps the panels'
// command events to model operations. The controller derives from it, builds the table screen
// inside it and fills the hooks; every hook reads what it needs from the model's getters.
//
// Rights: the master's commands (change dealer, change road box, deal, fly deal) reach the model
// only for a Master or a Host; for any other role they are dropped here, whatever a panel raised.
// A chip set that the server refused ("failed") shows the failure and never reaches onSetChip, so
// the tray and the chip list stay as they were.
//
// Lifetime: the model listeners are subscriptions owned here, made again at every setGameMode
// and dropped by removeHandle, which may run any number of times in a row. Loop thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/IVIPModel.h"
#include "game/LiveGameEvent.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"
#include "framework/events/VideoGameEvent.h"

namespace table {

class BacViewModel : public platform::display::Sprite {
 public:
  // Plain notices to the table host.
  static constexpr const char* QD_CLOSE_GAME = "qdcloseGame";
  static constexpr const char* MASTER_LEAVE = "MASTER_LEAVE";
  static constexpr const char* CHANGE_GAME = "changeGame";
  // The table's game connection stalled: the host closes the table and says so in the lobby.
  static constexpr const char* CONNECTION_LOST = "connectionLost";
  static constexpr std::int32_t NOTICE_ALERT_MS = 10000;
  static constexpr std::int32_t BET_ALERT_MS = 3000;
  static constexpr std::int32_t CHIP_ALERT_MS = 5000;

  BacViewModel() = default;
  ~BacViewModel() override;
  BacViewModel(const BacViewModel&) = delete;
  BacViewModel& operator=(const BacViewModel&) = delete;

  virtual void loadDict() {}
  // Keeps the model (and the size, which nothing reads) and registers the model listeners.
  void setGameMode(std::shared_ptr<game::IVIPModel> model, const std::string& size = "big");
  virtual void onZorvi(const std::string& url) { tmpZorvuUrl_ = url; }
  // Drops the model listeners, clears the tool-panel flag and tears the model down.
  virtual void removeHandle();

  const std::shared_ptr<game::IVIPModel>& vModel() const { return vModel_; }
  std::int32_t betType() const { return betType_; }
  double chipValue() const { return chipValue_; }
  const std::string& chipList() const { return chipList_; }
  const std::string& tmpZorvuUrl() const { return tmpZorvuUrl_; }
  bool tmpToolPanelSwitch() const { return tmpToolPanelSwitch_; }
  // Whether the model's role holds the master's commands.
  bool holdsMasterCommands() const;

 protected:
  // The base's fourteen model events, each to handleModel; a controller adds its own here.
  virtual void configureModelListener();
  // Listens for one model event type, to handleModel.
  void listenModel(const std::string& type);
  // The model-event router.
  virtual void handleModel(platform::core::Event& e);

  void onNetStatus();
  virtual void onBetLimit() {}
  virtual void onStatusChanged() {}
  virtual void onRoundInfo() {}
  virtual void onUserInfo() {}
  virtual void onBetInfo() {}
  virtual void onBetInfoCommitted() {}
  virtual void onVideoIP() {}
  virtual void onFinalBet() {}
  virtual void onSetChip() {}
  virtual void onMarquee() {}
  virtual void createCostume() {}
  virtual void configureCostumeListener() {}

  void onIdle3();
  void onIdle5();
  void onIdlePause();
  void onChgDealerMax(const game::LiveGameEvent& e);
  void onChgRoadMax(const game::LiveGameEvent& e);
  void onFlyDealMax();
  void onErrMsg();
  // The bet-add rule: with no chip chosen the "PLEASE_SELECT_CHIP" alert, else addBet.
  void onAddBet();

  void handleLiveEvent(framework::VideoGameEvent& e);
  void handleCommand(framework::VideoGameEvent& e);
  void handleBottom(framework::VideoGameEvent& e);
  // The squeezer's drag record goes to the table model, which relays it to the server.
  virtual void sendMipokerInfo(const platform::core::Value& record);

  // The tool-panel flag: one of the toolbar's panels is open. Cleared by removeHandle; the VIP
  // controller also clears it whenever no sheet or overlay is left shown.
  void setToolPanelSwitch(bool open) { tmpToolPanelSwitch_ = open; }
  void clearToolPanelSwitch() { tmpToolPanelSwitch_ = false; }

  // A plain notice to the host.
  void notifyHost(const char* type);
  static void alert(const std::string& id, bool modal, std::int32_t autoCloseMs);

  std::shared_ptr<game::IVIPModel> vModel_;
  std::string size_ = "big";
  std::int32_t betType_ = 0;
  double chipValue_ = 0;
  std::string chipList_;
  std::optional<std::string> oldChipList_;
  std::string tmpZorvuUrl_;
  bool tmpToolPanelSwitch_ = false;

 private:
  std::vector<platform::core::Subscription> modelSubs_;
};

}  // namespace table
