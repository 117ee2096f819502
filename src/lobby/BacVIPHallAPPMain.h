#pragma once
// The lobby main view: the background with the player's name and balance, the dealer carousel,
// the table chooser, the four split filters, the arrows and the exit; once the player enters a
// table, the table session host takes its place on the screen.
//
// Until the VIP hall's first table push, a half-transparent cover takes every touch except the
// exit button's, which stays above it so that a lobby whose feed never comes can still be left.
// A restart after a new login (alreadyHave) stops a running table session and closes the earlier
// VIP hall connection after unhooking it. Two-phase: create() builds the object, which builds its
// screen and connects once it is on the stage. Loop thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobby/PicLoop.h"
#include "lobby/SelectMenu.h"
#include "lobby/VIPHallMenu.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "shell/Hall.h"
#include "table/BacVIPGameAppMain.h"
#include "framework/utils/PanelTimer.h"

namespace lobby {

class BacVIPHallAPPMain : public platform::display::Sprite {
 public:
  static constexpr const char* SPLIT_BUTTONS[4] = {"splitMaster", "splitHoster", "splitObserver", "splitSeat"};
  static constexpr std::int64_t SPLIT_MS = 3000;
  static constexpr int LOBBY_VIP_LEVEL = 3;
  static constexpr double CAROUSEL_X = 150;
  static constexpr double CHOOSER_X = 148, CHOOSER_Y = 334;

  using HostFactory = std::function<std::shared_ptr<table::BacVIPGameAppMain>()>;
  using MenuFactory = std::function<std::shared_ptr<VIPHallMenu>()>;

  // The live host (live table model, the table controller of TableController.h) and the live VIP
  // hall menu unless tests give their own.
  static std::shared_ptr<BacVIPHallAPPMain> create(HostFactory makeHost = nullptr, MenuFactory makeMenu = nullptr);
  BacVIPHallAPPMain(HostFactory makeHost, MenuFactory makeMenu);
  ~BacVIPHallAPPMain() override;
  BacVIPHallAPPMain(const BacVIPHallAPPMain&) = delete;
  BacVIPHallAPPMain& operator=(const BacVIPHallAPPMain&) = delete;

  void alreadyHave();
  void onZorvi(const std::string& link) { zorvi_ = link; }

  // Clicks, as the buttons and swipes deliver them.
  void clickSplit(int index);
  void onExit();
  void onSwipe(double offsetX);

  const std::shared_ptr<platform::display::MovieClip>& background() const { return bg_; }
  const std::shared_ptr<MasterMenu>& chooser() const { return chooser_; }
  const std::shared_ptr<PicLoop>& carousel() const { return carousel_; }
  const std::shared_ptr<VIPHallMenu>& menu() const { return menu_; }
  const std::shared_ptr<table::BacVIPGameAppMain>& host() const { return host_; }
  const std::shared_ptr<platform::display::Shape>& cover() const { return cover_; }
  bool firstFeedPending() const { return firstFeedPending_; }
  const std::string& activeSplit() const { return split_; }
  const std::vector<std::size_t>& kept() const { return kept_; }
  bool splitTimerRunning() const { return splitTimer_.running(); }
  const std::string& zorvi() const { return zorvi_; }
  std::string userText() const;
  std::string creditText() const;
  bool showingTable() const { return host_ && contains(host_); }

 private:
  void init();
  void connect();
  void onBalance(platform::core::Event& e);
  void onFeed(platform::core::Event& e);
  void onOpenSelect(platform::core::Event& e);
  void onEnter(platform::core::Event& e);
  void onUnload();
  void onChange();
  void filter();
  void showLobby();
  void splitLook(int index, const char* frame);

  HostFactory makeHost_;
  MenuFactory makeMenu_;
  bool built_ = false;
  std::shared_ptr<platform::display::MovieClip> bg_;
  std::shared_ptr<MasterMenu> chooser_;
  std::shared_ptr<PicLoop> carousel_;
  std::shared_ptr<platform::display::Shape> cover_;
  std::shared_ptr<shell::Hall> hall_;
  std::shared_ptr<VIPHallMenu> menu_;
  std::shared_ptr<table::BacVIPGameAppMain> host_;
  bool firstFeedPending_ = true;
  std::string split_;
  framework::PanelTimer splitTimer_{SPLIT_MS, 0};
  std::vector<std::size_t> kept_{100};
  std::string zorvi_;
  platform::core::Subscription onStage_, balance_, feed_, openSelect_, enter_, unload_, change_;
  std::vector<platform::core::Subscription> controls_;
};

}  // namespace lobby
