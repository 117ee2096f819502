/*
 * Appends an entry to one shared list each time an overridden hook runs, so a test can check the
 * order of the calls as well as their presence. Most overrides just log, in place of the base's
 * own version; onZorvi and removeHandle run the base too.
 */
#pragma once
// A table controller for the host and view-model tests: the base's behaviour with every hook
// written down, and the routers and base operations reachable from the test.

#include <string>
#include <vector>

#include "table/BacViewModel.h"

namespace tabletest {

class RecordingController : public table::BacViewModel {
 public:
  // Nothing here empties the list, so entries pile up for the object's whole life.
  std::vector<std::string> hooks;

  using BacViewModel::handleBottom;
  using BacViewModel::handleCommand;
  using BacViewModel::handleLiveEvent;
  using BacViewModel::onAddBet;
  using BacViewModel::onChgDealerMax;
  using BacViewModel::onChgRoadMax;
  using BacViewModel::onErrMsg;
  using BacViewModel::onFlyDealMax;
  using BacViewModel::setToolPanelSwitch;

  // The base runs first, so hooks it fires are listed before this entry. A url of "a" gives
  // "onZorvi|a".
  void onZorvi(const std::string& url) override {
    BacViewModel::onZorvi(url);
    hooks.push_back("onZorvi|" + url);
  }
  // Logged before the base runs, so hooks fired during the removal come after it.
  void removeHandle() override {
    hooks.push_back("removeHandle");
    BacViewModel::removeHandle();
  }
  // Writes the inherited field directly, so no hook is logged.
  void betType(std::int32_t t) { betType_ = t; }

 protected:
  void onBetLimit() override { hooks.push_back("onBetLimit"); }
  void onStatusChanged() override { hooks.push_back("onStatusChanged"); }
  void onRoundInfo() override { hooks.push_back("onRoundInfo"); }
  void onUserInfo() override { hooks.push_back("onUserInfo"); }
  void onBetInfo() override { hooks.push_back("onBetInfo"); }
  void onBetInfoCommitted() override { hooks.push_back("onBetInfoCommitted"); }
  void onVideoIP() override { hooks.push_back("onVideoIP"); }
  void onFinalBet() override { hooks.push_back("onFinalBet"); }
  void onSetChip() override { hooks.push_back("onSetChip"); }
  void onMarquee() override { hooks.push_back("onMarquee"); }
  void createCostume() override { hooks.push_back("createCostume"); }
  void configureCostumeListener() override { hooks.push_back("configureCostumeListener"); }
};

}  // namespace tabletest
