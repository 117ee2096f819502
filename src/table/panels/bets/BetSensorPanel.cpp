/*
 * Turns pointer events on named art zones into bet events. build wires the zones once, and raise
 * reads the bet type from the zone's name at the moment of the event, then dispatches from the
 * panel.
 */
#include "table/panels/bets/BetSensorPanel.h"

#include <limits>

#include "platform/display/Events.h"
#include "table/panels/bets/BetSensorPanelEvent.h"

namespace table {

using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;

std::shared_ptr<BetSensorPanel> BetSensorPanel::create(std::shared_ptr<platform::display::MovieClip> art) {
  auto p = std::make_shared<BetSensorPanel>(std::move(art));
  p->build();
  return p;
}

BetSensorPanel::BetSensorPanel(std::shared_ptr<platform::display::MovieClip> art) : betSensor_(std::move(art)) {}

BetSensorPanel::~BetSensorPanel() = default;

void BetSensorPanel::build() {
  // A non-empty listener list marks the panel as built; wiring twice would raise each tap twice.
  // removeHandle empties the list, so build can wire again after it.
  if (!betSensor_ || !listeners_.empty()) return;
  addChild(betSensor_);
  betSensor_->setAlpha(0);
  for (const auto& child : betSensor_->children()) {
    auto* zone = dynamic_cast<platform::display::Sprite*>(child.get());
    if (!zone) continue;
    zone->setButtonMode(true);
    zone->setUseHandCursor(true);
    const platform::display::DisplayObject* z = zone;
    listeners_.push_back(zone->subscribe(MouseEvent::CLICK, [this, z](platform::core::Event&) {
      raise(BetSensorPanelEvent::CLK, *z);
    }));
    listeners_.push_back(zone->subscribe(MouseEvent::ROLL_OVER, [this, z](platform::core::Event&) {
      raise(BetSensorPanelEvent::OVER, *z);
    }));
    listeners_.push_back(zone->subscribe(MouseEvent::ROLL_OUT, [this, z](platform::core::Event&) {
      raise(BetSensorPanelEvent::OUT, *z);
    }));
  }
}

void BetSensorPanel::setBetStatus(bool visible, std::int32_t betType) {
  if (!betSensor_) return;
  if (auto zone = betSensor_->getChildByName("b" + std::to_string(betType))) zone->setVisible(visible);
}

void BetSensorPanel::removeHandle() { listeners_.clear(); }

std::int32_t BetSensorPanel::betTypeOf(std::string_view name) {
  const std::size_t b = name.find('b');
  if (b == std::string_view::npos) return 0;
  std::int64_t n = 0;
  // "b12" gives 1, then 12; "b12b3" stops at the second "b" with 12; "b1x" gives 0.
  for (std::size_t i = b + 1; i < name.size() && name[i] != 'b'; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
    // Checked after each digit, so the 64-bit n cannot overflow and the final cast always fits.
    if (n > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return static_cast<std::int32_t>(n);
}

void BetSensorPanel::raise(const char* type, const platform::display::DisplayObject& zone) {
  const std::int32_t betType = betTypeOf(zone.name());
  if (betType <= 0) return;
  // Holds the panel through the dispatch, in case a listener lets go of it.
  auto keep = self();
  BetSensorPanelEvent e(type, betType);
  dispatchEvent(e);
}

}  // namespace table
