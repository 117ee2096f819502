#pragma once
// What the credit view's widgets share: the panel they talk to through InnerEvents (held weakly:
// the panel owns them through its views), the look of a switched-off control, and art loading.

#include <memory>

#include "exchange/InnerEvent.h"
#include "platform/display/DisplayObject.h"

namespace exchange {

using PanelRef = std::weak_ptr<platform::display::DisplayObject>;

// Sends a copy of the event on the panel, when the panel is still there.
void sendOnPanel(const PanelRef& panel, const InnerEvent& e);

// Tints the object 50 % toward black over 0.25 s, or clears the tint.
void tintDark(const std::shared_ptr<platform::display::DisplayObject>& obj, bool dark);

// Makes sure the shared art library holds the exchange symbols (the folder "art/exchange" of the
// assets folder).
void loadExchangeArt();

}  // namespace exchange
