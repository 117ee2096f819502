#pragma once
// The exchange panel's own messages between its views, their widgets and the panel (and, for the
// manual, the facade's bus). A copy carries all four fields.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace exchange {

class InnerEvent : public platform::core::Event {
 public:
  static constexpr const char* BaseChange = "ExchangePanel:BaseChange";
  static constexpr const char* SliderValueChange = "ExchangePanel:SliderValueChange";
  static constexpr const char* CreditExchangeEnter = "ExchangePanel:CreditExchangeEnter";
  static constexpr const char* CreditExchangeExit = "ExchangePanel:CreditExchangeExit";
  static constexpr const char* BalanceExchangeEnter = "ExchangePanel:BalanceExchangeEnter";
  static constexpr const char* BalanceExchangeExit = "ExchangePanel:BalanceExchangeExit";
  static constexpr const char* DefaultRatioClick = "ExchangePanel:DefaultRatioClick";
  static constexpr const char* HelpMovStart = "ExchangePanel:HelpMovStart";
  static constexpr const char* HelpMovStop = "ExchangePanel:HelpMovStop";

  explicit InnerEvent(std::string type) : platform::core::Event(std::move(type)) {}
  std::unique_ptr<InnerEvent> clone() const { return std::make_unique<InnerEvent>(*this); }

  std::string nowBase;
  std::int32_t exchangeValue = 0;
  std::int32_t maxExchangeValue = 0;
  std::string defaultRatio;
};

}  // namespace exchange
