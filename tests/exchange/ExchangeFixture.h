#pragma once
// The panel host with the full exchange panel and manual overlay installed, on a stage with the
// facade initialised over it, and the exchange notices of the bus recorded as text.

#include <memory>
#include <string>
#include <vector>

#include "exchange/ExchangePanel.h"
#include "exchange/HelpMov.h"
#include "framework/events/KelStatusEvent.h"
#include "tests/framework/panels/PanelsFixture.h"
#include "tests/support/Input.h"

namespace exchangetest {

class ExchangeFixture : public panelstest::PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    exchange::install();
    start(1, dict);
    panel = std::dynamic_pointer_cast<exchange::ExchangePanel>(panels->exchangePanel);
    ASSERT_NE(panel, nullptr);
    helpMov = std::dynamic_pointer_cast<exchange::HelpMov>(panels->helpMov);
    ASSERT_NE(helpMov, nullptr);
    using framework::KelStatusEvent;
    for (const char* type : {KelStatusEvent::CREDIT_EXCHANGE_ENTER, KelStatusEvent::CREDIT_EXCHANGE_EXIT,
                             KelStatusEvent::BALANCE_EXCHANGE_ENTER, KelStatusEvent::BALANCE_EXCHANGE_EXIT}) {
      subs.push_back(framework::Kel::bus().subscribe(type, [this](platform::core::Event& e) {
        auto* k = e.as<KelStatusEvent>();
        notices.push_back(e.type() + "|" + std::to_string(k->exchangeCredit()) + "|" + k->exchangeRatio());
      }));
    }
  }
  // A click at a point of an object, in its own coordinates.
  void clickOn(const platform::display::DisplayObject& obj, double x = 10, double y = 10) {
    auto p = obj.localToGlobal({x, y});
    testsupport::click(*stage, p.x, p.y);
  }
  void downOn(const platform::display::DisplayObject& obj, double x, double y, int touch = 0) {
    auto p = obj.localToGlobal({x, y});
    testsupport::pointerDown(*stage, p.x, p.y, touch);
  }
  void moveOn(const platform::display::DisplayObject& obj, double x, double y, int touch = 0) {
    auto p = obj.localToGlobal({x, y});
    testsupport::pointerMove(*stage, p.x, p.y, touch);
  }
  // The credit view opened and shown.
  void openCredit(double balance, double credit, const std::string& ratios, const std::string& current = "") {
    framework::Kel::openCreditExchange("player7", balance, credit, ratios, current);
    frame();
    settle();
  }
  std::string text(const char* name) { return panel->creditView()->field(name)->text(); }

  // The dictionary the facade starts with (none unless a test sets one before SetUp).
  framework::XmlDocMap dict;
  std::shared_ptr<exchange::ExchangePanel> panel;
  std::shared_ptr<exchange::HelpMov> helpMov;
  std::vector<std::string> notices;
  std::vector<platform::core::Subscription> subs;
};

}  // namespace exchangetest
