#pragma once
// The bet areas' tap zones: one art clip whose direct child containers are the zones, each named
// "b" + bet type. The art is drawn fully transparent (the felt beneath shows the areas), so the
// zones take the pointer and draw nothing. Taps, and the pointer entering and leaving a zone,
// become BetSensorPanelEvents on the panel.
//
// A zone whose name carries no bet number (or 0) raises nothing: no bet could be placed on it.
//
// Ownership: shared-held like every display object; the zone listeners are subscriptions owned by
// the panel, so they end with it or with removeHandle.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"

namespace table {

class BetSensorPanel : public platform::display::Sprite {
 public:
  static std::shared_ptr<BetSensorPanel> create(std::shared_ptr<platform::display::MovieClip> art);
  explicit BetSensorPanel(std::shared_ptr<platform::display::MovieClip> art);
  ~BetSensorPanel() override;

  // Adds the art, makes it transparent and wires every zone.
  void build();

  // Shows or hides the zone of that bet type, if the art has it; a hidden zone takes no taps.
  void setBetStatus(bool visible, std::int32_t betType);
  void removeHandle();

  // The bet type a zone name stands for: the digits after the first "b", up to a further "b";
  // 0 when there are none.
  static std::int32_t betTypeOf(std::string_view zoneName);

  const std::shared_ptr<platform::display::MovieClip>& betSensor() const { return betSensor_; }

 private:
  void raise(const char* type, const platform::display::DisplayObject& zone);

  std::shared_ptr<platform::display::MovieClip> betSensor_;
  std::vector<platform::core::Subscription> listeners_;
};

}  // namespace table
