#pragma once
// The table session host. The lobby creates one and reuses it for every table: it turns the role
// chosen in the lobby into an EnterInfo, creates the table model and the table controller at the
// first start and reuses both for every later table, connects the model, and turns the closing
// notices of model and controller into the two notices the lobby hears: "UNLOAD_VIPGAME" (the
// table is closed) and "CHANGE_VIPGAME" (a request for another table).
//
// The model and the controller come from factories given at construction (the application gives
// the live table model and the VIP table controller; tests give fakes).
//
// The master-leave unload (3000 ms after "MASTER_LEAVE") belongs to the host: gameStop and a new
// gameStart cancel it, so a pending unload never closes the next table, and it ends with the
// host. Loop thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/IVIPModel.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"
#include "table/BacViewModel.h"
#include "table/EnterInfo.h"
#include "framework/utils/PanelTimer.h"

namespace table {

class BacVIPGameAppMain : public platform::display::Sprite {
 public:
  static constexpr const char* UNLOAD_VIPGAME = "UNLOAD_VIPGAME";
  // Dictionary ids of the notice that a lost or stalled game connection closed the table; the
  // second when a bet was on its way or on the table then.
  static constexpr const char* CONNECTION_LOST = "TABLE_CONNECTION_LOST";
  static constexpr const char* CONNECTION_LOST_BET = "TABLE_CONNECTION_LOST_BET";
  static constexpr const char* CHANGE_VIPGAME = "CHANGE_VIPGAME";
  static constexpr std::int64_t MASTER_LEAVE_MS = 3000;

  // Makes the table model: role record, game type, table code, replay delay, local flag.
  using ModelFactory = std::function<std::shared_ptr<game::IVIPModel>(
      const EnterInfo& info, const std::string& gameType, const std::string& gameCode, double delay, bool local)>;
  // Makes the table controller, which builds the whole table screen.
  using ControllerFactory = std::function<std::shared_ptr<BacViewModel>()>;

  // The live table model of a VIP baccarat table (game::BacVIPModel).
  static ModelFactory liveModel();
  // The VIP table controller (BacVIPViewModelAppVer2::create, which loads the table art).
  static ControllerFactory liveController();

  BacVIPGameAppMain(ModelFactory makeModel, ControllerFactory makeController)
      : makeModel_(std::move(makeModel)), makeController_(std::move(makeController)) {}
  ~BacVIPGameAppMain() override;
  BacVIPGameAppMain(const BacVIPGameAppMain&) = delete;
  BacVIPGameAppMain& operator=(const BacVIPGameAppMain&) = delete;

  // Keeps the chat link; every later start hands it to the controller.
  void onZorvi(const std::string& url) { tmpZorvuUrl_ = url; }
  // Re-attaches an existing controller to the host.
  void gameInit();
  // Keeps the three values and runs the start sequence. A table code of "" takes the platform's
  // game code.
  void gameStart(const std::string& gameType, const std::string& tableCode, const std::string& roleName);
  // Tears the session down (the controller's teardown, which ends with the model's) and cancels a
  // pending master-leave unload; harmless on a stopped session.
  void gameStop();

  const std::string& gameType() const { return gameType_; }
  const std::string& gameCode() const { return gameCode_; }
  const std::string& enterType() const { return enterType_; }
  const EnterInfo& enterInfo() const { return enterInfo_; }
  const std::shared_ptr<game::IVIPModel>& model() const { return model_; }
  const std::shared_ptr<BacViewModel>& controller() const { return controller_; }
  bool masterLeavePending() const { return masterLeave_.running(); }

 private:
  void onClose();
  // A lost or stalled game connection: the table closes and the player is told, once.
  void onConnectionLost();
  void onMasterLeave();
  void raise(const char* type);

  ModelFactory makeModel_;
  ControllerFactory makeController_;
  std::string gameType_ = "3001";
  std::string gameCode_;
  std::string enterType_;
  std::string tmpZorvuUrl_;
  EnterInfo enterInfo_;
  std::shared_ptr<game::IVIPModel> model_;
  std::shared_ptr<BacViewModel> controller_;
  framework::PanelTimer masterLeave_{MASTER_LEAVE_MS, 1};
  platform::core::Subscription modelClose_, controllerClose_, controllerLost_, controllerMasterLeave_, controllerChange_;
};

}  // namespace table
