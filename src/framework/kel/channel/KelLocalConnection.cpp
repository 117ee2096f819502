/*
 * Connects a separately running game to the facade over two local channels that share one request
 * handler. Incoming calls pass through receive, which checks the argument count and hands them to
 * the matching method, and nearly all of those forward straight to Kel. In the other direction,
 * the handshake reply and the exchange notices go through sendToGame, which needs the well-known
 * channel object and the reply name taken from the last handshake. The subscriptions are kept in
 * three lists, so that the well-known channel's can be dropped on their own.
 */
#include "framework/kel/channel/KelLocalConnection.h"

#include <chrono>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/utils/SMath.h"
#include "framework/utils/Trace.h"
#include "platform/core/Runtime.h"

namespace framework {

using platform::core::Event;
using platform::core::Value;
using platform::ipc::LocalChannel;
using platform::ipc::LocalChannelEvent;

namespace {

// Channel trouble is for the developer only: nothing reaches the user and nothing is retried.
void report(const std::string& text) { Trace(Value("KelLocalConnection: " + text)); }

// The index is not checked here: receive compares the argument count first.
std::string textArg(const std::vector<Value>& args, std::size_t i) {
  const Value& v = args[i];
  return v.isNone() ? std::string() : v.toText();
}

// The runtime's clock is preferred; the system clock serves when no runtime is current.
std::int64_t wallClockMs() {
  if (auto* rt = platform::core::Runtime::current()) return rt->wallMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

KelLocalConnection::KelLocalConnection() {
  // The parts are joined without padding: a time of 1000 and a pick of 42 give "Kel100042". The
  // pick tells apart instances started within the same millisecond, though equal picks remain
  // possible.
  const auto pick = static_cast<std::int64_t>(SMath::randomRange(0, 99999));
  kelName_ = "Kel" + std::to_string(wallClockMs()) + std::to_string(pick);

  instance_ = std::make_unique<LocalChannel>();
  // The handler and the error listeners are in place before connect, so nothing that arrives on
  // opening is missed.
  instance_->setClient([this](const std::string& method, const std::vector<Value>& args) { return receive(method, args); });
  listen(*instance_, instanceHooks_);
  if (auto opened = instance_->connect(kelName_); !opened) {
    report("the instance channel did not open: " + opened.error().describe());
  }

  for (const char* type : {KelStatusEvent::CREDIT_EXCHANGE_ENTER, KelStatusEvent::CREDIT_EXCHANGE_EXIT,
                           KelStatusEvent::BALANCE_EXCHANGE_ENTER, KelStatusEvent::BALANCE_EXCHANGE_EXIT}) {
    // One handler serves all four exchange events and picks the game's method name by event type.
    // The credit events carry the credit and the ratio; the balance events send an empty record.
    busHooks_.push_back(Kel::bus().subscribe(type, [this](Event& e) {
      if (!wellKnown_) return;
      static const KelStatusEvent empty("");
      // An event of one of these types that is not a KelStatusEvent is still passed on, with the
      // values of an empty status event.
      const auto* k = e.as<KelStatusEvent>();
      if (!k) k = &empty;
      const std::string& t = e.type();
      if (t == KelStatusEvent::CREDIT_EXCHANGE_ENTER || t == KelStatusEvent::CREDIT_EXCHANGE_EXIT) {
        Value record = Value::object({{"exchangeCredit", Value(k->exchangeCredit())},
                                      {"exchangeRatio", Value(k->exchangeRatio())}});
        sendToGame(t == KelStatusEvent::CREDIT_EXCHANGE_ENTER ? "onCreditExchangeEnter" : "onCreditExchangeExit",
                   record);
      } else {
        sendToGame(t == KelStatusEvent::BALANCE_EXCHANGE_ENTER ? "onBalanceExchangeEnter" : "onBalanceExchangeExit",
                   Value::object());
      }
    }));
  }
}

KelLocalConnection::~KelLocalConnection() = default;

// The caller's list owns the subscriptions, so clearing that list ends the reporting for that
// channel alone. Status events below the "error" level are ignored.
void KelLocalConnection::listen(LocalChannel& channel, std::vector<platform::core::Subscription>& into) {
  into.push_back(channel.subscribe(LocalChannelEvent::STATUS, [](Event& e) {
    auto* s = e.as<LocalChannelEvent>();
    if (s && s->level == "error") report(s->text);
  }));
  into.push_back(channel.subscribe(LocalChannelEvent::ASYNC_ERROR, [](Event& e) {
    auto* s = e.as<LocalChannelEvent>();
    report(s ? s->text : std::string("asynchronous error"));
  }));
}

// Without a well-known channel object the message is dropped silently; a failed send is traced and
// not repeated. The record travels as the single argument of the call.
void KelLocalConnection::sendToGame(const std::string& method, Value record) {
  if (!wellKnown_) return;
  if (auto sent = wellKnown_->send(replyName_, method, {std::move(record)}); !sent) {
    report(method + " not sent: " + sent.error().describe());
  }
}

// Names must match exactly, and surplus arguments are ignored. A call that is too short is refused
// before anything runs: getBulletin with one argument returns false and the facade is not touched.
bool KelLocalConnection::receive(const std::string& method, const std::vector<Value>& args) {
  const std::size_t n = args.size();
  if (method == "msg") {
    if (n < 1) return false;
    msg(args[0]);
  } else if (method == "goBigjp") {
    goBigjp();
  } else if (method == "getBetRecord_ProbabilityGame") {
    if (n < 1) return false;
    getBetRecord_ProbabilityGame(textArg(args, 0));
  } else if (method == "getBetRecord_VidioGame") {
    if (n < 1) return false;
    getBetRecord_VidioGame(textArg(args, 0));
  } else if (method == "getBulletin") {
    if (n < 2) return false;
    getBulletin(textArg(args, 0), textArg(args, 1));
  } else if (method == "getHelp") {
    if (n < 1) return false;
    getHelp(textArg(args, 0));
  } else if (method == "unloadGame") {
    if (n < 1) return false;
    unloadGame(textArg(args, 0));
  } else if (method == "bgm") {
    if (n < 1) return false;
    bgm(args[0].toBoolean());
  } else if (method == "bgm_controlPanel") {
    if (n < 1) return false;
    bgm_controlPanel(args[0].toBoolean());
  } else {
    return false;
  }
  return true;
}

// ---- requests ---------------------------------------------------------------------------------

void KelLocalConnection::msg(const Value& request) {
  // The values at this moment, before anything below changes them.
  Value reply = Value::object({
      {"sid", Value(Kel::getSID())},
      {"lang", Value(Kel::getLanguage())},
      {"FMSIP", Kel::getFmsIp()},
      {"domain", Value(Kel::getDomain())},
      {"GameCode", Value(gameCode_)},
      {"KelName", Value(kelName_)},
      {"parameters", Kel::getParameters()},
  });
  const Value& bigjp = request.get("Bigjp");
  if (bigjp.isNone()) {
    Kel::setBigjp(Value(false));
  } else {
    Kel::setBigjp(bigjp.get("show"), bigjp.get("x"), bigjp.get("y"));
  }
  Kel::bigjpClean();
  // Has to be stored before sendToGame, which addresses the reply by this name. Later exchange
  // notices use the same name until another handshake replaces it.
  replyName_ = request.get("time").toText();
  sendToGame("msg", reply);
  // The well-known name is free again; the game goes on over the instance channel.
  Kel::setKelNameListener(false);
}

void KelLocalConnection::goBigjp() { Kel::bigjpStart(); }

void KelLocalConnection::getBetRecord_ProbabilityGame(const std::string& gameType) {
  Kel::getBetRecord_ProbabilityGame(gameType);
}

void KelLocalConnection::getBetRecord_VidioGame(const std::string& gameType) { Kel::getBetRecord_VidioGame(gameType); }

void KelLocalConnection::getBulletin(const std::string& gameType, const std::string& gameCode) {
  Kel::getBulletin(gameType, gameCode);
}

// The game supplies just the type; the facade's second argument is fixed at "0".
void KelLocalConnection::getHelp(const std::string& gameType) { Kel::getHelp(gameType, "0"); }

void KelLocalConnection::unloadGame(const std::string& alias) { Kel::unloadGame(alias); }

// The meaning is inverted on the way: bgm(true) becomes muteMusic(false).
void KelLocalConnection::bgm(bool on) { Kel::muteMusic(!on); }

void KelLocalConnection::bgm_controlPanel(bool flag) { Kel::musicControlPanelOpen(flag); }

// ---- the facade -------------------------------------------------------------------------------

void KelLocalConnection::KelConnect() {
  // The test is for the object, not for an open connection. After a failed connect the object
  // remains, so another attempt needs KelClose first.
  if (wellKnown_) return;
  wellKnown_ = std::make_unique<LocalChannel>();
  wellKnown_->setClient([this](const std::string& method, const std::vector<Value>& args) { return receive(method, args); });
  listen(*wellKnown_, wellKnownHooks_);
  if (auto opened = wellKnown_->connect(WELL_KNOWN_NAME); !opened) {
    // Another copy of the client holds the name. The channel object stays either way.
    if (opened.error().code == "taken") {
      // A taken name is reported to the facade as a repeated start; other failures are merely
      // traced.
      Kel::setRepeatStart();
    } else {
      report("the well-known channel did not open: " + opened.error().describe());
    }
  }
}

void KelLocalConnection::KelClose() {
  if (!wellKnown_) return;
  // The member is emptied before closing, so anything that runs during close already sees the
  // well-known channel as gone and sendToGame drops its message. The listeners are released before
  // the channel object is destroyed. Calling this with no channel does nothing, so the handshake
  // may also arrive over the instance channel.
  std::unique_ptr<LocalChannel> channel = std::move(wellKnown_);
  channel->close();
  wellKnownHooks_.clear();
  channel.reset();
}

}  // namespace framework
