#pragma once
// The facade's channel to a game that runs as a separate program of the same user: the game
// asks for the session details, member pages, music changes and its own unloading, and hears
// the outcome of the credit and balance exchanges.
//
// Two local channels (platform/ipc/LocalChannel.h, same user only):
// - the instance channel, open from construction on under "Kel", the wall-clock milliseconds
//   and a random 0..99999; it takes the requests below, named as the operations;
// - the well-known channel "Kel", open from KelConnect until KelClose or the next handshake.
//   Replies and exchange notices go to the game's reply channel only while it is open; this
//   client never opens it, so no game completes the handshake.
// The wire is the channel's own: a method name and its argument list (ChannelMessage.h).
//
// A request with fewer arguments than its operation takes is refused as a bad call (an
// "asyncError" on the channel, written to the debug trace like every error report); missing
// or null text arguments of the page requests read as "".
//
// Owned by the facade, created in `init`; the loop's thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "platform/ipc/LocalChannel.h"

namespace framework {

class KelLocalConnection {
 public:
  static constexpr const char* WELL_KNOWN_NAME = "Kel";

  KelLocalConnection();
  ~KelLocalConnection();
  KelLocalConnection(const KelLocalConnection&) = delete;
  KelLocalConnection& operator=(const KelLocalConnection&) = delete;

  // ---- requests of the other side -------------------------------------------------------------

  // The handshake: the reply record (sid, lang, FMSIP, domain, GameCode, KelName, parameters)
  // goes as "msg" to the channel named by the request's `time` while the well-known channel is
  // open, which is then closed.
  void msg(const platform::core::Value& request);
  void goBigjp();
  void getBetRecord_ProbabilityGame(const std::string& gameType);
  void getBetRecord_VidioGame(const std::string& gameType);
  void getBulletin(const std::string& gameType, const std::string& gameCode);
  void getHelp(const std::string& gameType);
  void unloadGame(const std::string& alias);
  // true turns the music on.
  void bgm(bool on);
  void bgm_controlPanel(bool flag);

  // ---- the facade -----------------------------------------------------------------------------

  void KelConnect();
  void KelClose();

  const std::string& kelName() const { return kelName_; }
  const std::string& gameCode() const { return gameCode_; }
  void setGameCode(const std::string& code) { gameCode_ = code; }
  // The `time` of the last handshake, as text; "" before the first.
  const std::string& replyChannelName() const { return replyName_; }
  bool instanceOpen() const { return instance_ && instance_->connected(); }
  bool wellKnownOpen() const { return wellKnown_ != nullptr; }

  // A request as it comes off the wire; false when there is no such request or its arguments
  // do not fit.
  bool receive(const std::string& method, const std::vector<platform::core::Value>& args);

 private:
  void listen(platform::ipc::LocalChannel& channel, std::vector<platform::core::Subscription>& into);
  void sendToGame(const std::string& method, platform::core::Value record);

  std::string kelName_;
  std::string gameCode_ = "1";
  std::string replyName_;
  std::unique_ptr<platform::ipc::LocalChannel> instance_;
  std::unique_ptr<platform::ipc::LocalChannel> wellKnown_;
  std::vector<platform::core::Subscription> instanceHooks_;
  std::vector<platform::core::Subscription> wellKnownHooks_;
  std::vector<platform::core::Subscription> busHooks_;
};

}  // namespace framework
