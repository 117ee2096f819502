#pragma once
// The message line: short status texts one after another, each on show for 4000 ms, and the win
// or lose notice of a round with its amount; and the result panel, which lights the bet areas
// that won the round ("ltb1".."ltb13" of the result art).
//
// Messages that arrive while one is on show wait in a list, oldest first; a text equal to the
// last waiting one is not queued twice. The list holds at most MAX_WAITING texts (the oldest
// waiting text gives way), and reset() empties it, so a table left with messages pending does
// not show them at the next one.
//
// Two-phase: the constructor stores nothing; create() builds the art. Loop thread only; the
// message timer belongs to the panel.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "framework/utils/PanelTimer.h"

namespace table {

class MessageTxtPanel : public platform::display::Sprite {
 public:
  static constexpr std::int64_t MESSAGE_MS = 4000;
  static constexpr std::size_t MAX_WAITING = 32;

  MessageTxtPanel() = default;
  MessageTxtPanel(const MessageTxtPanel&) = delete;
  MessageTxtPanel& operator=(const MessageTxtPanel&) = delete;
  void build();

  void onMessage(const std::string& text);
  // Shows the text at once in place of the one on show, dropping every message that waits: a new
  // round status's message belongs to that status, not behind the last status's ones.
  void showNow(const std::string& text);
  void resetShowTxt();
  void showStatusTxt(bool show);
  void showWinWord(bool show);
  void showLoseWord(bool show);
  void setWinCredit(const std::string& text);
  void setLoseCredit(const std::string& text);
  // Drops the message on show and every waiting one, and hides the panel.
  void reset();

  bool runmsg() const { return runMsg_; }
  const std::deque<std::string>& tmpAryMsg() const { return tmpAryMsg_; }
  const std::shared_ptr<platform::display::TextField>& message_txt() const { return messageTxt_; }
  const std::shared_ptr<platform::display::MovieClip>& marqueeTxt() const { return marqueeTxt_; }
  const std::shared_ptr<platform::display::MovieClip>& win_word() const { return winWord_; }
  const std::shared_ptr<platform::display::MovieClip>& lose_word() const { return loseWord_; }

 protected:
  virtual void initArt() {}

  std::shared_ptr<platform::display::MovieClip> marqueeTxt_, winWord_, loseWord_;
  std::shared_ptr<platform::display::TextField> messageTxt_;

 private:
  void show(const std::string& text);
  void onTimer();
  void updateArt();

  bool built_ = false;
  bool runMsg_ = false;
  std::deque<std::string> tmpAryMsg_;
  framework::PanelTimer msgTimer_{MESSAGE_MS, 1};
};

// The table's message line over the art "messgeTxtMc", "win_lan" and "lose_lan".
class MessageTxtApp : public MessageTxtPanel {
 public:
  static std::shared_ptr<MessageTxtApp> create();

 protected:
  void initArt() override;
};

// The winning-area lights over the result art; each light is a clip whose animation plays from
// frame 1 when it lights.
class BacResultPanel : public platform::display::Sprite {
 public:
  static constexpr int AREAS = 13;

  explicit BacResultPanel(std::shared_ptr<platform::display::MovieClip> resultUI);
  static std::shared_ptr<BacResultPanel> create(std::shared_ptr<platform::display::MovieClip> resultUI);

  // Lights the areas that win for the code (other lights keep their state). A negative code
  // names no area and lights nothing.
  void showResult(std::int32_t code);
  // Resets every light when more than one is shown.
  void checkLight();
  void reset();

  // The light of an area 1..13 (null when the art lacks it).
  std::shared_ptr<platform::display::MovieClip> light(int area) const;
  const std::shared_ptr<platform::display::MovieClip>& resultUI() const { return resultUI_; }

 private:
  std::shared_ptr<platform::display::MovieClip> resultUI_;
  std::array<std::shared_ptr<platform::display::MovieClip>, AREAS> resultListArr_{};
};

}  // namespace table
