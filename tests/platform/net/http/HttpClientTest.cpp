#include "platform/net/http/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/core/Settings.h"
#include "tests/support/Harness.h"
#include "tests/support/HttpServer.h"
#include "tests/support/LogCapture.h"

namespace platform::net::http {
namespace {

using core::Result;

Request req(std::string url, std::string method = "GET") {
  Request r;
  r.url = std::move(url);
  r.method = std::move(method);
  return r;
}

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    auto& s = server.server();
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("config ok", "text/plain");
    });
    s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("PK\0\x01\xff\x80", 6), "application/octet-stream");
    });
    s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(seenMutex);
        seenContentType = req.get_header_value("Content-Type");
        seenExpect = req.has_header("Expect");
      }
      res.set_content(req.body, "application/octet-stream");
    });
    s.Get("/host", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Host") + " " + req.path, "text/plain");
    });
    s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("no", "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.gate().wait();
      res.set_content("late", "text/plain");
    });
    s.Get("/sized/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    s.Get("/chunked/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      std::size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider("text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= total) {
          sink.done();
          return true;
        }
        std::string piece(std::min<std::size_t>(4096, total - offset), 'y');
        return sink.write(piece.data(), piece.size());
      });
    });
    s.Get("/to-text", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    server.start();
  }
  ~HttpClientTest() override { core::Settings::instance().clear("connect-to"); }

  Result<Response> fetch(Request r) {
    std::optional<Result<Response>> out;
    client.send(std::move(r), [&](Result<Response> res) { out.emplace(std::move(res)); });
    if (!loop.pumpUntil([&] { return out.has_value(); })) return core::makeError("test", "no answer");
    return std::move(*out);
  }
  Result<Response> get(const std::string& path) { return fetch(req(server.url(path))); }

  testsupport::HttpServer server;
  testsupport::ManualLoop loop;
  HttpClient client{loop.runtime};
  std::mutex seenMutex;
  std::string seenContentType;
  bool seenExpect = false;
};

TEST_F(HttpClientTest, GetsTextAndBytes) {
  auto text = get("/text");
  ASSERT_TRUE(text.ok()) << text.error().describe();
  EXPECT_EQ(text->status, 200);
  EXPECT_EQ(text->text(), "config ok");

  auto bytes = get("/bytes");
  ASSERT_TRUE(bytes.ok()) << bytes.error().describe();
  EXPECT_EQ(bytes->body, (amf::Bytes{'P', 'K', 0x00, 0x01, 0xff, 0x80}));
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, PostsBinaryBodyWithHeaders) {
  amf::Bytes body{0x00, 0x03, 0x00, 0x00, 0xff, 0x11, 0x00};
  Request r = req(server.url("/echo"), "POST");
  r.body = body;
  r.headers = {{"Content-Type", "application/x-amf"}};
  auto res = fetch(r);
  ASSERT_TRUE(res.ok()) << res.error().describe();
  EXPECT_EQ(res->body, body);
  std::lock_guard<std::mutex> lock(seenMutex);
  EXPECT_EQ(seenContentType, "application/x-amf");
  EXPECT_FALSE(seenExpect);
}

TEST_F(HttpClientTest, StatusOutside2xxIsAnHttpError) {
  for (int status : {404, 500, 302 /* a redirect without a location is not a success */}) {
    SCOPED_TRACE(status);
    auto res = get("/status/" + std::to_string(status));
    ASSERT_FALSE(res.ok());
    EXPECT_EQ(res.error().code, "http");
    EXPECT_NE(res.error().message.find(std::to_string(status)), std::string::npos) << res.error().message;
  }
  EXPECT_TRUE(get("/status/204").ok());
}

TEST_F(HttpClientTest, FollowsRedirectsWithinLimitsAndOnlyToHttp) {
  auto ok = get("/to-text");
  ASSERT_TRUE(ok.ok()) << ok.error().describe();
  EXPECT_EQ(ok->text(), "config ok");
  for (const char* path : {"/loop", "/to-file"}) {
    SCOPED_TRACE(path);
    auto res = get(path);
    ASSERT_FALSE(res.ok());
    EXPECT_EQ(res.error().code, "io");
  }
}

TEST_F(HttpClientTest, RefusedConnectionIsAnIoError) {
  int closedPort;
  {
    testsupport::HttpServer gone;
    closedPort = gone.port();
  }
  auto res = fetch(req("http://127.0.0.1:" + std::to_string(closedPort) + "/x"));
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(res.error().code, "io");
}

TEST_F(HttpClientTest, UnusableRequestsFailOnTheLoopNotInsideSend) {
  for (Request r : {req("ftp://127.0.0.1/x"), req("not a url"), req(server.url("/text"), "PUT")}) {
    SCOPED_TRACE(r.url + " " + r.method);
    std::optional<Result<Response>> out;
    client.send(r, [&](Result<Response> res) { out.emplace(std::move(res)); });
    EXPECT_FALSE(out.has_value());
    loop.runtime.runFrame();
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->error().code, "io");
  }
}

TEST_F(HttpClientTest, SlowAnswerHitsTheTransferTimeout) {
  Request r = req(server.url("/slow"));
  r.timeoutMs = 300;
  auto res = fetch(r);
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(res.error().code, "timeout");
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
  int calls = 0;
  RequestId id = client.send(req(server.url("/slow")), [&](Result<Response>) { ++calls; });
  ASSERT_TRUE(loop.pumpUntil([&] { return server.gate().waiting.load() > 0; }));
  client.cancel(id);
  client.cancel(id);       // twice is harmless
  client.cancel(id + 99);  // so is an unknown id
  EXPECT_EQ(client.pending(), 0u);
  server.gate().open();
  // A later request on the same client completes; the cancelled one stays silent.
  EXPECT_TRUE(get("/text").ok());
  loop.runtime.runFrame();
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CallbackMayCancelAnAnswerDueInTheSameFrame) {
  // Two failures before libcurl are both due on the next frame: the first cancels the second.
  int second = 0;
  RequestId secondId = 0;
  client.send(req("bad:"), [&](Result<Response>) { client.cancel(secondId); });
  secondId = client.send(req("bad:"), [&](Result<Response>) { ++second; });
  loop.runtime.runFrame();
  loop.runtime.runFrame();
  EXPECT_EQ(second, 0);
}

TEST_F(HttpClientTest, ClientMayBeDestroyedInsideItsOwnCallback) {
  auto own = std::make_unique<HttpClient>(loop.runtime);
  int calls = 0;
  own->send(req("bad:"), [&](Result<Response>) {
    ++calls;
    own.reset();
  });
  own->send(req("bad:"), [&](Result<Response>) { ++calls; });
  loop.runtime.runFrame();
  loop.runtime.runFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(own, nullptr);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingRequestsSilently) {
  int calls = 0;
  {
    HttpClient local(loop.runtime);
    local.send(req(server.url("/slow")), [&](Result<Response>) { ++calls; });
    ASSERT_TRUE(loop.pumpUntil([&] { return server.gate().waiting.load() > 0; }));
    local.send(req("bad:"), [&](Result<Response>) { ++calls; });  // due on the next frame
  }
  loop.runtime.runFrame();
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, BodyOverTheCapIsAnError) {
  client.setMaxBodyBytes(10000);
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"/sized/10000", true},     // exactly the cap
      {"/sized/10001", false},    // declared length over the cap
      {"/chunked/10000", true},
      {"/chunked/100000", false},  // no declared length: stopped while it streams
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto res = get(c.path);
    EXPECT_EQ(res.ok(), c.ok);
    if (c.ok && res.ok()) {
      EXPECT_EQ(res->body.size(), 10000u);
    }
    if (!c.ok && !res.ok()) {
      EXPECT_EQ(res.error().code, "too-large");
    }
  }
}

TEST_F(HttpClientTest, BodyCapComesFromTheSettings) {
  auto& settings = core::Settings::instance();
  EXPECT_EQ(client.maxBodyBytes(), HttpClient::DEFAULT_MAX_BODY_BYTES);
  settings.set("http-max-body-bytes", "4096");
  HttpClient capped(loop.runtime);
  settings.clear("http-max-body-bytes");
  EXPECT_EQ(capped.maxBodyBytes(), 4096u);
}

TEST_F(HttpClientTest, ConnectToSendsMappedHostsToTheTargetKeepingTheUrl) {
  const std::string target = "127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::string mapping;
    std::string url;
    std::string answer;  // the Host header and path the server saw
  } cases[] = {
      {"vip.example.test:80=" + target, "http://vip.example.test:80/host", "vip.example.test /host"},
      {"vip.example.test:80=" + target, "http://vip.example.test/host?rnd=1", "vip.example.test /host"},
      {"VIP.example.test=" + target, "http://vip.example.test:8080/host", "vip.example.test:8080 /host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapping + " " + c.url);
    core::Settings::instance().set("connect-to", c.mapping);
    auto res = fetch(req(c.url));
    ASSERT_TRUE(res.ok()) << res.error().describe();
    EXPECT_EQ(res->text(), c.answer);
  }
}

TEST_F(HttpClientTest, QueriesNeverReachTheLogOrTheErrors) {
  testsupport::LogCapture log;
  const core::LogLevel before = core::log::level();
  core::log::setLevel(core::LogLevel::Debug);
  auto ok = get("/text?sid=SECRET-SID");
  auto notFound = get("/status/404?sid=SECRET-SID");
  auto refused = fetch(req("http://127.0.0.1:1/x?sid=SECRET-SID"));
  core::log::setLevel(before);
  ASSERT_TRUE(ok.ok());
  ASSERT_FALSE(notFound.ok());
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(log.contains("/status/404"));
  EXPECT_FALSE(log.contains("SECRET")) << log.all();
  EXPECT_EQ(notFound.error().message.find("SECRET"), std::string::npos);
  EXPECT_EQ(refused.error().message.find("SECRET"), std::string::npos);
}

TEST(HttpClientTls, UntrustedCertificateIsRefused) {
  testsupport::HttpServer tls(testsupport::HttpServer::Scheme::Https);
  std::atomic<int> served{0};
  tls.server().Get("/text", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content("should not arrive", "text/plain");
  });
  tls.start();
  testsupport::ManualLoop loop;
  HttpClient client(loop.runtime);
  std::optional<Result<Response>> out;
  client.send(req(tls.url("/text")), [&](Result<Response> r) { out.emplace(std::move(r)); });
  ASSERT_TRUE(loop.pumpUntil([&] { return out.has_value(); }));
  ASSERT_FALSE(out->ok());
  EXPECT_EQ(out->error().code, "io");
  EXPECT_NE(out->error().message.find("certificate"), std::string::npos) << out->error().message;
  EXPECT_EQ(served.load(), 0);
}

TEST(LoggableUrl, KeepsSchemeHostAndPathOnly) {
  struct Case {
    const char* url;
    const char* shown;
  } cases[] = {
      {"http://vip.example.test/kel/amfphp/gateway.php", "http://vip.example.test/kel/amfphp/gateway.php"},
      {"https://vip.example.test:8443/app/GameBetRecord.php?sid=abc&lang=en", "https://vip.example.test:8443/app/GameBetRecord.php"},
      {"http://vip.example.test?sid=abc#top", "http://vip.example.test/"},
      {"http://member:secret@vip.example.test/kel/?u=1", "http://vip.example.test/kel/"},
  };
  for (const Case& c : cases) EXPECT_EQ(loggableUrl(c.url), c.shown) << c.url;
}

TEST(HttpClientShared, OnePerCurrentRuntimeAndNewForANewRuntime) {
  ASSERT_EQ(core::Runtime::current(), nullptr);
  EXPECT_THROW(HttpClient::shared(), std::logic_error);

  auto deliversOn = [](testsupport::ManualLoop& loop) {
    bool done = false;
    HttpClient::shared().send(req("bad:"), [&](Result<Response>) { done = true; });
    loop.runtime.runFrame();
    return done;
  };
  {
    testsupport::ManualLoop first;
    EXPECT_EQ(&HttpClient::shared(), &HttpClient::shared());
    EXPECT_TRUE(deliversOn(first));
    {
      testsupport::ManualLoop nested;  // the current runtime now
      EXPECT_TRUE(deliversOn(nested));
    }
    EXPECT_TRUE(deliversOn(first));  // back on the first loop once the nested one is gone
  }
  testsupport::ManualLoop later;  // the earlier runtimes are gone: nothing may touch them
  EXPECT_TRUE(deliversOn(later));
}

}  // namespace
}  // namespace platform::net::http
