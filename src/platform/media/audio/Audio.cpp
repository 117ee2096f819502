/*
 * Plays loaded sounds and PCM streams through one AudioBackend. Audio holds the engine with the
 * backend and the map of sounding channels; sounds, channels and streams hold it weakly and lock
 * it for each call, so they can outlive Audio and then find it closed. A play asked for while a
 * sound is loading waits in that sound until complete() starts it or fail() ends it. The runtime's
 * pump collects finished voices, takes their channels off the map and runs the completion
 * functions.
 */
#include "platform/media/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::media {

// The Key types are defined only here, so no other code can construct one: the constructors stay
// callable for make_shared, yet channels come only from Sound::play(), sounds from
// Audio::createSound() and streams from Audio::openStream().
struct Channel::Key {};
struct Sound::Key {};
struct StreamChannel::Key {};

namespace detail {
// Audio has the one lasting strong reference. A caller that locks it keeps the backend alive until
// its own call returns.
struct Engine {
  std::unique_ptr<AudioBackend> backend;
  // Channels sounding on the device, held here so that a channel nobody keeps still ends properly.
  std::map<VoiceId, std::shared_ptr<Channel>> voices;
  std::uint64_t streamFrames = 0;  // written to stream voices, by every writer
};
}  // namespace detail

namespace {
core::Error closedError() { return core::makeError("device", "the sound facility has closed"); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Channel

Channel::Channel(const Key&, std::weak_ptr<detail::Engine> engine, double startMs, int passes, double volume, double pan)
    : engine_(std::move(engine)),
      startMs_(std::isfinite(startMs) ? std::max(startMs, 0.0) : 0.0),
      passes_(std::max(passes, 0)),
      volume_(std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0)),
      pan_(std::clamp(std::isfinite(pan) ? pan : 0.0, -1.0, 1.0)),
      frozenPosition_(startMs_) {}

// Success alone does not mean the channel sounds: voice_ is 0 when the backend had no free voice,
// and state_ is then left as it was. Callers check both and put the channel on the engine's map
// themselves.
core::Result<void> Channel::startOn(SoundId id, double soundLengthMs) {
  auto engine = engine_.lock();
  if (!engine) return closedError();
  soundLengthMs_ = soundLengthMs;
  // The constructor could only cut off negative starts, as the length was unknown: a start of 5000
  // in a sound of 3000 ms becomes 3000 here.
  startMs_ = std::clamp(startMs_, 0.0, soundLengthMs);
  frozenPosition_ = startMs_;
  auto voice = engine->backend->start(id, startMs_, passes_, volume_, pan_);
  if (!voice) return voice.error();
  voice_ = *voice;
  if (voice_ == 0) return {};  // no free channel: the caller decides
  state_ = State::Playing;
  // Carries out a pause() that came while the sound was still loading.
  if (pauseWhenStarted_) {
    pauseWhenStarted_ = false;
    if (auto r = engine->backend->pause(voice_); !r) return r;
    state_ = State::Paused;
  }
  return {};
}

// Without a live voice or engine this is the frozen value: the start offset before playing, the
// place reached at stop(), or the sound's length after a natural end.
double Channel::position() const {
  if (state_ == State::Playing || state_ == State::Paused) {
    if (auto engine = engine_.lock()) return engine->backend->position(voice_);
  }
  return frozenPosition_;
}

double Channel::leftPeak() const {
  // A paused channel reads 0 without asking the backend.
  if (state_ != State::Playing) return 0;
  auto engine = engine_.lock();
  return engine ? engine->backend->peaks(voice_).left : 0;
}

double Channel::rightPeak() const {
  if (state_ != State::Playing) return 0;
  auto engine = engine_.lock();
  return engine ? engine->backend->peaks(voice_).right : 0;
}

core::Result<void> Channel::setTransform(double volume, double pan) {
  // Stored before the state check, so a channel still waiting starts with the latest values.
  volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0);
  pan_ = std::clamp(std::isfinite(pan) ? pan : 0.0, -1.0, 1.0);
  if (state_ != State::Playing && state_ != State::Paused) return {};
  auto engine = engine_.lock();
  if (!engine) return closedError();
  return engine->backend->setVolumePan(voice_, volume_, pan_);
}

core::Result<void> Channel::pause() {
  if (state_ == State::Waiting) {
    // There is no voice to pause yet, so the wish is kept for startOn(); resume() takes it back.
    pauseWhenStarted_ = true;
    return {};
  }
  if (state_ != State::Playing) return {};
  auto engine = engine_.lock();
  if (!engine) return closedError();
  if (auto r = engine->backend->pause(voice_); !r) return r;
  // Changed only once the backend has agreed, so after an error the channel still counts as
  // playing.
  state_ = State::Paused;
  return {};
}

core::Result<void> Channel::resume() {
  if (state_ == State::Waiting) {
    pauseWhenStarted_ = false;
    return {};
  }
  if (state_ != State::Paused) return {};
  auto engine = engine_.lock();
  if (!engine) return closedError();
  if (auto r = engine->backend->resume(voice_); !r) return r;
  state_ = State::Playing;
  return {};
}

core::Result<void> Channel::stop() {
  if (state_ == State::Waiting) {
    state_ = State::Stopped;  // the sound drops it from its waiting list when the bytes come
    return {};
  }
  if (state_ != State::Playing && state_ != State::Paused) return {};
  auto engine = engine_.lock();
  // Set before the engine check, so the channel is stopped even when the facility has closed and
  // an error is returned.
  state_ = State::Stopped;
  if (!engine) return closedError();
  // Read while the voice still exists; position() returns this value from now on.
  frozenPosition_ = engine->backend->position(voice_);
  auto self = engine->voices.find(voice_);
  std::shared_ptr<Channel> keep;  // this object may be held only by the map
  if (self != engine->voices.end()) {
    keep = self->second;
    // Once off the map, a voice that takeFinished() still reports is skipped by pump(), so a
    // stopped channel runs no completion.
    engine->voices.erase(self);
  }
  return engine->backend->stop(voice_);
}

// ---------------------------------------------------------------------------------------------
// Sound

Sound::Sound(const Key&, std::weak_ptr<detail::Engine> engine) : engine_(std::move(engine)) {}

Sound::~Sound() {
  // Plays still waiting can no longer get data, so they end here.
  endWaiting();
  if (id_ == 0) return;
  if (auto engine = engine_.lock()) engine->backend->unload(id_);
}

core::Result<void> Sound::complete(const Bytes& bytes) {
  // Each sound loads once: success leads to Ready and failure to Failed, and neither goes back to
  // Loading.
  if (state_ != State::Loading) return core::makeError("state", "the sound is not loading");
  auto engine = engine_.lock();
  if (!engine) {
    fail(closedError());
    return closedError();
  }
  auto loaded = engine->backend->load(bytes);
  if (!loaded) {
    fail(loaded.error());
    return loaded.error();
  }
  id_ = loaded->id;
  lengthMs_ = loaded->lengthMs;
  bytesLoaded_ = bytesTotal_ = bytes.size();
  // Set before the waiting plays start, so a failure handler that calls play() again starts at
  // once instead of joining the waiting list.
  state_ = State::Ready;

  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& ch : waiting) {
    // Stopped while loading, or by the handler of an earlier channel in this loop.
    if (ch->state_ != Channel::State::Waiting) continue;
    auto r = ch->startOn(id_, lengthMs_);
    if (r && ch->voice_ != 0) {
      // From here the map keeps the channel alive until it ends or is stopped, even if the caller
      // has dropped it.
      engine->voices[ch->voice_] = ch;
      continue;
    }
    core::log::warn(r ? "sound: no free channel for a play that waited for its data"
                      : "sound: a play that waited for its data failed: " + r.error().describe());
    ch->state_ = Channel::State::Ended;
    // The caller of play() hears of it here; the handler may play again or drop the channel.
    if (auto failed = std::move(ch->onStartFailed_)) failed(r ? nullptr : &r.error());
  }
  return {};
}

void Sound::fail(core::Error error) {
  // A late failure can neither undo a ready sound nor replace the first error.
  if (state_ != State::Loading) return;
  state_ = State::Failed;
  error_ = std::move(error);
  endWaiting();
}

void Sound::endWaiting() {
  // Only the state changes here; onStartFailed_ is called by complete() alone.
  for (auto& ch : waiting_)
    if (ch->state_ == Channel::State::Waiting) ch->state_ = Channel::State::Ended;
  waiting_.clear();
}

// Three outcomes: an error when the facility has closed or the start failed, a null channel when
// the sound had failed or no voice was free, else a channel that is playing or waiting. Callers
// must test the pointer as well as the result.
core::Result<std::shared_ptr<Channel>> Sound::play(double startMs, int passes, double volume, double pan) {
  auto engine = engine_.lock();
  if (!engine) return closedError();
  if (state_ == State::Failed) return std::shared_ptr<Channel>();
  auto ch = std::make_shared<Channel>(Channel::Key{}, engine_, startMs, passes, volume, pan);
  if (state_ == State::Loading) {
    // Drop the stopped ones first, so a sound played again and again while loading stays small.
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [](const auto& w) { return w->state_ != Channel::State::Waiting; }),
                   waiting_.end());
    waiting_.push_back(ch);
    return ch;
  }
  if (auto r = ch->startOn(id_, lengthMs_); !r) return r.error();
  if (ch->voice_ == 0) return std::shared_ptr<Channel>();
  engine->voices[ch->voice_] = ch;
  return ch;
}

// ---------------------------------------------------------------------------------------------
// StreamChannel

namespace {
// The finite test comes first because clamping does not catch NaN, whose comparisons are all
// false. Infinity also becomes 0, so it is silent rather than full volume.
double clampVolume(double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0); }
double clampPan(double p) { return std::clamp(std::isfinite(p) ? p : 0.0, -1.0, 1.0); }
}  // namespace

StreamChannel::StreamChannel(const Key&, std::weak_ptr<detail::Engine> engine, StreamId id, StreamFormat format,
                             double volume, double pan)
    : engine_(std::move(engine)), id_(id), format_(format), volume_(clampVolume(volume)), pan_(clampPan(pan)) {}

StreamChannel::~StreamChannel() { close(); }

void StreamChannel::write(const std::int16_t* interleaved, std::size_t frames) {
  if (!interleaved || frames == 0) return;
  // Counted before the other checks, so the count goes on after close() and without a device;
  // streamFrames grows only while the engine lives.
  written_ += frames;
  auto engine = engine_.lock();
  if (!engine) return;
  engine->streamFrames += frames;
  if (id_ == 0) return;  // no stream voices on this device: decoded and dropped
  engine->backend->writeStream(id_, interleaved, frames);
}

void StreamChannel::flush() {
  if (id_ == 0) return;
  if (auto engine = engine_.lock()) engine->backend->flushStream(id_);
}

void StreamChannel::close() {
  if (id_ == 0) return;
  if (auto engine = engine_.lock()) engine->backend->closeStream(id_);
  // Makes a second close(), such as the destructor's, do nothing.
  id_ = 0;
}

void StreamChannel::setTransform(double volume, double pan) {
  volume_ = clampVolume(volume);
  pan_ = clampPan(pan);
  if (id_ == 0) return;
  if (auto engine = engine_.lock()) engine->backend->setStreamVolumePan(id_, volume_, pan_);
}

double StreamChannel::delayMs() const {
  auto engine = engine_.lock();
  if (id_ == 0 || !engine) return 0;
  // Device latency plus the queue: 20 ms and 2205 frames at 44100 per second give 20 + 50 = 70 ms.
  return format_.latencyMs + static_cast<double>(engine->backend->streamQueuedFrames(id_)) * 1000.0 / format_.frequency;
}

// ---------------------------------------------------------------------------------------------
// Audio

Audio::Audio(core::Runtime& runtime, std::unique_ptr<AudioBackend> backend) : Audio(runtime, std::move(backend), true) {}

Audio::Audio(core::Runtime& runtime) : Audio(runtime, pickBackend(runtime), true) {}

Audio::Audio(core::Runtime& runtime, std::unique_ptr<AudioBackend> backend, bool removePumpAtEnd)
    : runtime_(&runtime), removePumpAtEnd_(removePumpAtEnd), engine_(std::make_shared<detail::Engine>()) {
  // Checked before the pump is added, so nothing is left registered when this throws.
  if (!backend) throw std::logic_error("Audio needs a backend");
  backendName_ = backend->name();
  engine_->backend = std::move(backend);
  // The pump holds a bare this, so it first checks the engine, which the destructor drops; a pump
  // left in the runtime then does nothing.
  std::weak_ptr<detail::Engine> weak = engine_;
  pump_ = runtime.addPump([this, weak] {
    if (!weak.expired()) pump();
  });
}

Audio::~Audio() {
  if (removePumpAtEnd_) runtime_->removePump(pump_);
  // Channels may outlive the facility; they see it closed. Their completion functions go now,
  // since whatever they call may be gone with us.
  for (auto& [id, ch] : engine_->voices) {
    // Must come before engine_ is reset: position() asks the backend now and falls back to this
    // value later.
    ch->frozenPosition_ = ch->position();  // where it was when the sound stopped with us
    ch->onComplete_ = nullptr;
  }
  // Cleared explicitly because pump() may be on the stack with its own reference to the engine;
  // its loop then finds no more channels.
  engine_->voices.clear();
  engine_.reset();
}

Audio& Audio::shared() {
  core::Runtime* rt = core::Runtime::current();
  if (!rt) throw std::logic_error("Audio::shared needs a running loop");
  return shared(*rt);
}

Audio& Audio::shared(core::Runtime& runtime) {
  core::Runtime* rt = &runtime;
  return rt->service<Audio>([rt] { return new Audio(*rt, pickBackend(*rt), true); });
}

std::unique_ptr<AudioBackend> Audio::pickBackend(core::Runtime& runtime) {
  const auto& settings = core::Settings::instance();
  // The shared facility may outlive its loop (a test's loop ends, a player lingers): the silent
  // clock reads the loop only while it is still the current one, and else stays where it was.
  const std::uint64_t serial = runtime.serial();
  // Shared by the copies of the clock function, so they all hold the same last time once the loop
  // is gone.
  auto last = std::make_shared<std::int64_t>(runtime.now());
  auto silent = [serial, last] {
    return makeSilentBackend([serial, last] {
      core::Runtime* current = core::Runtime::current();
      if (current && current->serial() == serial) *last = current->now();
      return *last;
    });
  };
  // With a manual clock, silent playback advances by the loop's time and not by a real device's.
  if (settings.flag("headless") || settings.get("audio") == "silent" || runtime.manualClock()) return silent();
  auto sdl = makeSdlBackend();
  if (sdl) return std::move(sdl.value());
  // One warning per process, however many facilities are made.
  static bool logged = false;
  if (!logged) {
    logged = true;
    core::log::warn("sound: no sound device (" + sdl.error().describe() + "), playing silently");
  }
  return silent();
}

std::shared_ptr<Sound> Audio::createSound() { return std::make_shared<Sound>(Sound::Key{}, engine_); }

core::Result<std::shared_ptr<Sound>> Audio::loadSound(const Bytes& bytes) {
  auto sound = createSound();
  // A new sound has no waiting plays, so this only loads; on failure the sound is dropped and the
  // error returned.
  if (auto r = sound->complete(bytes); !r) return r.error();
  return sound;
}

void Audio::mixSnapshot(std::vector<float>& out) const { engine_->backend->mixSnapshot(out); }

// Counts playing and paused channels, but not plays waiting for data or streams. A finished one
// counts until the next pump.
std::size_t Audio::activeChannels() const { return engine_->voices.size(); }

std::uint64_t Audio::streamFramesWritten() const { return engine_->streamFrames; }

std::shared_ptr<StreamChannel> Audio::openStream(double volume, double pan) {
  const StreamFormat format = engine_->backend->streamFormat();
  // An id of 0 still gives a usable StreamChannel: it counts the frames and drops them.
  const StreamId id = engine_->backend->openStream(clampVolume(volume), clampPan(pan));
  return std::make_shared<StreamChannel>(StreamChannel::Key{}, engine_, id, format, volume, pan);
}

void Audio::pump() {
  std::shared_ptr<detail::Engine> engine = engine_;  // a completion may destroy this facility
  for (VoiceId v : engine->backend->takeFinished()) {
    auto it = engine->voices.find(v);
    if (it == engine->voices.end()) continue;  // stopped since
    // Holds the channel past the erase, as the map may have had the last reference.
    std::shared_ptr<Channel> ch = it->second;
    engine->voices.erase(it);
    // State and position are final before the completion runs, so it sees an ended channel and may
    // play again.
    ch->state_ = Channel::State::Ended;
    ch->frozenPosition_ = ch->soundLengthMs_;
    // A copy, so the function stays alive while it runs even if it replaces onComplete_ or
    // destroys the facility, which clears that member.
    auto done = ch->onComplete_;
    if (done) done();
  }
}

}  // namespace platform::media
