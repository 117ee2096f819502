#pragma once
// The lower layer of a table's game connection: holds the link, wraps every request into the
// envelope (the parameters plus `action` and `sid`) for the one remote method, and turns each call
// of the client methods `dadadaamf` (a map) and `dadada` (the same as XML text) into
// INCOMING_DATA. Every status of the link is relayed as NET_STATUS.
//
// The envelope carries the session id: nothing here logs it.

#include <memory>
#include <string>

#include "game/GameLink.h"
#include "game/KonnectorEvent.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace game {

class Konnector : public platform::core::EventDispatcher {
 public:
  Konnector(std::string beanId, std::string letValue, GameLinkFactory linkFactory = {});
  ~Konnector() override;

  // Makes the link on first use and reuses it after.
  void connect(const std::string& address);
  void close();

  // Sets `action` and then `sid` on the map (overwriting parameters of those names) and calls
  // "serverHandlerAMF" with it. No answer is awaited.
  void callRemoteMethodAmf(const std::string& action, platform::core::Value params);
  // The same request as XML text, to "serverHandler".
  void callRemoteMethod(const std::string& action, const platform::core::Value& params);

  // The client methods the server calls.
  void dadadaamf(const platform::core::Value& message);
  void dadada(const std::string& xml);

  const std::string& sid() const { return sid_; }
  void setSid(std::string sid) { sid_ = std::move(sid); }
  const std::string& address() const { return address_; }

  // The request text of the XML form.
  std::string xmlRequest(const std::string& action, const platform::core::Value& params) const;
  // Every property of every bean of an XML message, as a map of texts; undefined when the text
  // is no XML document.
  static platform::core::Value readXmlMessage(const std::string& xml);

 private:
  void onServerCall(const std::string& method, const std::vector<platform::core::Value>& args);

  std::string beanId_;
  std::string letValue_;
  std::string sid_;
  std::string address_;
  GameLinkFactory linkFactory_;
  std::unique_ptr<GameLink> link_;
};

}  // namespace game
