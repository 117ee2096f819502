#include "table/BacVIPGameAppMain.h"

#include "framework/kel/Kel.h"
#include "game/VIPModel.h"
#include "table/BacVIPViewModelAppVer2.h"

namespace table {

BacVIPGameAppMain::~BacVIPGameAppMain() = default;

BacVIPGameAppMain::ModelFactory BacVIPGameAppMain::liveModel() {
  return [](const EnterInfo& info, const std::string& gameType, const std::string& gameCode, double delay, bool local) {
    return std::make_shared<game::BacVIPModel>(info.toRole(), gameType, gameCode, delay, local);
  };
}

BacVIPGameAppMain::ControllerFactory BacVIPGameAppMain::liveController() {
  return [] { return std::static_pointer_cast<BacViewModel>(BacVIPViewModelAppVer2::create()); };
}

void BacVIPGameAppMain::gameInit() {
  if (controller_ && controller_->parent() != this) addChild(controller_);
}

void BacVIPGameAppMain::gameStart(const std::string& gameType, const std::string& tableCode,
                                  const std::string& roleName) {
  // An unload still pending from the last table must not close this one.
  masterLeave_.stop();
  gameType_ = gameType;
  gameCode_ = tableCode;
  enterType_ = roleName;
  enterInfo_ = EnterInfo::fromRoleName(roleName);
  if (gameCode_.empty()) gameCode_ = framework::Kel::getGameCode();

  if (!model_ && makeModel_) model_ = makeModel_(enterInfo_, gameType_, gameCode_, 0, false);
  if (!model_) return;
  model_->setConnectStatus(enterInfo_.toRole(), gameType_, gameCode_, 0, false);
  if (!modelClose_)
    modelClose_ =
        model_->subscribe(game::IVIPModel::QD_CLOSE_GAME, [this](platform::core::Event&) { onConnectionLost(); });
  model_->connect();

  if (!controller_ && makeController_) controller_ = makeController_();
  if (!controller_) return;
  controller_->setGameMode(model_);
  controller_->onZorvi(tmpZorvuUrl_);
  if (!controllerClose_) {
    controllerMasterLeave_ = controller_->subscribe(BacViewModel::MASTER_LEAVE,
                                                    [this](platform::core::Event&) { onMasterLeave(); });
    controllerClose_ = controller_->subscribe(BacViewModel::QD_CLOSE_GAME, [this](platform::core::Event&) { onClose(); });
    controllerLost_ =
        controller_->subscribe(BacViewModel::CONNECTION_LOST, [this](platform::core::Event&) { onConnectionLost(); });
    controllerChange_ =
        controller_->subscribe(BacViewModel::CHANGE_GAME, [this](platform::core::Event&) { raise(CHANGE_VIPGAME); });
  }
  if (controller_->parent() != this) addChild(controller_);
}

void BacVIPGameAppMain::gameStop() {
  masterLeave_.stop();
  if (controller_) controller_->removeHandle();
}

void BacVIPGameAppMain::onClose() {
  // Stopping comes before the notice: a listener that starts the next table from inside it would
  // otherwise have that new session torn down.
  gameStop();
  raise(UNLOAD_VIPGAME);
}

void BacVIPGameAppMain::onConnectionLost() {
  // Read before the teardown: whether money was on its way or on the table when the line went.
  const bool betAtStake = model_ && model_->betAtStake();
  onClose();
  const char* id = betAtStake ? CONNECTION_LOST_BET : CONNECTION_LOST;
  std::string text = framework::Kel::getDictID(id);
  if (text.empty() || text == id)
    text = betAtStake ? "The connection to the table was lost. Your balance shows what became of your bet."
                      : "The connection to the table was lost.";
  framework::Kel::createAlert(text, "", framework::Close::Shown, framework::Modal::Yes, BacViewModel::NOTICE_ALERT_MS);
}

void BacVIPGameAppMain::onMasterLeave() {
  // A second notice within the period pushes the unload back.
  masterLeave_.setHandler([this] { onClose(); });
  masterLeave_.reset();
}

void BacVIPGameAppMain::raise(const char* type) {
  platform::core::Event e(type);
  dispatchEvent(e);
}

}  // namespace table
