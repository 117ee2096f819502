#pragma once
// One game of the operator's catalogue, as the language document lists it: its link, its name
// and its place in the halls (hall, type and position, each -1 where it has none).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace framework {

class GameDetail {
 public:
  static constexpr const char* hall_casino = "hall_casino";
  static constexpr const char* hall_live = "hall_live";
  static constexpr const char* hall_sport = "hall_sport";
  static constexpr const char* hall_bingo = "hall_bingo";
  static constexpr const char* hall_classicSlots = "hall_classicSlots";
  static constexpr const char* casinoType_slotsGame = "casinoType_slotsGame";
  static constexpr const char* casinoType_videoPoker = "casinoType_videoPoker";
  static constexpr const char* casinoType_bigGameMachine = "casinoType_bigGameMachine";
  static constexpr const char* casinoType_tableGame = "casinoType_tableGame";

  std::string gameType;
  std::string gameLink;
  std::string name;
  std::string info;   // never filled
  std::string plimg;  // never filled
  std::int32_t sn_hall = -1;
  std::int32_t sn_type = -1;
  std::int32_t sn_game = -1;
  std::string name_hall;
  std::string name_type;
};

// Game type -> record. Records are shared: every query hands out the same objects.
using GameCatalogue = std::map<std::string, std::shared_ptr<GameDetail>>;
// A hall's games by position; a position without a game is nullptr.
using GameList = std::vector<std::shared_ptr<GameDetail>>;

}  // namespace framework
