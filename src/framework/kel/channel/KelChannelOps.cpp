// The facade's side of the loaded-game channel.

#include "framework/kel/Kel.h"
#include "framework/kel/channel/KelLocalConnection.h"

namespace framework {

void Kel::setKelNameListener(bool listen) {
  if (!initCheck([listen] { setKelNameListener(listen); })) return;
  KelLocalConnection* channel = localConnection();
  if (!channel) return;
  if (listen) {
    channel->KelConnect();
  } else {
    channel->KelClose();
  }
}

// This client shows no jackpot for a loaded game.
void Kel::setBigjp(const platform::core::Value&, const platform::core::Value&, const platform::core::Value&) {}
void Kel::bigjpStart() {}
void Kel::bigjpClean() {}

}  // namespace framework
