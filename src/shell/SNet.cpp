#include "shell/SNet.h"

#include <memory>

#include "framework/utils/TimeBlock.h"
#include "platform/net/http/HttpClient.h"
#include "platform/net/remoting/RemotingConnection.h"

namespace shell {

namespace remoting = platform::net::remoting;
using platform::core::Value;

namespace {

// One scheme probe: up to six calls of "Member.getServerIP", 3000 ms apart, flipping the scheme
// whenever the transport fails.
class HttpsProbe : public std::enable_shared_from_this<HttpsProbe> {
 public:
  HttpsProbe(std::string domain, std::function<void(const std::string&)> answer)
      : domain_(std::move(domain)), answer_(std::move(answer)) {}

  void start() {
    // The callbacks hold only weak pointers, so this reference to itself is what keeps the probe
    // alive between attempts. It also means start needs an object already owned by a shared
    // pointer.
    self_ = shared_from_this();
    renew();
    attempt();
  }

 private:
  std::string url() const { return scheme_ + "://" + domain_ + "/kel/amfphp/gateway.php"; }

  void renew() {
    conn_ = std::make_unique<remoting::RemotingConnection>(platform::net::http::HttpClient::shared());
    std::weak_ptr<HttpsProbe> weak = weak_from_this();
    conn_->setOnStatus([weak](const Value& info) {
      auto self = weak.lock();
      if (!self || self->delivered_) return;
      const std::string code = info.get("code").toText();
      if (code == remoting::CALL_FAILED || code == remoting::CALL_BAD_VERSION) {
        self->scheme_ = self->scheme_ == SNet::http ? SNet::https : SNet::http;
        self->attempt();
      }
    });
    conn_->connect(url());
  }

  void attempt() {
    if (delivered_) return;
    // The check comes before the count, so six calls go out and the seventh entry reports
    // NetError. Six quick transport failures reach it without waiting for the timer.
    if (attempts_ >= SNet::ATTEMPTS) {
      deliver(SNet::NetError);
      return;
    }
    ++attempts_;
    std::weak_ptr<HttpsProbe> weak = weak_from_this();
    timer_.setTimeToPerform(SNet::ATTEMPT_MS, [weak] {
      if (auto self = weak.lock()) self->attempt();
    });
    // The address is set again for each call, since the scheme may have flipped after the last
    // connect.
    conn_->connect(url());
    conn_->call(
        "Member.getServerIP", {},
        [weak](const Value& result) {
          auto self = weak.lock();
          // A result without a true "event" is ignored and the timer stays armed, so it costs one
          // attempt like silence does.
          if (!self || self->delivered_ || !result.get("event").toBoolean()) return;
          self->timer_.clear();
          self->deliver(self->scheme_);
        },
        [weak](const Value&) {
          // A fault: the next attempt (on the timer) goes out on a fresh connection.
          if (auto self = weak.lock(); self && !self->delivered_) self->renew();
        });
  }

  void deliver(const std::string& scheme) {
    if (delivered_) return;
    delivered_ = true;
    timer_.clear();
    // The self reference moves into a local, so the probe outlives its own release until this
    // method returns. The callback is moved out as well and its captures go with it.
    auto keep = std::move(self_);
    auto answer = std::move(answer_);
    if (answer) answer(scheme);
    if (conn_) conn_->close();
  }

  std::string domain_;
  std::function<void(const std::string&)> answer_;
  std::string scheme_ = SNet::http;
  bool delivered_ = false;
  int attempts_ = 0;
  framework::TimeBlock timer_;
  std::unique_ptr<remoting::RemotingConnection> conn_;
  std::shared_ptr<HttpsProbe> self_;
};

}  // namespace

void SNet::getHttps(const std::string& domain, std::function<void(const std::string&)> answer) {
  std::make_shared<HttpsProbe>(domain, std::move(answer))->start();
}

std::optional<SNet::Args> SNet::getArgs(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string_view q = *text;
  if (const auto at = q.find('?'); at != std::string_view::npos) {
    q = q.substr(at + 1);
    if (const auto next = q.find('?'); next != std::string_view::npos) q = q.substr(0, next);
  }
  Args out;
  std::size_t from = 0;
  // The bound includes the end of the text, so a last empty piece still counts: "" gives one entry
  // with an empty name. "p?x=1&y&z=a=b?q" gives x as "1", y without a value and z as "a=b". A
  // repeated name keeps its last value.
  while (from <= q.size()) {
    auto amp = q.find('&', from);
    if (amp == std::string_view::npos) amp = q.size();
    const std::string_view piece = q.substr(from, amp - from);
    const auto eq = piece.find('=');
    if (eq == std::string_view::npos) out[std::string(piece)] = std::nullopt;
    else out[std::string(piece.substr(0, eq))] = std::string(piece.substr(eq + 1));
    from = amp + 1;
  }
  return out;
}

std::string SNet::getDomain(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return "";
  const auto slash = url.find('/', 10);
  return (slash == std::string::npos ? url : url.substr(0, slash)) + "/";
}

std::string SNet::unescape(std::string_view t) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  auto utf8 = [](std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '%' && i + 5 < t.size() + 0 && (t[i + 1] == 'u' || t[i + 1] == 'U') && hex(t[i + 2]) >= 0 &&
        hex(t[i + 3]) >= 0 && hex(t[i + 4]) >= 0 && hex(t[i + 5]) >= 0) {
      utf8(out, static_cast<unsigned>(hex(t[i + 2]) << 12 | hex(t[i + 3]) << 8 | hex(t[i + 4]) << 4 | hex(t[i + 5])));
      i += 5;
    } else if (t[i] == '%' && i + 2 < t.size() + 0 && hex(t[i + 1]) >= 0 && hex(t[i + 2]) >= 0) {
      // The character of that code (0 to 255), as the escape form of launch links has it; not a
      // raw byte, which would leave broken UTF-8 in the value.
      utf8(out, static_cast<unsigned>(hex(t[i + 1]) << 4 | hex(t[i + 2])));
      i += 2;
    } else {
      out += t[i];
    }
  }
  return out;
}

}  // namespace shell
