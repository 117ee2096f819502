#pragma once
// The info-sheet family of the table: the strip with the table's name, round number, role and
// credit (DealerInfoApp) and the player's user sheet (UserInfoApp) share one base that writes
// texts into the named fields of the sheet's art clip.
//
// Two-phase: the constructor stores nothing; build() adds `infoUI` and runs the hooks initBg,
// initUI, LoadDict and reset, in that order. Loop thread only.

#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace table {

class IDealerUserInfo {
 public:
  virtual ~IDealerUserInfo() = default;
  virtual void updateRoundNO(const std::string& text) = 0;
  virtual void updateDealerName(const std::string& text) = 0;
  virtual void updateTableNO(const std::string& text) = 0;
  virtual void updateTotalBet(const std::string& text) = 0;
  virtual void updateCredit(const std::string& text) = 0;
  virtual void setUserName(const std::string& text) = 0;
  virtual void initGameTitle(const std::string& symbol, double x = 0, double y = 0) = 0;
};

class DealerUserInfoPanel : public platform::display::Sprite, public IDealerUserInfo {
 public:
  DealerUserInfoPanel() = default;
  DealerUserInfoPanel(const DealerUserInfoPanel&) = delete;
  DealerUserInfoPanel& operator=(const DealerUserInfoPanel&) = delete;

  void build();

  // Each writes the text, unchanged, into the child of `info` with the matching name.
  void updateRoundNO(const std::string& text) override;
  void updateDealerName(const std::string& text) override;
  void updateTableNO(const std::string& text) override;
  void updateTotalBet(const std::string& text) override;
  void updateCredit(const std::string& text) override;
  void setUserName(const std::string& text) override;
  void initGameTitle(const std::string& symbol, double x = 0, double y = 0) override;

  // Empties the six texts, writes "0" into the total bet, and has the fields size themselves.
  virtual void reset();
  // Makes the field size itself to its text from its left edge from now on.
  static void autoSizeTxt(const std::shared_ptr<platform::display::TextField>& field);

  const std::shared_ptr<platform::display::MovieClip>& info() const { return info_; }
  const std::shared_ptr<platform::display::Sprite>& infoUI() const { return infoUI_; }
  // The text of a child of `info` ("" when the art lacks it).
  std::string textOf(const std::string& childName) const;

 protected:
  virtual void initBg() {}
  virtual void initUI() {}
  virtual void LoadDict() {}
  // Sets `info` and binds the fields the art has.
  void setInfo(std::shared_ptr<platform::display::MovieClip> art);
  void writeText(const std::string& childName, const std::string& text);
  std::shared_ptr<platform::display::TextField> field(const std::string& childName) const;

  std::shared_ptr<platform::display::Sprite> infoUI_ = platform::display::Sprite::create("infoUI");
  std::shared_ptr<platform::display::MovieClip> info_;
  std::shared_ptr<platform::display::TextField> dealerName, tableNO, roundNO, userName, credit, totalBet;

 private:
  bool built_ = false;
};

// The table strip over the art "DealerInfo" (tableNO, roundNO, credit, vipTableStatus).
class DealerInfoApp : public DealerUserInfoPanel {
 public:
  static std::shared_ptr<DealerInfoApp> create();
  // The dictionary text of the role ("Host", "Master", "Seat", "Observer"); any other: empty.
  void setTableStatus(const std::string& role);
  // Clears the table name, the round number and the credit; the total bet is not touched.
  void reset() override;

 protected:
  void initUI() override;
};

// The player's user sheet over the art "UserInfo": name, credit, total bet, and the account and
// limit tabs, which raise USERINFO_PANEL and BET_LIMIT_INFO (VideoGameEvent) on the sheet.
class UserInfoApp : public DealerUserInfoPanel {
 public:
  static std::shared_ptr<UserInfoApp> create();
  void setUserName(const std::string& text) override;
  void reset() override;
  const std::shared_ptr<platform::display::DisplayObjectContainer>& accountBtn() const { return accountBtn_; }
  const std::shared_ptr<platform::display::DisplayObjectContainer>& limitBtn() const { return limitBtn_; }

 protected:
  void initUI() override;
  void LoadDict() override;

 private:
  std::shared_ptr<platform::display::DisplayObjectContainer> accountBtn_, limitBtn_;
  platform::core::Subscription accountTap_, limitTap_;
};

}  // namespace table
