// Game-server messages come from the network: whatever their bytes, the live game session must
// take them without a crash, with the first byte choosing the action, and the card and result
// readers must stay inside their ranges on whatever the round record then holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "game/BacCodes.h"
#include "game/BacVip.h"
#include "game/LiveGame.h"
#include "game/PlayerKonnector.h"
#include "platform/net/amf/Amf.h"
#include "tests/game/FakeLink.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr const char* kActions[] = {"onLogin", "onUserInfo", "onTableList", "onUpdate", "onVideoLink", "onBet",
                                    "onUpdateMarquee", "onBetJP", "onRestoreChips", "onVtableUpdate", "onSetChip",
                                    "pushMidata", "errMsg", "chk", "unknownAction"};

void checkCodes(std::string_view poker, std::string_view show, std::string_view result) {
  game::PokerHand hand = game::parsePoker(poker);
  check(hand.playerPoint >= 0 && hand.playerPoint <= 9 && hand.bankerPoint >= 0 && hand.bankerPoint <= 9);
  for (const auto& card : hand.slots)
    if (card) check(card->rank >= 1 && card->rank <= 13);
  auto flags = game::parsePokerShow(show);
  check(game::playerPointShown(hand, flags) <= 9);
  game::ResultInfo r = game::decodeResult(result);
  check(r.cls >= 0 && r.cls <= 24 && r.winner >= 0 && r.winner <= 3 && r.pair >= 0 && r.pair <= 3);
  check(r.none || r.cancelled || r.cls >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* action = kActions[data[0] % (sizeof(kActions) / sizeof(kActions[0]))];
  platform::net::amf::Amf3Reader reader(data + 1, size - 1);
  auto decoded = reader.read();

  gametest::FakeServer server;
  game::LiveGame session(std::make_shared<game::BacVip>(25), server.factory());
  session.setSid("s");
  session.connect("127.0.0.1");
  server.status("NetConnection.Connect.Success");
  session.addBet(1, 100);
  if (decoded.ok()) {
    platform::core::Value m = *decoded;
    if (m.isObject()) m.set("action", action);
    server.raw("dadadaamf", {m});
    server.raw("dadadaamf", {m});  // twice: a repeat of the same update is no status change
    session.commit();
  }
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  server.raw("dadada", {platform::core::Value(std::string(text))});
  checkCodes(text, text, text);
  const auto round = session.roundInfo();
  checkCodes(round->poker(), round->pokershow(), round->result());
  return 0;
}
