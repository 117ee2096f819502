#pragma once
// The plain stand-in for the exchange manual movie: an empty overlay, hidden at opacity 0, in the
// host's window layer between the exchange panel and the music panel. Nothing in the plain
// exchange panel starts the manual, so it has nothing to load or show; the exchange layer
// installs the real overlay through Panels::setHelpMovFactory.

#include <memory>

#include "platform/display/DisplayObjectContainer.h"

namespace framework {

class Panels;

class HelpMov : public platform::display::Sprite {
 public:
  // The host is not kept.
  static std::shared_ptr<HelpMov> create(Panels& host);
};

}  // namespace framework
