/*
 * Gives tests objects that record what they are told and that answer under the test's control. The
 * hall and the panels keep their state in public members, which a test reads or sets directly. The
 * loader holds each callback until the test picks a request and answers it, so the test decides
 * the order, delay and outcome of loads. Time is read from the current runtime just to stamp
 * requests; nothing here waits or repeats by itself.
 */
#pragma once
// Stand-ins for the facade's neighbours: a lobby connection, the panel host and the chain's loads.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/HallBase.h"
#include "framework/kel/KelLoader.h"
#include "framework/kel/PanelsFace.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"

namespace kelfakes {

// Traffic runs both ways: calls made on the hall end up in langs and closed, while raise() sends
// an event to its listeners as if the server had spoken.
class FakeHall : public framework::HallBase {
 public:
  std::string sid() const override { return sid_; }
  std::string ip() const override { return ip_; }
  std::string lineType() const override { return lineType_; }
  void setLang(const std::string& code) override { langs.push_back(code); }
  void close() override { ++closed; }

  void raise(const std::string& type, const std::string& status = "", platform::core::Value data = {}) {
    // The event is a local object, so a listener must not keep its address beyond the call.
    framework::HallEvent e(type, status, std::move(data));
    dispatchEvent(e);
  }

  // Empty until a test fills them in; the getters return them unchanged.
  std::string sid_, ip_, lineType_;
  std::vector<std::string> langs;
  // A count and not a flag, so that one close can be told from two.
  int closed = 0;
};

// Records every forwarded call as one line ("createAlert|text|title|1|0").
class FakePanels : public framework::PanelsFace {
 public:
  std::shared_ptr<platform::display::DisplayObject> hostObject() override { return host; }
  void setPanelsUniformScale(double s) override { scale = s; }
  void createAlert(const std::string& text, const std::string& title, framework::Close close,
                   framework::Modal modal) override {
    // A queued alert is held back while alertVisible() is true, so the flag has to follow the box
    // here.
    visible = true;
    // The last two parts are 1 for Close::Shown and Modal::Yes. Text "one" with an empty title
    // gives createAlert|one||1|1.
    log("createAlert|" + text + "|" + title + "|" + b(close == framework::Close::Shown) + "|" +
        b(modal == framework::Modal::Yes));
  }
  void closeAlert() override {
    log("closeAlert");
    // With hideAtOnce off, the test has to clear visible itself to end the fade.
    if (hideAtOnce) visible = false;
  }
  bool alertVisible() const override { return visible; }
  void openLoadingPrompt(bool p) override { log("openLoadingPrompt|" + b(p)); }
  void closeLoadingPrompt() override { log("closeLoadingPrompt"); }
  void setLoadingPromptProgress(std::int32_t p) override { log("setLoadingPromptProgress|" + std::to_string(p)); }
  void closeLoadingPromptProgress() override { log("closeLoadingPromptProgress"); }
  void setRepertoire(const framework::XmlDoc& c) override {
    // The log line carries no content, so the document is kept for comparison.
    repertoire = c;
    log("setRepertoire");
  }
  void muteMusic(bool m) override {
    mute = m;
    log("muteMusic|" + b(m));
  }
  void volumeSet(std::int32_t v) override { log("volumeSet|" + std::to_string(v)); }
  // Getters are not logged. Fixed answers such as this 42 let a test see that a value came through
  // the panel host.
  std::int32_t getVolume() const override { return 42; }
  bool getMusicMute() const override { return mute; }
  void playMusicIndex(std::int32_t i, bool f) override { log("playMusicIndex|" + std::to_string(i) + "|" + b(f)); }
  void playMusic(const std::string& l, bool f) override { log("playMusic|" + l + "|" + b(f)); }
  void playMusicList(const std::vector<std::string>& ls, bool f) override {
    std::string all;
    // The comma goes in front of each label but the first: "a" and "b" give "a,b", and an empty
    // list gives an empty part.
    for (const auto& l : ls) all += (all.empty() ? "" : ",") + l;
    log("playMusicList|" + all + "|" + b(f));
  }
  std::int32_t getMusicPlayIndex() const override { return 3; }
  std::string getMusicPlayLabel() const override { return "live03"; }
  void openMusicPanel() override { log("openMusicPanel"); }
  void closeMusicPanel() override { log("closeMusicPanel"); }
  void openCreditExchange(const std::string& u, double bal, double cr, const std::string& rl,
                          const std::string& r) override {
    log("openCreditExchange|" + u + "|" + num(bal) + "|" + num(cr) + "|" + rl + "|" + r);
  }
  void openBalanceExchange(double c, double e, double bal) override {
    log("openBalanceExchange|" + num(c) + "|" + num(e) + "|" + num(bal));
  }
  void closeExchange() override { log("closeExchange"); }

  std::vector<std::string> calls;
  std::shared_ptr<platform::display::Sprite> host = platform::display::Sprite::create("panels");
  bool visible = false;
  bool hideAtOnce = true;  // the box hides when closed (its fade is the real panel's)
  bool mute = false;
  // Stays at -1 until a scale is set; setting it is not logged.
  double scale = -1;
  framework::XmlDoc repertoire;

  // Counts the lines that begin with the prefix. "playMusic" therefore also counts playMusicIndex
  // and playMusicList, while "playMusic|" counts just the plain call.
  std::size_t count(const std::string& prefix) const {
    std::size_t n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

 private:
  static std::string b(bool v) { return v ? "1" : "0"; }
  static std::string num(double v) { return platform::core::numberToText(v); }
  void log(std::string s) { calls.push_back(std::move(s)); }
};

// Loads answered by the test: each request waits in `requests` until the test answers it.
class FakeLoader : public framework::KelLoader {
 public:
  // One of the three callbacks is set, the one that fits kind. The answer methods do not check
  // this, so a test must use the matching one; calling an empty std::function throws.
  struct Request {
    Id id;
    std::string kind;  // "text", "bytes", "remote"
    std::string url;
    std::string method;
    std::function<void(platform::core::Result<std::string>)> text;
    std::function<void(platform::core::Result<Bytes>)> bytes;
    std::function<void(platform::core::Result<platform::core::Value>)> remote;
  };

  Id loadText(const std::string& url, std::function<void(platform::core::Result<std::string>)> done) override {
    return add(Request{++next, "text", url, "", std::move(done), nullptr, nullptr});
  }
  Id loadBytes(const std::string& url, std::function<void(platform::core::Result<Bytes>)> done) override {
    return add(Request{++next, "bytes", url, "", nullptr, std::move(done), nullptr});
  }
  // The call's arguments are dropped; tests can check the address and the method.
  Id callRemote(const std::string& url, const std::string& method, std::vector<platform::core::Value>,
                std::function<void(platform::core::Result<platform::core::Value>)> done) override {
    return add(Request{++next, "remote", url, method, nullptr, nullptr, std::move(done)});
  }
  void cancel(Id id) override {
    // With the flag off, a cancelled request stays in the list and can still be answered, which
    // lets a test deliver an answer too late. An unknown id changes nothing and is not counted.
    if (!honourCancel) return;
    for (auto it = live.begin(); it != live.end(); ++it) {
      if (it->id == id) {
        live.erase(it);
        ++cancelled;
        // The loop must end here, because erasing from a deque invalidates its iterators.
        return;
      }
    }
  }
  std::size_t pending() const override { return live.size(); }

  // Answers the oldest live request (or the one at `index`), removing it first.
  void answerText(platform::core::Result<std::string> r, std::size_t index = 0) {
    // The request leaves the list before its callback runs, since the callback may cancel other
    // requests or send new ones and so change the list.
    Request q = take(index);
    q.text(std::move(r));
  }
  void answerBytes(platform::core::Result<Bytes> r, std::size_t index = 0) {
    Request q = take(index);
    q.bytes(std::move(r));
  }
  void answerRemote(platform::core::Result<platform::core::Value> r, std::size_t index = 0) {
    Request q = take(index);
    q.remote(std::move(r));
  }

  std::deque<Request> live;
  std::vector<std::string> urls;  // every request sent, in order
  std::vector<std::int64_t> times;  // the program time of each
  bool honourCancel = true;
  // Raised before use, so the first id is 1.
  Id next = 0;
  int cancelled = 0;

 private:
  Id add(Request r) {
    // A remote call is noted as address#method, because calls to one gateway differ just in the
    // method. This list never shrinks, unlike live.
    urls.push_back(r.kind == "remote" ? r.url + "#" + r.method : r.url);
    auto* rt = platform::core::Runtime::current();
    // Without a current runtime the time is noted as 0, which keeps this list in step with urls.
    times.push_back(rt ? rt->now() : 0);
    live.push_back(std::move(r));
    return live.back().id;
  }
  Request take(std::size_t index) {
    // at() throws when no such request is waiting, so a test that answers too early fails at once.
    Request q = std::move(live.at(index));
    live.erase(live.begin() + static_cast<long>(index));
    return q;
  }
};

}  // namespace kelfakes
