#pragma once
// One sound source with its own playing state: the table's voices (one player per voice, played
// once) and the background music (one player, endless, a new track for each title).
//
// The player counts passes itself: every pass is started on the device as a single pass, and
// "MediaPlayer:SoundComplete" goes out at the end of each one, also of those the player repeats
// on its own. Everything runs on the loop: downloads, completions and the state.
//
// Where a sound comes from (loadMedia):
//  - a URL with a scheme ("http://...", "https://...") is downloaded with the HttpClient;
//  - a relative path names one of the application's own files: it is read from the assets
//    folder (setting "assets-dir", by default "assets" under the working folder) and, when it
//    is not there, from the working folder itself. Absolute paths and paths with ".." are
//    refused (the path may be built from server values), as are files that do not read.
// A source that cannot be had, or whose bytes are not a sound, makes the state "UrlError".
// The sound's bytes arrive whole, so the loaded size is 0 until the download ends and then the
// full size; a play asked for meanwhile waits for the bytes (the state reads "Buffering").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/media/MediaPlayerEvent.h"
#include "framework/utils/TimeBlock.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Result.h"
#include "platform/core/WeakRef.h"
#include "platform/media/audio/Audio.h"

namespace platform::net::http {
class HttpClient;
}

namespace framework {

class MediaPlayer : public platform::core::EventDispatcher {
 public:
  static constexpr const char* PLAY = "Play";
  static constexpr const char* PAUSE = "Pause";
  static constexpr const char* STOP = "Stop";
  static constexpr const char* URLERROR = "UrlError";
  static constexpr const char* BUFFERING = "Buffering";
  static constexpr const char* DEVICEERROR = "deviceerror";

  static constexpr int SPECTRUM_SIZE = 512;

  // Uses the loop's shared sound facility and HTTP client (taken when first needed).
  explicit MediaPlayer(int volume = 100, int pan = 0, double bufferTime = 5000);
  // With a given facility and client, which must outlive the player.
  MediaPlayer(platform::media::Audio& audio, platform::net::http::HttpClient& http, int volume = 100, int pan = 0,
              double bufferTime = 5000);
  // Silences the player's channel and forgets its download.
  ~MediaPlayer() override;

  void loadMedia(const std::string& url);
  // A sound of the facility, ready or still loading; a null or failed sound reads as "UrlError".
  // Whoever loads a sound given still loading tells it of a failure; the player does not hear of it.
  void loadMediaFromSound(std::shared_ptr<platform::media::Sound> sound);

  void play(int loops = 1, double startTime = 0);
  void playFromLocation(int percent);
  bool pause();
  double stop();

  int volumeSet(int volume);
  int volumeRise();
  int volumeDrop();
  int volumeBalanceSet(int pan);
  int volumeBalanceToLeft();
  int volumeBalanceToRight();

  std::string getState();
  const std::vector<float>& getSoundSpectrum();

  double getTotalSize() const;
  double getLoadedSize() const;
  double getLoadedPercent() const;
  double getTotalTime() const;
  double getPlayedTime() const;
  double getPlayedPercent() const;
  int getLeftPeak() const;
  int getRightPeak() const;
  int getVolume() const { return volume_; }
  int getVolumeBalance() const { return pan_; }

  double bufferTime() const { return bufferTime_; }

 private:
  // Calls made while no sound was ever loaded wait here; a load empties the list unrun.
  struct DeferredCall {
    enum class Op { Play, PlayFromLocation, Pause, Stop } op;
    int count = 0;
    double startTime = 0;
  };
  enum class LastCall { None, Play, Stop };

  platform::media::Audio& audio();
  void setSource(std::shared_ptr<platform::media::Sound> sound);
  void startDownload(const std::string& url);
  void startFileRead(const std::string& path);
  void loadFinished(std::uint64_t load, platform::core::Result<std::vector<std::uint8_t>> bytes);
  void loadFailed(const platform::core::Error& error);
  void cancelDownload();
  void passEnded(const platform::media::Channel* channel);
  platform::core::Result<void> applyTransform();
  void deviceFailed(const platform::core::Error& error);

  platform::media::Audio* audio_ = nullptr;
  platform::net::http::HttpClient* http_ = nullptr;  // given; else the shared client

  bool deviceError_ = false;
  std::shared_ptr<platform::media::Sound> sound_;
  std::shared_ptr<platform::media::Channel> channel_;
  bool playing_ = false;
  bool usable_ = false;
  std::int32_t loops_ = 0;  // passes still to play, the current one included; -1 endless
  int volume_ = 100;
  int pan_ = 0;
  bool paused_ = false;
  double pausePosition_ = 0;
  double bufferTime_ = 5000;
  double recordedPosition_ = 0;
  TimeBlock checkTime_;
  std::vector<float> spectrum_;
  std::vector<DeferredCall> deferred_;

  // The download or file read under way: its serial (so a late answer of an older one is
  // ignored), the HTTP request and the client and loop it went to.
  std::uint64_t loadSerial_ = 0;
  std::uint64_t requestId_ = 0;
  platform::core::WeakRef<platform::net::http::HttpClient> requestClient_;
  std::string sourceText_;  // for the log: the path, or the URL without its query

  // The last of play and stop, so the end of a pass can tell what its listeners did.
  LastCall lastCall_ = LastCall::None;
};

}  // namespace framework
