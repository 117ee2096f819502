#pragma once
// One table's dealer: shoe after shoe, hand after hand, through the round statuses "initing"
// (a new shoe, the road cleared), "betting" (the countdown in whole seconds), "dealing" (one
// card at a time) and "waiting" (the result on the road). Every step is a round update: the
// table's whole round record, so that a reader who merges it key by key is always complete.
// Driven by the runtime's timers, so a test on the manual clock steps through it exactly.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Value.h"
#include "tools/house/dealer/Baccarat.h"

namespace house::dealer {

struct TableOptions {
  int table = 1;                 // the table number ("BacPlayerVip/g" + table)
  std::uint64_t seed = 1;        // shoe n of the table is shuffled from (seed, table, n)
  int bettingSeconds = 20;
  std::int64_t initingMs = 3000;
  std::int64_t dealCardMs = 1000;  // from the start of dealing to each card
  std::int64_t waitingMs = 5000;
  std::string name;              // gameCodeName; "" gives "V" + table number
  std::string dealerName = "Dealer";
  // With a squeezer, the squeezed cards stay face down this long (whole seconds of "pokerDown")
  // before the dealer opens them; 0 never squeezes.
  int squeezeSeconds = 0;
};

// Who squeezes a hand, asked when bets close, before the first card: the seat's user id and the
// side ("player" or "banker"); an empty id means nobody. That side's first two cards are dealt
// face down; the squeeze starts once the first four cards are out.
struct Squeezer {
  std::string userId;
  std::string side = "banker";
};

class Table {
 public:
  Table(platform::core::Runtime& runtime, TableOptions options);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  void start();  // the first shoe's "initing"
  void stop();   // no more updates

  // Told after every change of the round record, with the record itself.
  std::function<void(const platform::core::Value& round)> onUpdate;
  // Told when a hand is complete, before its "waiting" update.
  std::function<void(const Hand& hand)> onResult;
  // Asked for the squeezer of each hand (see TableOptions::squeezeSeconds).
  std::function<Squeezer()> chooseSqueezer;

  // The master's commands: deal now (ends the betting countdown), a new dealer, a new road (the
  // next hand opens a new shoe).
  void dealNow();
  void changeDealer(std::string name);
  void cleanRoad();
  // The squeezing seat opened cards: "Y" flags open those slots for every seat.
  void openCards(const std::vector<std::string>& flags);

  const platform::core::Value& round() const { return round_; }
  const std::string& status() const { return status_; }
  const std::string& roadmap() const { return roadmap_; }
  int shoeNo() const { return shoeNo_; }
  int handNo() const { return handNo_; }
  const TableOptions& options() const { return options_; }
  // The hands of the current shoe, oldest first.
  const std::vector<Hand>& hands() const { return hands_; }

  // The seed of shoe n of a table: a mix, so neighbouring seeds give unrelated shoes.
  static std::uint64_t shoeSeed(std::uint64_t seed, int table, int shoeNo);

 private:
  void beginShoe();
  void beginBetting();
  void tick();
  void beginDealing();
  void dealNext();
  void squeezeTick();
  void finishHand();
  void after(std::int64_t ms, void (Table::*step)());
  void publish();

  platform::core::Runtime& runtime_;
  TableOptions options_;
  platform::core::TimerId timer_ = 0;
  bool running_ = false;

  Shoe shoe_{0};
  Hand hand_;
  int shown_ = 0;
  std::vector<Hand> hands_;
  int shoeNo_ = 0;
  int handNo_ = 0;
  int countdown_ = 0;
  std::uint64_t serial_ = 0;
  std::string status_;
  std::string roadmap_;
  std::string result_ = "0";
  bool newShoeNext_ = false;
  Squeezer squeezer_;
  int pokerDown_ = 0;
  bool squeezing_ = false;
  bool covered_ = false;  // the squeezed side's first two cards are dealt face down
  std::array<bool, Hand::SLOTS> opened_{};
  platform::core::Value round_ = platform::core::Value::object();
};

}  // namespace house::dealer
