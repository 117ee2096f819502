#include "framework/media/MediaPlayer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "framework/utils/SMath.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/net/http/HttpClient.h"

namespace framework {

namespace core = platform::core;
namespace media = platform::media;
namespace http = platform::net::http;

namespace {

// Our own sound files are small; anything near this is not one of them.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

bool hasScheme(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file an application path names, looked up in the assets folder and then in the working
// folder. The path may be built from server values, so it must stay inside those folders.
core::Result<std::string> resolveAppFile(const std::string& path) {
  if (path.empty()) return core::makeError("io", "empty sound path");
  if (path.front() == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
    return core::makeError("io", "sound path refused: " + path);
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.compare(start, end - start, "..") == 0) return core::makeError("io", "sound path refused: " + path);
    start = end + 1;
  }
  const std::string assets = core::Settings::instance().get("assets-dir", "assets");
  for (const std::string& candidate : {assets + "/" + path, path})
    if (isRegularFile(candidate)) return candidate;
  return core::makeError("io", "no such sound file: " + path);
}

core::Result<std::vector<std::uint8_t>> readAppFile(const std::string& path) {
  auto file = resolveAppFile(path);
  if (!file) return file.error();
  std::ifstream in(file.value(), std::ios::binary);
  if (!in) return core::makeError("io", "cannot open " + path);
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::uintmax_t>(std::max<std::streamoff>(in.tellg(), 0));
  if (size > kMaxFileBytes) return core::makeError("too-large", path);
  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return core::makeError("io", "cannot read " + path);
  return bytes;
}

// The next multiple of 5 below (or above) p; by 5 when p is one already.
int stepLeft(int p) {
  const int r = ((p % 5) + 5) % 5;
  return p - (r == 0 ? 5 : r);
}
int stepRight(int p) {
  const int r = ((p % 5) + 5) % 5;
  return p + (r == 0 ? 5 : 5 - r);
}

}  // namespace

MediaPlayer::MediaPlayer(int volume, int pan, double bufferTime)
    : bufferTime_(bufferTime), spectrum_(SPECTRUM_SIZE, 0.0f) {
  volumeSet(volume);
  volumeBalanceSet(pan);
}

MediaPlayer::MediaPlayer(media::Audio& audio, http::HttpClient& client, int volume, int pan, double bufferTime)
    : audio_(&audio), http_(&client), bufferTime_(bufferTime), spectrum_(SPECTRUM_SIZE, 0.0f) {
  volumeSet(volume);
  volumeBalanceSet(pan);
}

MediaPlayer::~MediaPlayer() {
  cancelDownload();
  if (channel_) {
    channel_->setOnComplete(nullptr);
    (void)channel_->stop();
  }
}

media::Audio& MediaPlayer::audio() { return audio_ ? *audio_ : media::Audio::shared(); }

// ---------------------------------------------------------------------------------------------
// Sources

void MediaPlayer::loadMedia(const std::string& url) {
  cancelDownload();
  setSource(audio().createSound());
  ++loadSerial_;
  if (hasScheme(url)) {
    sourceText_ = http::loggableUrl(url);
    startDownload(url);
  } else {
    sourceText_ = url;
    startFileRead(url);
  }
}

void MediaPlayer::loadMediaFromSound(std::shared_ptr<media::Sound> sound) {
  cancelDownload();
  ++loadSerial_;
  sourceText_ = "a given sound";
  if (!sound) {
    sound = audio().createSound();
    sound->fail(core::makeError("io", "no sound given"));
  }
  setSource(std::move(sound));
  if (sound_->state() == media::Sound::State::Failed) loadFailed(*sound_->error());
}

void MediaPlayer::setSource(std::shared_ptr<media::Sound> sound) {
  // The channel of the previous source is left sounding; the next play stops it first.
  sound_ = std::move(sound);
  usable_ = true;
  playing_ = false;
  deferred_.clear();
}

void MediaPlayer::startDownload(const std::string& url) {
  http::HttpClient& client = http_ ? *http_ : http::HttpClient::shared();
  http::Request request;
  request.url = url;
  const std::uint64_t serial = loadSerial_;
  auto alive = core::weakRef(*this);
  requestClient_ = core::weakRef(client);
  requestId_ = client.send(std::move(request), [this, alive, serial](core::Result<http::Response> answer) {
    if (!alive || serial != loadSerial_) return;
    requestId_ = 0;
    if (!answer) {
      loadFinished(serial, answer.error());
    } else {
      loadFinished(serial, std::move(answer.value().body));
    }
  });
}

void MediaPlayer::startFileRead(const std::string& path) {
  const std::uint64_t serial = loadSerial_;
  auto alive = core::weakRef(*this);
  auto read = [this, alive, serial, path] {
    if (!alive || serial != loadSerial_) return;
    loadFinished(serial, readAppFile(path));
  };
  // Delivered later on the loop, as a download would be: the caller's statements after
  // loadMedia (a play, say) run first either way.
  if (core::Runtime* rt = core::Runtime::current()) {
    rt->setTimeout(0, std::move(read));
  } else {
    read();
  }
}

void MediaPlayer::loadFinished(std::uint64_t load, core::Result<std::vector<std::uint8_t>> bytes) {
  if (load != loadSerial_ || !sound_) return;
  if (!bytes) {
    loadFailed(bytes.error());
    return;
  }
  if (auto r = sound_->complete(bytes.value()); !r) loadFailed(r.error());
}

void MediaPlayer::loadFailed(const core::Error& error) {
  if (sound_) sound_->fail(error);
  core::log::warn("sound: cannot load " + sourceText_ + ": " + error.describe());
  usable_ = false;
  playing_ = false;
  paused_ = false;
  pausePosition_ = 0;
}

void MediaPlayer::cancelDownload() {
  // The client the request went to, unless it has ended (with its loop) since.
  if (requestId_ != 0 && requestClient_) requestClient_->cancel(requestId_);
  requestId_ = 0;
  requestClient_.reset();
}

// ---------------------------------------------------------------------------------------------
// Playing

void MediaPlayer::play(int loops, double startTime) {
  if (!sound_) {
    deferred_.push_back({DeferredCall::Op::Play, loops, startTime});
    return;
  }
  if (!usable_) return;
  lastCall_ = LastCall::Play;
  playing_ = true;
  if (paused_) {
    // Resuming: the arguments of this call give way to the pause's place and passes.
    paused_ = false;
    play(loops_ == -1 ? 0 : loops_, pausePosition_);
    return;
  }
  pausePosition_ = 0;
  if (channel_) {
    if (auto r = channel_->stop(); !r) {
      deviceFailed(r.error());
      return;
    }
  }
  if (loops < 0) {
    stop();
    return;
  }
  loops_ = loops == 0 ? -1 : loops;
  // Each pass is a single pass on the device; the repeats are ours (passEnded).
  auto started = sound_->play(startTime, 1, volume_ / 100.0, pan_ / 100.0);
  if (!started) {
    deviceFailed(started.error());
    return;
  }
  channel_ = started.value();
  if (!channel_) {
    auto alive = core::weakRef(*this);
    MediaPlayerEvent e(MediaPlayerEvent::SoundChannelError);
    dispatchEvent(e);
    if (!alive) return;
  }
  if (channel_) {
    auto alive = core::weakRef(*this);
    const media::Channel* which = channel_.get();
    channel_->setOnComplete([this, alive, which] {
      if (alive) passEnded(which);
    });
    // A play that waits for the bytes fails only when they land: the same outcome as at once.
    channel_->setOnStartFailed([this, alive, which](const core::Error* error) {
      if (!alive || channel_.get() != which) return;
      channel_.reset();
      if (error) {
        deviceFailed(*error);
        return;
      }
      MediaPlayerEvent e(MediaPlayerEvent::SoundChannelError);
      dispatchEvent(e);
    });
  }
}

void MediaPlayer::playFromLocation(int percent) {
  if (!sound_) {
    deferred_.push_back({DeferredCall::Op::PlayFromLocation, percent, 0});
    return;
  }
  const int p = std::clamp(percent, 0, 100);
  play(loops_ == -1 ? 0 : loops_, getTotalTime() * p / 100.0);
}

bool MediaPlayer::pause() {
  if (!sound_) {
    deferred_.push_back({DeferredCall::Op::Pause, 0, 0});
    return true;
  }
  if (!usable_ || !playing_) return paused_;
  if (!paused_) {
    pausePosition_ = channel_ ? channel_->position() : 0;
    if (channel_) {
      if (auto r = channel_->stop(); !r) {
        deviceFailed(r.error());
        return paused_;
      }
    }
    paused_ = true;
  } else {
    paused_ = false;
    play(loops_ == -1 ? 0 : loops_, pausePosition_);
  }
  return paused_;
}

double MediaPlayer::stop() {
  if (!sound_) {
    deferred_.push_back({DeferredCall::Op::Stop, 0, 0});
    return 0;
  }
  lastCall_ = LastCall::Stop;
  if (usable_ && playing_) {
    const double at = channel_ ? channel_->position() : 0;
    playing_ = false;
    paused_ = false;
    pausePosition_ = 0;
    if (channel_) {
      if (auto r = channel_->stop(); !r) deviceFailed(r.error());
    }
    return at;
  }
  // After a new load the previous source's channel may still be sounding while the player
  // counts as stopped: a stop silences it too (the result stays 0, nothing of this source played).
  if (channel_ && channel_->active()) {
    if (auto r = channel_->stop(); !r) deviceFailed(r.error());
  }
  return 0;
}

void MediaPlayer::passEnded(const media::Channel* which) {
  if (which != channel_.get()) return;  // a channel replaced since cannot end this play
  auto alive = core::weakRef(*this);
  lastCall_ = LastCall::None;
  MediaPlayerEvent e(MediaPlayerEvent::SoundComplete);
  dispatchEvent(e);
  if (!alive) return;
  // A listener that stopped the player (and did not play again) has the last word: no further
  // pass starts. One that loaded and played another source has it started over from 0 below.
  const bool stoppedByListener = lastCall_ == LastCall::Stop;
  lastCall_ = LastCall::None;
  playing_ = false;
  paused_ = false;
  pausePosition_ = 0;
  if (loops_ == -1) {
    if (!stoppedByListener) play(0, 0);
    return;
  }
  if (loops_ > 0) --loops_;
  if (loops_ > 0 && !stoppedByListener) play(loops_, 0);
}

// ---------------------------------------------------------------------------------------------
// Volume and pan

core::Result<void> MediaPlayer::applyTransform() {
  if (!channel_) return {};
  return channel_->setTransform(volume_ / 100.0, pan_ / 100.0);
}

void MediaPlayer::deviceFailed(const core::Error& error) {
  if (!deviceError_) core::log::warn("sound: the sound device failed: " + error.describe());
  deviceError_ = true;
}

int MediaPlayer::volumeSet(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  if (auto r = applyTransform(); !r) deviceFailed(r.error());
  return volume_;
}

int MediaPlayer::volumeRise() { return volumeSet(volume_ + 5); }
int MediaPlayer::volumeDrop() { return volumeSet(volume_ - 5); }

int MediaPlayer::volumeBalanceSet(int pan) {
  pan_ = std::clamp(pan, -100, 100);
  if (auto r = applyTransform(); !r) deviceFailed(r.error());
  return pan_;
}

int MediaPlayer::volumeBalanceToLeft() { return volumeBalanceSet(stepLeft(pan_)); }
int MediaPlayer::volumeBalanceToRight() { return volumeBalanceSet(stepRight(pan_)); }

// ---------------------------------------------------------------------------------------------
// Queries

std::string MediaPlayer::getState() {
  if (deviceError_) return DEVICEERROR;
  if (!usable_) return URLERROR;
  if (playing_) {
    if (checkTime_.runTime()) {
      // Buffering: a play that stands at the recorded place (never written, so 0) with less
      // than a millisecond of its sound decoded, that is, waiting for the first bytes.
      const bool buffering = !paused_ && channel_ && channel_->position() == recordedPosition_ &&
                             SMath::floor(channel_->position()) == SMath::floor(sound_->length());
      if (buffering) return BUFFERING;
      checkTime_.setTime(500);
    }
    return paused_ ? PAUSE : PLAY;
  }
  return STOP;
}

const std::vector<float>& MediaPlayer::getSoundSpectrum() {
  audio().mixSnapshot(spectrum_);
  spectrum_.resize(SPECTRUM_SIZE, 0.0f);
  return spectrum_;
}

double MediaPlayer::getTotalSize() const { return sound_ ? static_cast<double>(sound_->bytesTotal()) : 0; }
double MediaPlayer::getLoadedSize() const { return sound_ ? static_cast<double>(sound_->bytesLoaded()) : 0; }

double MediaPlayer::getLoadedPercent() const {
  const double total = getTotalSize();
  if (total == 0) return 0;
  return SMath::floor(getLoadedSize() / total * 100);
}

double MediaPlayer::getTotalTime() const {
  if (!sound_) return 0;
  const double loaded = getLoadedSize();
  const double total = getTotalSize();
  if (loaded == 0 || total == 0) return 0;
  return sound_->length() / (loaded / total);
}

double MediaPlayer::getPlayedTime() const { return playing_ && channel_ ? channel_->position() : 0; }

double MediaPlayer::getPlayedPercent() const {
  const double total = getTotalTime();
  if (total == 0) return 0;
  return SMath::floor(getPlayedTime() / total * 100);
}

int MediaPlayer::getLeftPeak() const {
  return channel_ ? static_cast<int>(SMath::floor(channel_->leftPeak() * 100)) : 0;
}

int MediaPlayer::getRightPeak() const {
  return channel_ ? static_cast<int>(SMath::floor(channel_->rightPeak() * 100)) : 0;
}

}  // namespace framework
