#pragma once
// The table chooser. SelectMenu keeps the list of VIP tables (TableInfo, sorted by table number,
// built once from the first feed), the focus and the card that shows the focused table (dealer
// name, table number, small road, the cover of mastered and locked tables, the barrier pair and
// the four role buttons), and raises ENTER_GAME when a role button passes the entry checks.
// Its two hooks are empty; MasterMenu, the chooser the lobby builds, draws the card and fills them
// with the push rules and the dealer portraits.
//
// The entry gates here are the client's view of what the server allows; the server decides.
// Two-phase: create() runs build(), which runs the art hook. Loop thread only.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/TableRecord.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "roads/view/SimpleRoadMap.h"

namespace lobby {

struct TableInfo {
  static constexpr int MASTER = 0, HOST = 1, OBSERVER = 2, SEAT = 3;

  std::string name;  // the table key
  int tableNum = 0;
  std::optional<std::string> dealerName;
  std::shared_ptr<platform::display::MovieClip> dealerPic;  // a "picFrame"
  bool isLock = false;
  bool isMaster = false;
  std::array<bool, 4> btnStatusAry{true, true, true, true};
  std::optional<std::string> roadMap;
  // The portrait picture now shown in dealerPic (none until one has loaded).
  std::shared_ptr<platform::display::DisplayObject> portrait;
};

using TableList = std::vector<std::shared_ptr<TableInfo>>;

class SelectMenu : public platform::display::Sprite {
 public:
  enum class CardState { None, Normal, Mastered, Locked };
  static constexpr const char* ROLE_BUTTONS[4] = {"masterEnter", "hostEnter", "observerEnter", "seatEnter"};

  SelectMenu() = default;
  ~SelectMenu() override = default;
  SelectMenu(const SelectMenu&) = delete;
  SelectMenu& operator=(const SelectMenu&) = delete;

  // Runs the art hook once.
  void build();

  // Builds the table list from the feed: sorted by table number (stable), the records of the
  // given VIP level, one initUI call each.
  void setMenuObj(std::shared_ptr<const TableArray> feed, int vipLevel);
  // Applies a push to the table list (the hook; empty here).
  virtual void setEnterObj(const TableArray& feed, int vipLevel, TableList& list);
  TableList& getGameListArr() { return list_; }

  void changeFocusTable(int index);
  void noFocusTable();
  void setVipPrivilege(const std::string& flag) { vipPrivilege_ = flag == "Y"; }
  void setIsRMB(const std::string& flag) { entryOpen_ = flag == "Y"; }

  // A press of a role button (0 master .. 3 seat), as its click does.
  void enter(int roleIndex);

  int focus() const { return focus_; }
  CardState cardState() const { return cardState_; }
  bool entryOpen() const { return entryOpen_; }
  bool vipPrivilege() const { return vipPrivilege_; }
  std::optional<double> barrier() const { return barrier_; }
  std::optional<double> barrierPri() const { return barrierPri_; }
  const std::shared_ptr<platform::display::MovieClip>& card() const { return card_; }
  const std::shared_ptr<platform::display::MovieClip>& cover() const { return cover_; }
  const std::shared_ptr<roads::SimpleRoadMap>& smallRoad() const { return road_; }
  // How often the card has changed state (each state is applied only on a change).
  int cardChanges() const { return cardChanges_; }

 protected:
  // The art hook: builds the card, the small road and the cover into the fields below.
  virtual void initArt() {}
  // One listed record (the hook; empty here).
  virtual void initUI(const std::string& tableName, const std::string& key, int vipLevel);

  // Stores an entry state and updates the focused card's button when its look changes.
  void setEntryState(int table, int roleIndex, bool on);
  void applyCardState(CardState s);
  // The card's number label text for a table.
  static std::string tableLabel(int tableNum);
  void showBarriers();

  TableList list_;
  std::shared_ptr<const TableArray> feed_;
  int focus_ = 0;
  CardState cardState_ = CardState::None;
  std::optional<double> barrier_, barrierPri_;
  bool entryOpen_ = true;
  bool vipPrivilege_ = false;
  double lastVip_ = 0;
  std::array<bool, 4> look_{true, true, true, true};
  int cardChanges_ = 0;

  std::shared_ptr<platform::display::MovieClip> card_;
  std::vector<platform::core::Subscription> buttonSubs_;  // the card's role buttons
  std::shared_ptr<platform::display::MovieClip> cover_;
  std::shared_ptr<roads::SimpleRoadMap> road_;

 private:
  bool built_ = false;
};

class MasterMenu : public SelectMenu {
 public:
  static std::shared_ptr<MasterMenu> create();

  void setEnterObj(const TableArray& feed, int vipLevel, TableList& list) override;

  // The portrait text last drawn for each array position.
  const std::map<std::size_t, std::string>& drawnPortraits() const { return drawn_; }

 protected:
  void initArt() override;
  void initUI(const std::string& tableName, const std::string& key, int vipLevel) override;

 private:
  void drawPortrait(TableInfo& table, const std::string& base64);

  std::map<std::size_t, std::string> drawn_;
};

}  // namespace lobby
