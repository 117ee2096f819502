#pragma once
// The overlay that plays the exchange manual: on the facade bus's HelpMovStart it loads the
// manual of the current language from the member site (member-site base +
// "app/flash/zub/game/outlet/ExchangeMov/mov_" + language + ".zip"), with the loading prompt up
// until it is there, plays it, and at its last frame offers repeat and exit. When the movie of
// the language cannot be had, the "us" one of the same folder is tried once; when that fails too
// the prompt closes (logged) and the overlay waits to be closed.
//
// The movie is passive media (ManualMovie): pictures, never code.
//
// Two-phase: create() builds it hidden at opacity 0 with the end group hidden; it sets itself up
// when it first reaches the stage (texts, bus requests, stage resize, buttons, frame step).
// Ownership: the host keeps it; it does not keep the host. A load still under way when the
// overlay stops or goes is forgotten. Loop thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ManualMovie.h"
#include "framework/utils/AppRun.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Result.h"
#include "platform/display/MovieClip.h"

namespace framework {
class Panels;
}

namespace exchange {

class HelpMov : public platform::display::Sprite {
 public:
  static constexpr const char* MOVIE_FOLDER = "app/flash/zub/game/outlet/ExchangeMov/mov_";
  static constexpr const char* FALLBACK_LANGUAGE = "us";

  using Bytes = std::vector<std::uint8_t>;
  // Fetches the bytes at a URL and calls back once, on the loop.
  using Fetch = std::function<void(const std::string& url, std::function<void(platform::core::Result<Bytes>)> done)>;

  HelpMov() = default;
  ~HelpMov() override;
  static std::shared_ptr<HelpMov> create(framework::Panels& host);
  void build();

  // Where the manual comes from; by default the loop's HTTP client.
  void setFetch(Fetch fetch) { fetch_ = std::move(fetch); }

  void start();
  void stop();
  // The movie's address for a language code.
  static std::string movieUrl(const std::string& language);

  // The size of the end group's backdrop.
  double width() const override;
  double height() const override;
  void setWidth(double) override {}
  void setHeight(double) override {}
  void fit();

  const std::shared_ptr<ManualMovie>& movie() const { return movie_; }
  const std::shared_ptr<platform::display::MovieClip>& art() const { return art_; }
  const std::vector<std::shared_ptr<platform::display::DisplayObject>>& endGroup() const { return endGroup_; }
  // The addresses asked for since the last start.
  const std::vector<std::string>& requested() const { return requested_; }

 private:
  void setUp();
  void load(const std::string& url);
  void onLoaded(std::uint64_t serial, platform::core::Result<Bytes> bytes);
  void step();

  Fetch fetch_;
  std::shared_ptr<platform::display::MovieClip> art_;
  std::shared_ptr<platform::display::Sprite> holder_;
  std::shared_ptr<platform::display::DisplayObject> repeatBg_;
  std::vector<std::shared_ptr<platform::display::DisplayObject>> endGroup_;
  std::shared_ptr<ManualMovie> movie_;
  std::uint64_t serial_ = 0;
  bool triedFallback_ = false;
  bool endShown_ = false;
  std::vector<std::string> requested_;
  framework::AppRun::Callback step_;
  std::vector<platform::core::Subscription> subs_;
  platform::core::Subscription onStage_;
};

}  // namespace exchange
