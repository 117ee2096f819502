#pragma once
// The limit sheet: the bet limits that apply to the player at this table, read from the table's
// limit holder, and (in the app's form) the player's name with the account and limit tabs.
//
// A value that the holder does not give as a number shows "- - -" (as before the first limits
// arrive); a maximum marked unbounded (the largest finite real, or infinity) shows the
// dictionary's "NO_LIMIT" text, never a number.
//
// Two-phase: the constructor keeps the art clip; build() (through create) finds the fields,
// writes the labels and wires the buttons. Loop thread only.

#include <functional>
#include <memory>
#include <string>

#include "game/LimiterFace.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace table {

class BacLimitPanel : public platform::display::Sprite {
 public:
  // Reads one limit by key ("roundBetMax", "pairMax", ...).
  using LimitSource = std::function<double(const std::string& key)>;
  static constexpr const char* NO_VALUE = "- - -";

  explicit BacLimitPanel(std::shared_ptr<platform::display::MovieClip> limitUI) : limitUI_(std::move(limitUI)) {}
  BacLimitPanel(const BacLimitPanel&) = delete;
  BacLimitPanel& operator=(const BacLimitPanel&) = delete;

  static std::shared_ptr<BacLimitPanel> create(std::shared_ptr<platform::display::MovieClip> limitUI);
  void build();

  // Toggles the art clip (the first call shows it).
  void changeShowStatus();
  virtual void initText();
  void setData(const LimitSource& getLimit);
  // The table's limit holder (none leaves the sheet as it is).
  void setData(const std::shared_ptr<game::LimiterFace>& limiter);
  // The close button: hides the sheet; its content stays for the next time it is shown.
  void onCloseLimitPanel();

  // The text a limit shows.
  static std::string limitText(double value);

  const std::shared_ptr<platform::display::MovieClip>& limitUI() const { return limitUI_; }
  std::string textOf(const std::string& childName) const;

 protected:
  virtual void buildMore() {}

  std::shared_ptr<platform::display::MovieClip> limitUI_;

 private:
  bool built_ = false;
  platform::core::Subscription closeTap_;
};

class BacLimitPanelApp : public BacLimitPanel {
 public:
  using BacLimitPanel::BacLimitPanel;
  static std::shared_ptr<BacLimitPanelApp> create(std::shared_ptr<platform::display::MovieClip> limitUI);

  void initText() override;
  void setUserName(const std::string& name);
  const std::shared_ptr<platform::display::DisplayObjectContainer>& accountBtn() const { return accountBtn_; }
  const std::shared_ptr<platform::display::DisplayObjectContainer>& limitBtn() const { return limitBtn_; }
  const std::shared_ptr<platform::display::TextField>& userName() const { return userName_; }

 protected:
  void buildMore() override;

 private:
  std::shared_ptr<platform::display::DisplayObjectContainer> accountBtn_, limitBtn_;
  std::shared_ptr<platform::display::TextField> userName_;
  platform::core::Subscription accountTap_, limitTap_;
};

}  // namespace table
