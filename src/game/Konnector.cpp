/*
 * Carries requests out to the game server and turns what comes back into events. The first connect
 * makes the link and installs its two handlers; from then on statuses and server calls arrive
 * through them and leave as KonnectorEvent. Map and XML messages meet in dadadaamf, so listeners
 * see one form. Requests take the session id held at that moment, so setSid has to come before
 * them, and requests made before the first connect are dropped.
 */
#include "game/Konnector.h"

#include <pugixml.hpp>

#include <sstream>

#include "framework/events/ExpectEvent.h"
#include "platform/core/Runtime.h"
#include "platform/core/WeakRef.h"
#include "platform/net/rtmp/NetConnection.h"

namespace game {

using platform::core::Value;
namespace rtmp = platform::net::rtmp;

namespace {

// Adapts the RTMP connection to GameLink. The constructor hooks up the status listener and both
// client methods, so they are in place before connect can cause any traffic.
class RtmpLink : public GameLink {
 public:
  explicit RtmpLink(platform::core::Runtime& runtime) : nc_(runtime) {
    auto alive = lifetime_.ref(this);
    statusSub_ = nc_.subscribe(rtmp::NetStatusEvent::NET_STATUS, [this, alive](platform::core::Event& e) {
      if (!alive || !onStatus) return;
      const auto* ne = framework::expectEvent<rtmp::NetStatusEvent>(e, "game link");
      if (!ne) return;
      auto handler = onStatus;  // the handler may destroy this link
      handler(ne->code());
    });
    for (const char* method : {"dadadaamf", "dadada"}) {
      std::string name = method;
      nc_.client[name] = [this, alive, name](const rtmp::ClientMethod::Args& args) {
        if (!alive || !onServerCall) return;
        // Called through a copy, as for the status: if the handler destroys this link, the member
        // function object goes with it while its code is still running.
        auto handler = onServerCall;
        handler(name, args);
      };
    }
  }

  void connect(const std::string& address) override { nc_.connect(address); }
  void close() override { nc_.close(); }
  void call(const std::string& method, std::vector<Value> args) override {
    // The null responder means that no result of the call is delivered.
    nc_.call(method, std::shared_ptr<rtmp::Responder>(), std::move(args));
  }

 private:
  rtmp::NetConnection nc_;
  platform::core::Subscription statusSub_;
  // After nc_, so that it ends first: the connection may report its closing while it goes.
  platform::core::Lifetime lifetime_;
};

}  // namespace

std::unique_ptr<GameLink> makeRtmpLink(platform::core::Runtime& runtime) { return std::make_unique<RtmpLink>(runtime); }

// Needs a current runtime, since the pointer is dereferenced unchecked.
std::unique_ptr<GameLink> makeRtmpLink() { return makeRtmpLink(*platform::core::Runtime::current()); }

Konnector::Konnector(std::string beanId, std::string letValue, GameLinkFactory linkFactory)
    : beanId_(std::move(beanId)), letValue_(std::move(letValue)), linkFactory_(std::move(linkFactory)) {
  // The default factory runs at the first connect, so the current runtime is looked up then and
  // not here.
  if (!linkFactory_) linkFactory_ = [] { return makeRtmpLink(); };
}

Konnector::~Konnector() {
  if (link_) {
    // The handlers go before the close, so a status reported while closing cannot reach an object
    // that is being destroyed.
    link_->onStatus = nullptr;
    link_->onServerCall = nullptr;
    link_->close();
  }
}

void Konnector::connect(const std::string& address) {
  if (!link_) {
    link_ = linkFactory_();
    // The handlers live in the link and test this reference first, so a late call does nothing
    // once the connector is gone.
    const auto self = platform::core::weakRef(*this);
    link_->onStatus = [this, self](const std::string& code) {
      if (!self) return;
      KonnectorEvent e(KonnectorEvent::NET_STATUS);
      e.status = code;
      dispatchEvent(e);
    };
    link_->onServerCall = [this, self](const std::string& method, const std::vector<Value>& args) {
      if (!self) return;
      onServerCall(method, args);
    };
  }
  address_ = address;
  link_->connect(address);
}

void Konnector::close() {
  if (link_) link_->close();
}

void Konnector::onServerCall(const std::string& method, const std::vector<Value>& args) {
  // Only the first argument counts; a call without arguments passes on an undefined value.
  Value first = args.empty() ? Value() : args[0];
  if (method == "dadadaamf") dadadaamf(first);
  else if (method == "dadada") dadada(first.toText());
}

void Konnector::callRemoteMethodAmf(const std::string& action, Value params) {
  // Anything but a map is replaced by an empty one, so the envelope can always be set.
  if (!params.isObject()) params = Value::object();
  params.set("action", action);
  params.set("sid", sid_);
  if (link_) link_->call("serverHandlerAMF", {std::move(params)});
}

void Konnector::callRemoteMethod(const std::string& action, const Value& params) {
  if (link_) link_->call("serverHandler", {Value(xmlRequest(action, params))});
}

std::string Konnector::xmlRequest(const std::string& action, const Value& params) const {
  pugi::xml_document doc;
  pugi::xml_node bean = doc.append_child("beans").append_child("bean");
  bean.append_attribute("id") = beanId_.c_str();
  auto property = [&](const std::string& name, const std::string& value) {
    pugi::xml_node p = bean.append_child("property");
    p.append_attribute("name") = name.c_str();
    p.append_attribute("value") = value.c_str();
  };
  property("let", letValue_);
  property("sid", sid_);
  property("action", action);
  for (const auto& [key, value] : params.entries())
    if (key != "let" && key != "sid" && key != "action") property(key, value.toText());
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

Value Konnector::readXmlMessage(const std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return Value();
  Value out = Value::object();
  // All beans are flattened into one map, so a later property replaces an earlier one of the same
  // name. The root element's name is not checked.
  for (pugi::xml_node bean : doc.document_element().children("bean"))
    for (pugi::xml_node p : bean.children("property")) out.set(p.attribute("name").value(), Value(p.attribute("value").value()));
  return out;
}

void Konnector::dadadaamf(const Value& message) {
  KonnectorEvent e(KonnectorEvent::INCOMING_DATA);
  e.data = message;
  dispatchEvent(e);
}

void Konnector::dadada(const std::string& xml) {
  Value message = readXmlMessage(xml);
  // Unparsable text raises no event, while a well-formed document without beans still raises one
  // with an empty map.
  if (message.isUndefined()) return;
  dadadaamf(message);
}

}  // namespace game
