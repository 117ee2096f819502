#include "platform/net/rtmp/RtmpServer.h"

namespace platform::net::rtmp {

struct RtmpServer::Impl {
  core::Runtime& runtime;
  ServerSettings settings;
};

struct ServerSession::Impl {
  std::string app;
  core::Value connectObject;
  std::uint64_t id = 0;
};

RtmpServer::RtmpServer(core::Runtime& runtime) : RtmpServer(runtime, ServerSettings{}) {}
RtmpServer::RtmpServer(core::Runtime& runtime, ServerSettings settings)
    : impl_(std::make_unique<Impl>(Impl{runtime, settings})) {}
RtmpServer::~RtmpServer() = default;

core::Result<int> RtmpServer::listen(const std::string&, int) {
  return core::makeError("io", "server core not available yet");
}
void RtmpServer::close() {}
int RtmpServer::port() const { return 0; }
std::size_t RtmpServer::sessionCount() const { return 0; }
std::vector<ServerSession*> RtmpServer::sessions() const { return {}; }
const ServerSettings& RtmpServer::settings() const { return impl_->settings; }

ServerSession::ServerSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ServerSession::~ServerSession() = default;
const std::string& ServerSession::app() const { return impl_->app; }
void ServerSession::call(const std::string&, std::vector<core::Value>) {}
void ServerSession::close() {}
int ServerSession::objectEncoding() const { return 3; }
std::uint64_t ServerSession::id() const { return impl_->id; }
bool ServerSession::isOpen() const { return false; }
bool ServerSession::isConnected() const { return false; }
const core::Value& ServerSession::connectObject() const { return impl_->connectObject; }
void ServerSession::sendStreamCommand(std::uint32_t, const std::string&, std::vector<core::Value>) {}
void ServerSession::sendStreamData(std::uint32_t, const std::string&, std::vector<core::Value>) {}

}  // namespace platform::net::rtmp
