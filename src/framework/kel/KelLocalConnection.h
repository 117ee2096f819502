#pragma once
// The facade's local channel object: the instance channel name under which a separately loaded
// game could reach this client, and the game code it hands such a game. This stand-in keeps the
// name and the game code only; no channel to other programs is opened.

#include <string>

namespace framework {

class KelLocalConnection {
 public:
  // Composes the instance channel name: "Kel", the wall-clock milliseconds and a random 0..99999.
  KelLocalConnection();

  const std::string& kelName() const { return kelName_; }
  const std::string& gameCode() const { return gameCode_; }
  void setGameCode(const std::string& code) { gameCode_ = code; }

 private:
  std::string kelName_;
  std::string gameCode_ = "1";
};

}  // namespace framework
